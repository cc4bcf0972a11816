#pragma once

#include <optional>
#include <string>

#include "platform/base/Dates.h"

// Names a point in time the way the ordering screens show it: "昨天", "今天", "明天" near the
// present, month, day and weekday within this year, month, day and year otherwise; all in the
// clock's calendar and time zone. Dates are seconds since 1970.
class AJDateHelper {
public:
    static std::string dayStringFromDate(double date);
    // The day name, the separator (nothing when none) and the time "HH:mm".
    static std::string fullStringFromDate(double date, const std::optional<std::string>& dayAndTimeSeparator);

    // 00:00:00 of the components' day, of 1 January of their year, and of 1 January after it.
    static double beginingOfDay(const base::DateParts& components);
    static double firstDayOfThisYear(const base::DateParts& components);
    static double firstDayOfNextYear(const base::DateParts& components);

    static std::string formattedYearStringWithDate(double date);    // "3月5日 2025年"
    static std::string formattedOtherStringWithDate(double date);   // "3月5日 星期三"
};
