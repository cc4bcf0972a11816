/*
 * Checks AJDateHelper's day names and full strings against the shared clock, whose wall time and
 * time zone the tests set. at() parses local text in the clock's zone into a time value, and
 * setNow() moves the wall clock to such a time. Table cases run in two zones, across year ends and
 * across daylight-saving days, so the names must follow calendar days rather than fixed 24-hour
 * spans.
 */
#include <gtest/gtest.h>

#include <string>

#include "KMUIKit/AJDateHelper.h"
#include "platform/base/Clock.h"
#include "platform/base/Dates.h"
#include "tests/support/TaskEnvironment.h"

namespace {

class AJDateHelperTest : public ::testing::Test {
protected:
    testsupport::TaskEnvironment env;

    // A local time "yyyy-MM-dd HH:mm:ss" in the clock's zone.
    static double at(const std::string& local) {
        // A text that does not parse becomes -1 instead of failing the test outright.
        return base::DateFormatter("yyyy-MM-dd HH:mm:ss").parse(local).value_or(-1);
    }
    static void setNow(const std::string& local) { base::Clock::shared().setWallTime(at(local)); }
};

// The rules the table pins down: the same day gives "今天", the day before "昨天", and the day after
// "明天". Other days in the current year give month, day and weekday, and days in other years give
// month, day and year. The next day still counts as "明天" when it falls in the next year, while two
// days ahead already shows the year.
TEST_F(AJDateHelperTest, DaysAreNamedByTheRulesInEveryTimeZone) {
    struct Case {
        const char* now;
        const char* date;
        const char* expected;
    };
    const Case cases[] = {
        {"2026-06-01 10:00:00", "2026-06-01 00:00:00", "今天"},
        {"2026-06-01 10:00:00", "2026-05-31 23:59:59", "昨天"},
        {"2026-06-01 10:00:00", "2026-05-31 00:00:00", "昨天"},
        {"2026-06-01 10:00:00", "2026-05-30 23:59:59", "5月30日 星期六"},
        {"2026-06-01 10:00:00", "2026-06-01 23:59:59", "今天"},
        {"2026-06-01 10:00:00", "2026-06-02 23:59:59", "明天"},
        {"2026-06-01 10:00:00", "2026-06-03 00:00:00", "6月3日 星期三"},
        {"2026-06-01 10:00:00", "2026-03-05 12:00:00", "3月5日 星期四"},
        {"2026-06-01 10:00:00", "2025-03-05 12:00:00", "3月5日 2025年"},
        {"2026-06-01 10:00:00", "2027-01-01 00:00:00", "1月1日 2027年"},
        {"2026-01-01 09:00:00", "2025-12-31 23:00:00", "12月31日 2025年"},
        {"2026-12-31 09:00:00", "2027-01-01 08:00:00", "明天"},
        {"2026-12-31 09:00:00", "2027-01-02 00:00:00", "1月2日 2027年"},
        {"2026-12-30 09:00:00", "2027-01-01 00:00:00", "1月1日 2027年"},
    };
    // The zone is set before each pass, and at() reads text in the clock's zone, so each case
    // means the same local times in both zones and must give the same names.
    for (const char* zone : {"Asia/Shanghai", "America/New_York"}) {
        base::Clock::shared().setTimeZone(zone);
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(zone) + " now " + c.now + ", date " + c.date);
            setNow(c.now);
            EXPECT_EQ(AJDateHelper::dayStringFromDate(at(c.date)), c.expected);
        }
    }
}

// Changing the zone keeps the same instants for now and the date; only their local reading
// changes, and with it the day name and the clock time.
TEST_F(AJDateHelperTest, TheSameInstantIsNamedByTheClocksZone) {
    base::Clock::shared().setTimeZone("Asia/Shanghai");
    setNow("2026-06-01 10:00:00");
    const double date = at("2026-05-31 23:00:00");   // 11:00 of the same day in New York
    EXPECT_EQ(AJDateHelper::dayStringFromDate(date), "昨天");
    EXPECT_EQ(AJDateHelper::fullStringFromDate(date, std::nullopt), "昨天23:00");

    base::Clock::shared().setTimeZone("America/New_York");   // now is 22:00 of 31 May there
    EXPECT_EQ(AJDateHelper::dayStringFromDate(date), "今天");
    EXPECT_EQ(AJDateHelper::fullStringFromDate(date, std::nullopt), "今天11:00");
}

// New York leaves winter time on 8 March 2026 (a 23-hour day) and returns to it on 1 November
// 2026 (a 25-hour day); the neighbouring days still change at midnight.
TEST_F(AJDateHelperTest, NeighbouringDaysFollowTheCalendarAcrossDaylightSavingChanges) {
    struct Case {
        const char* now;
        const char* date;
        const char* expected;
    };
    // The dates sit within half an hour of midnight around the 23- and 25-hour days, where
    // counting fixed spans from now would put them on the wrong side of a day boundary.
    const Case cases[] = {
        {"2026-03-08 10:00:00", "2026-03-08 23:59:59", "今天"},
        {"2026-03-08 10:00:00", "2026-03-09 00:30:00", "明天"},
        {"2026-03-08 10:00:00", "2026-03-10 00:30:00", "3月10日 星期二"},
        {"2026-03-09 10:00:00", "2026-03-08 00:30:00", "昨天"},
        {"2026-11-01 10:00:00", "2026-11-01 23:30:00", "今天"},
        {"2026-11-01 10:00:00", "2026-11-02 23:30:00", "明天"},
        {"2026-11-02 10:00:00", "2026-11-01 00:30:00", "昨天"},
        {"2026-11-02 10:00:00", "2026-10-31 23:30:00", "10月31日 星期六"},
    };
    base::Clock::shared().setTimeZone("America/New_York");
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("now ") + c.now + ", date " + c.date);
        setNow(c.now);
        EXPECT_EQ(AJDateHelper::dayStringFromDate(at(c.date)), c.expected);
    }
}

// A null separator joins the day and the time directly, while " " puts a space between them. The
// time is HH:mm with a zero-padded hour, so 9:05 shows as "09:05".
TEST_F(AJDateHelperTest, TheFullFormJoinsDaySeparatorAndClockTime) {
    setNow("2026-06-01 08:00:00");
    const double later = at("2026-06-01 14:30:00");
    EXPECT_EQ(AJDateHelper::fullStringFromDate(later, std::nullopt), "今天14:30");
    EXPECT_EQ(AJDateHelper::fullStringFromDate(later, " "), "今天 14:30");
    EXPECT_EQ(AJDateHelper::fullStringFromDate(at("2026-06-05 09:05:00"), " "), "6月5日 星期五 09:05");
}

// The time of day in the parts (15:20:05) is dropped: each step gives a local midnight, at the
// start of the day, of the year, or of the next year.
TEST_F(AJDateHelperTest, CalendarStepsGiveMidnights) {
    const base::DateParts parts{2026, 6, 1, 15, 20, 5};
    EXPECT_EQ(AJDateHelper::beginingOfDay(parts), at("2026-06-01 00:00:00"));
    EXPECT_EQ(AJDateHelper::firstDayOfThisYear(parts), at("2026-01-01 00:00:00"));
    EXPECT_EQ(AJDateHelper::firstDayOfNextYear(parts), at("2027-01-01 00:00:00"));
}

}  // namespace
