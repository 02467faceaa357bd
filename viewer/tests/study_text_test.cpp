#include "StudyText.h"

#include <gtest/gtest.h>

struct DateTimeCase {
    const char* date;
    const char* time;
    const char* shown;
};

TEST(StudyText, DateAndTimeGetSeparatorsWhereTheyFit)
{
    const DateTimeCase cases[] = {
        {"20230105", "093015", "2023/01/05 09:30:15"},
        {"20230105", "093015.123", "2023/01/05 09:30:15.123"},
        {"20230105", "", "2023/01/05"},
        {"20230105", "0930", "2023/01/05 09:30"},
        {"", "093015", ""},
        {"2023", "09", "2023 09"},
        {"202301", "093", "2023/01 093"},
    };
    for (const DateTimeCase& c : cases)
        EXPECT_EQ(FormatStudyDateTime(c.date, c.time), c.shown) << c.date << " " << c.time;
}
