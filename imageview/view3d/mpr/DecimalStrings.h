#pragma once

#include <cstdio>
#include <string>

// Numbers as one DS text of backslash-separated values (at most 16 characters each).
inline std::string DecimalStrings(const double* values, int count)
{
    std::string text;
    for (int i = 0; i < count; ++i) {
        char value[32];
        std::snprintf(value, sizeof value, "%.9g", values[i]);
        text += (i ? "\\" : "") + std::string(value);
    }
    return text;
}
