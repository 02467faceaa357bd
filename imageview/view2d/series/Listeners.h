#pragma once
// Listener lists moved to core; this name stays until its last users switch.
#include "core/Listeners.h"
