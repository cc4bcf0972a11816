#pragma once

#include <memory>
#include <optional>
#include <string>

namespace base {

// Formats and parses dates with ICU patterns ("yyyy-MM-dd HH:mm:ss", "HH:mm", "EEEE", ...)
// in a time zone (default: the clock's zone) and a locale (default "zh_CN").
// Dates are seconds since 1970.
class DateFormatter {
public:
    explicit DateFormatter(std::string pattern, std::string timeZone = {}, std::string locale = "zh_CN");
    ~DateFormatter();
    DateFormatter(DateFormatter&&) noexcept;
    DateFormatter& operator=(DateFormatter&&) noexcept;

    std::string format(double secondsSince1970) const;
    // Only text that is exactly what format() writes for the date: every field in its width,
    // no blanks added or left out; nullopt otherwise.
    std::optional<double> parse(const std::string& text) const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// Calendar fields of a date in a time zone (default: the clock's zone).
struct DateParts {
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    int weekday = 0;   // 1 = Sunday ... 7 = Saturday
};
DateParts datePartsOf(double secondsSince1970, const std::string& timeZone = {});
// Seconds since 1970 of local midnight starting the day that holds the date.
double startOfDay(double secondsSince1970, const std::string& timeZone = {});

}  // namespace base
