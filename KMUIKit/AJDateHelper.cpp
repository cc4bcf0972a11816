#include "KMUIKit/AJDateHelper.h"

#include <fmt/format.h>

#include "platform/base/Clock.h"

namespace {

constexpr double kHour = 3600;

// Start of the given calendar day in the clock's zone. Noon of that day always exists, so it
// is read first and then taken back to the day's first moment.
double startOfCalendarDay(int year, int month, int day) {
    static const base::DateFormatter noonReader("y-M-d H:m:s", {}, "en_US_POSIX");
    const auto noon = noonReader.parse(fmt::format("{}-{}-{} 12:0:0", year, month, day));
    return noon ? base::startOfDay(*noon) : 0;
}

}  // namespace

double AJDateHelper::beginingOfDay(const base::DateParts& components) {
    return startOfCalendarDay(components.year, components.month, components.day);
}

double AJDateHelper::firstDayOfThisYear(const base::DateParts& components) {
    return startOfCalendarDay(components.year, 1, 1);
}

double AJDateHelper::firstDayOfNextYear(const base::DateParts& components) {
    return startOfCalendarDay(components.year + 1, 1, 1);
}

std::string AJDateHelper::formattedYearStringWithDate(double date) {
    const auto parts = base::datePartsOf(date);
    return fmt::format("{}月{}日 {}年", parts.month, parts.day, parts.year);
}

std::string AJDateHelper::formattedOtherStringWithDate(double date) {
    static const base::DateFormatter weekdayName("EEEE");
    const auto parts = base::datePartsOf(date);
    return fmt::format("{}月{}日 {}", parts.month, parts.day, weekdayName.format(date));
}

std::string AJDateHelper::dayStringFromDate(double date) {
    const auto now = base::datePartsOf(base::Clock::shared().now());
    const double thisYear = firstDayOfThisYear(now);
    const double today = beginingOfDay(now);
    const double nextYear = firstDayOfNextYear(now);
    // Neighbouring days are calendar days, so a day of 23 or 25 hours (a daylight-saving
    // change) still ends at midnight: each is the day holding a moment well inside it.
    const double yesterday = base::startOfDay(today - 12 * kHour);
    const double tomorrow = base::startOfDay(today + 36 * kHour);
    const double dayAfterTomorrow = base::startOfDay(today + 60 * kHour);

    if (date < thisYear) return formattedYearStringWithDate(date);
    if (date < yesterday) return formattedOtherStringWithDate(date);
    if (date < today) return "昨天";
    if (date < tomorrow) return "今天";
    if (date < dayAfterTomorrow) return "明天";
    if (date < nextYear) return formattedOtherStringWithDate(date);
    return formattedYearStringWithDate(date);
}

std::string AJDateHelper::fullStringFromDate(double date, const std::optional<std::string>& dayAndTimeSeparator) {
    static const base::DateFormatter clockTime("HH:mm");
    return dayStringFromDate(date) + dayAndTimeSeparator.value_or("") + clockTime.format(date);
}
