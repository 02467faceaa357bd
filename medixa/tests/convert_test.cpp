/*
 * Checks how GXDcmConvert parses DICOM date (DA) and time (TM) texts into GXDate and GXTime, and
 * time texts into seconds of the day. Tables of text, expected result and expected fields drive
 * each test. A refused text must leave the output as it was, which a sentinel value set beforehand
 * shows. The last test formats a parsed date with a printf-style pattern.
 */
#include "GXDcmConvert.h"

#include <gtest/gtest.h>

namespace {

struct DateCase
{
    const char* text;
    bool valid;
    int year, month, day;
};

// The accepted texts include a trailing space, dots as separators and 29 February of a leap year.
// The refused texts include 29 February of a year that is not a leap year, month 13, seven digits,
// empty text and letters.
const DateCase dateCases[] = {
    {"20040826", true, 2004, 8, 26},   {"20000229", true, 2000, 2, 29}, {"19991231 ", true, 1999, 12, 31},
    {"2004.08.26", true, 2004, 8, 26}, {"20010229", false, 0, 0, 0},    {"20041301", false, 0, 0, 0},
    {"2004082", false, 0, 0, 0},       {"", false, 0, 0, 0},            {"abcdefgh", false, 0, 0, 0},
};

struct TimeCase
{
    const char* text;
    bool valid;
    int hour, minute, second;
};

// A time may stop after the hours or after the minutes, and the missing parts read as 0. Hour 24,
// minute 61 and a 14-digit date-and-time text are refused.
const TimeCase timeCases[] = {
    {"082252", true, 8, 22, 52},   {"185059.123456", true, 18, 50, 59}, {"0823", true, 8, 23, 0},
    {"08", true, 8, 0, 0},         {"08:22:52", true, 8, 22, 52},        {"246000", false, 0, 0, 0},
    {"0861", false, 0, 0, 0},      {"", false, 0, 0, 0},                {"20040826185059", false, 0, 0, 0},
};

TEST(Convert, Dates)
{
    for (const DateCase& c : dateCases) {
        GXDate date;
        // A sentinel: a refused text must not write to the date, so year has to stay at −1.
        date.year = -1;
        EXPECT_EQ(c.valid, GXDcmConvert::Convert(c.text, date)) << c.text;
        if (c.valid) {
            EXPECT_EQ(c.year, date.year) << c.text;
            EXPECT_EQ(c.month, date.month) << c.text;
            EXPECT_EQ(c.day, date.day) << c.text;
        } else {
            EXPECT_EQ(-1, date.year) << c.text;
        }
    }
    GXDate date;
    EXPECT_FALSE(GXDcmConvert::Convert(nullptr, date));
}

TEST(Convert, Times)
{
    for (const TimeCase& c : timeCases) {
        GXTime time;
        time.hour = -1;
        EXPECT_EQ(c.valid, GXDcmConvert::Convert(c.text, time)) << c.text;
        if (c.valid) {
            EXPECT_EQ(c.hour, time.hour) << c.text;
            EXPECT_EQ(c.minute, time.minute) << c.text;
            EXPECT_EQ(c.second, time.second) << c.text;
        } else {
            EXPECT_EQ(-1, time.hour) << c.text;
        }
    }
}

TEST(Convert, SecondsOfDayKeepTheFraction)
{
    const struct
    {
        const char* text;
        bool valid;
        double seconds;
    } cases[] = {
        {"082252", true, 8 * 3600 + 22 * 60 + 52},
        {"185059.123456", true, 18 * 3600 + 50 * 60 + 59.123456},
        {"08:22:52.5", true, 8 * 3600 + 22 * 60 + 52.5},
        {"0823", true, 8 * 3600 + 23 * 60},
        {"000000.000001", true, 0.000001},
        {"246000", false, 0},
        {"", false, 0},
        {"abc", false, 0},
    };
    for (const auto& c : cases) {
        double seconds = -1;
        EXPECT_EQ(c.valid, GXDcmConvert::SecondsOfDay(c.text, seconds)) << c.text;
        // On a refused text seconds must keep its −1. The tolerance of 1e-7 covers the microsecond
        // fraction, which a double does not hold exactly.
        EXPECT_NEAR(c.valid ? c.seconds : -1, seconds, 1e-7) << c.text;
    }
    double seconds = -1;
    EXPECT_FALSE(GXDcmConvert::SecondsOfDay(nullptr, seconds));
}

TEST(Convert, DateTextForTheCornerText)
{
    GXDate date;
    ASSERT_TRUE(GXDcmConvert::Convert("20040826", date));
    // toString applies the printf-style pattern to the year, month and day in that order.
    EXPECT_STREQ("2004/08/26", date.toString("%04d/%02d/%02d").c_str());
}

} // namespace
