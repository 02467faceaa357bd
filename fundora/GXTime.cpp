/*
 * Pads each field to two digits: 9, 5 and 0 give "09:05:00".
 */
#include "GXTime.h"

GXString GXTime::toString() const
{
    GXString text;
    text.format("%02d:%02d:%02d", hour, minute, second);
    return text;
}
