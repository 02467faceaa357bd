#include "StudyText.h"

#include <gtest/gtest.h>

struct DateTimeCase {
    const char* date;
    const char* time;
    const char* shown;
};

TEST(StudyText, DatesAndTimesShowInOneFormWhateverTheirStoredForm)
{
    const DateTimeCase cases[] = {
        {"20230105", "093015", "2023/01/05 09:30:15"},
        // The old forms with separators.
        {"1993.04.30", "11:27:24", "1993/04/30 11:27:24"},
        {"1993.04.30", "112724", "1993/04/30 11:27:24"},
        {"19930430", "11:27:24", "1993/04/30 11:27:24"},
        // Fractions of seconds are dropped, not rounded.
        {"20230105", "093015.123", "2023/01/05 09:30:15"},
        {"20230105", "13:08:47.082000", "2023/01/05 13:08:47"},
        {"20230105", "235959.999999", "2023/01/05 23:59:59"},
        // Padding spaces as DICOM stores them.
        {"20230105 ", "093015 ", "2023/01/05 09:30:15"},
        {"1993.04.30  ", "11:27:24  ", "1993/04/30 11:27:24"},
        // Times without seconds or minutes are whole minutes or hours.
        {"20230105", "0930", "2023/01/05 09:30:00"},
        {"20230105", "09", "2023/01/05 09:00:00"},
        // No time: the date alone; no date: nothing.
        {"20230105", "", "2023/01/05"},
        {"20230105", "      ", "2023/01/05"},
        {"", "093015", ""},
        {"        ", "093015", ""},
        // Values in no known form are shown as stored, never cut into pieces.
        {"2023", "093", "2023 093"},
        {"202301", "0930151", "202301 0930151"},
        {"1993/04/30", "11.27.24", "1993/04/30 11.27.24"},
        {"20231345", "256000", "20231345 256000"},
        {"20230229", "0961", "20230229 0961"},
        {"unknown ", "noon ", "unknown noon"},
        {"unknown", "093015", "unknown 09:30:15"},
        {"20230105", "noon", "2023/01/05 noon"},
    };
    for (const DateTimeCase& c : cases)
        EXPECT_EQ(FormatStudyDateTime(c.date, c.time), c.shown) << "'" << c.date << "' '" << c.time << "'";
}
