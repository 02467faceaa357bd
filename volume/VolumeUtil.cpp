#include "SolidraApi.h"
