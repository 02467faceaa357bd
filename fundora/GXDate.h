#pragma once

#include "GXString.h"

// A calendar date as read from a DICOM DA value.
struct GXDate
{
    int year = 0;
    int month = 0;
    int day = 0;

    // printf-style: the format receives year, month and day as ints, e.g. "%04d/%02d/%02d".
    GXString toString(const char* format) const;
};
