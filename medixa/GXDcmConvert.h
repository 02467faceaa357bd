#pragma once

#include <GXDate.h>
#include <GXTime.h>

// DICOM date and time texts.
class GXDcmConvert
{
public:
    // A DA text ("YYYYMMDD", also the old "YYYY.MM.DD") into a date; false for other texts
    // and dates that do not exist. The date is written only on success.
    static bool Convert(const char* text, GXDate& date);
    // A TM text ("HH", "HHMM", "HHMMSS", with or without fractions, also the old "HH:MM:SS")
    // into a time of day; false otherwise.
    static bool Convert(const char* text, GXTime& time);
    // A TM text as above into seconds since midnight, its fraction kept; false otherwise.
    static bool SecondsOfDay(const char* text, double& seconds);
};
