/*
 * Turns DICOM date and time text into GXDate and GXTime fields and into seconds of the day, with
 * DCMTK doing the parsing. Each path first strips the space padding with Bare, then lets DCMTK
 * parse and check the value. Dates get an extra calendar check, because DCMTK's own check accepts
 * 29 February in every year.
 */
#include "GXDcmConvert.h"

#include <dcmtk/config/osconfig.h>
#include <dcmtk/dcmdata/dcvrda.h>
#include <dcmtk/dcmdata/dcvrtm.h>

#include <string>

namespace {

// DICOM pads values with spaces; DCMTK wants the bare text.
OFString Bare(const char* text)
{
    std::string value = text;
    const size_t first = value.find_first_not_of(' ');
    const size_t last = value.find_last_not_of(' ');
    // An empty or all-space value has no non-space character, so first is npos and the result is
    // empty; " 1230 " becomes "1230".
    return first == std::string::npos ? OFString() : OFString(value.substr(first, last - first + 1).c_str());
}

// DCMTK lets 29 February pass in any year.
bool DayExists(unsigned year, unsigned month, unsigned day)
{
    static const unsigned days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // Gregorian rule: a year divisible by 100 is a leap year only when it is also divisible by
    // 400, so 1900 is not and 2000 is.
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month >= 1 && month <= 12 && day >= 1 && day <= days[month - 1] + (month == 2 && leap ? 1 : 0);
}

bool ParseTime(const char* text, OFTime& parsed)
{
    return text && DcmTime::getOFTimeFromString(Bare(text), parsed, OFTrue).good() && parsed.isValid();
}

} // namespace

bool GXDcmConvert::Convert(const char* text, GXDate& date)
{
    OFDate parsed;
    if (!text || DcmDate::getOFDateFromString(Bare(text), parsed, OFTrue).bad() || !parsed.isValid() ||
        !DayExists(parsed.getYear(), parsed.getMonth(), parsed.getDay()))
        return false;
    date.year = int(parsed.getYear());
    date.month = int(parsed.getMonth());
    date.day = int(parsed.getDay());
    return true;
}

bool GXDcmConvert::Convert(const char* text, GXTime& time)
{
    OFTime parsed;
    if (!ParseTime(text, parsed))
        return false;
    time.hour = int(parsed.getHour());
    time.minute = int(parsed.getMinute());
    // getSecond carries the fraction of a second, which int() drops: 45.9 seconds gives 45.
    time.second = int(parsed.getSecond());
    return true;
}

bool GXDcmConvert::SecondsOfDay(const char* text, double& seconds)
{
    OFTime parsed;
    if (!ParseTime(text, parsed))
        return false;
    // Unlike Convert, the fraction is kept: "123045.5" gives 12*3600 + 30*60 + 45.5 = 45045.5.
    seconds = parsed.getTimeInSeconds();
    return true;
}
