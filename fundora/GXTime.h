#pragma once

#include "GXString.h"

// A time of day as read from a DICOM TM value.
struct GXTime
{
    int hour = 0;
    int minute = 0;
    int second = 0;

    // "HH:MM:SS".
    GXString toString() const;
};
