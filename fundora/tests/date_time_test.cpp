/*
 * Checks that GXDate formats through a caller-given printf-style pattern and gives an empty string
 * for a null pattern. Also checks that GXTime always gives zero-padded hour:minute:second text.
 */
#include "GXDate.h"
#include "GXTime.h"

#include <gtest/gtest.h>

TEST(GXDate, FormatsYearMonthAndDayWithTheGivenPattern)
{
    GXDate date;
    date.year = 2023;
    date.month = 4;
    date.day = 9;
    EXPECT_STREQ(date.toString("%04d/%02d/%02d").c_str(), "2023/04/09");
    EXPECT_STREQ(date.toString("%d-%d-%d").c_str(), "2023-4-9");
    EXPECT_STREQ(date.toString(nullptr).c_str(), "");
}

TEST(GXTime, HasAFixedTextForm)
{
    GXTime time;
    time.hour = 7;
    time.minute = 5;
    time.second = 3;
    EXPECT_STREQ(time.toString().c_str(), "07:05:03");
    time.hour = 23;
    time.minute = 59;
    time.second = 59;
    EXPECT_STREQ(time.toString().c_str(), "23:59:59");
}
