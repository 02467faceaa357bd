/*
 * Formats the date by handing year, month and day to GXString::format.
 */
#include "GXDate.h"

GXString GXDate::toString(const char* format) const
{
    GXString text;
    text.format(format, year, month, day);
    return text;
}
