/*
 * Checks the label formatters: lengths and angles to one decimal, and region labels with
 * two-decimal mean and SD, whole extremes and area in cm^2. Values under 0.005 give an empty
 * string.
 */
#include "core/graphics/MeasureText.h"

#include <gtest/gtest.h>

#include <string>

TEST(MeasureText, LengthLabelFromFiveThousandthsOfAMillimetre)
{
    EXPECT_STREQ(LengthLabel(0.0f).c_str(), "");
    EXPECT_STREQ(LengthLabel(0.004f).c_str(), "");
    // 0.005 is the smallest length that still gets a label, even though it prints as 0.0.
    EXPECT_STREQ(LengthLabel(0.005f).c_str(), "Length=0.0mm");
    EXPECT_STREQ(LengthLabel(7.0f).c_str(), "Length=7.0mm");
    EXPECT_STREQ(LengthLabel(123.46f).c_str(), "Length=123.5mm");
}

TEST(MeasureText, AngleLabelEndsWithTheUnicodeDegreeSign)
{
    EXPECT_STREQ(AngleLabel(0.0f).c_str(), "");
    EXPECT_STREQ(AngleLabel(0.004f).c_str(), "");
    EXPECT_EQ(std::wstring(AngleLabel(90.0f).c_wstr()), L"90.0\u00B0");
    EXPECT_EQ(std::wstring(AngleLabel(63.43f).c_wstr()), L"63.4\u00B0");
}

TEST(MeasureText, RegionLabelWithStatisticsAndAreaInSquareCentimetres)
{
    GXGraphicResult result;
    result.pixelCount = 2;
    result.mean = 5.0f;
    result.standardDeviation = 5.0f;
    result.maximum = 10.0f;
    result.minimum = 0.0f;
    result.area = 49.0f;
    EXPECT_STREQ(RegionLabel(result).c_str(), "Mean=5.00 SD=5.00\n\rMax=10 Min=0\n\rArea=0.5cm^2");
    // With no pixels counted, only the area line is left.
    result.pixelCount = 0;
    EXPECT_STREQ(RegionLabel(result).c_str(), "Area=0.5cm^2");
    result.area = 0.004f;
    EXPECT_STREQ(RegionLabel(result).c_str(), "");
}
