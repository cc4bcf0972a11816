#include "platform/base/Dates.h"

#include "platform/base/Clock.h"

#include <unicode/gregocal.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>
#include <unicode/unistr.h>

#include <cmath>
#include <mutex>

namespace base {

namespace {

// The zone to work in: the given Olson id, else the clock's zone, else the host's.
std::string zoneIdOrClock(const std::string& timeZone)
{
    return timeZone.empty() ? Clock::shared().timeZone() : timeZone;
}

icu::TimeZone* createZone(const std::string& olsonId)
{
    if (olsonId.empty())
        return icu::TimeZone::createDefault();
    return icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(olsonId));
}

// A Gregorian calendar in the zone set to the date, or null when ICU cannot make one.
std::unique_ptr<icu::Calendar> calendarAt(double secondsSince1970, const std::string& timeZone)
{
    UErrorCode status = U_ZERO_ERROR;
    auto calendar = std::make_unique<icu::GregorianCalendar>(createZone(zoneIdOrClock(timeZone)), status);
    if (U_FAILURE(status))
        return nullptr;
    calendar->setTime(secondsSince1970 * 1000.0, status);
    if (U_FAILURE(status))
        return nullptr;
    return calendar;
}

}  // namespace

struct DateFormatter::Impl {
    // Guards the formatter: parsing, and adopting a new clock zone, change its state.
    std::mutex mutex;
    std::unique_ptr<icu::SimpleDateFormat> formatter;
    std::string fixedZone;    // empty: follow the clock's zone
    std::string zoneInUse;    // the zone the formatter was last set to

    // Follows a change of the clock's zone since the last call.
    void updateZone()
    {
        std::string wanted = zoneIdOrClock(fixedZone);
        if (wanted == zoneInUse)
            return;
        formatter->adoptTimeZone(createZone(wanted));
        zoneInUse = wanted;
    }
};

DateFormatter::DateFormatter(std::string pattern, std::string timeZone, std::string locale)
    : impl_(std::make_unique<Impl>())
{
    UErrorCode status = U_ZERO_ERROR;
    auto formatter = std::make_unique<icu::SimpleDateFormat>(icu::UnicodeString::fromUTF8(pattern),
                                                             icu::Locale(locale.c_str()), status);
    if (U_FAILURE(status))
        return;
    // Parsing accepts only text that matches the pattern: no out-of-range fields, no
    // missing literals, no numeric stand-ins for names.
    formatter->setLenient(false);
    impl_->formatter = std::move(formatter);
    impl_->fixedZone = std::move(timeZone);
    impl_->zoneInUse = zoneIdOrClock(impl_->fixedZone);
    impl_->formatter->adoptTimeZone(createZone(impl_->zoneInUse));
}

DateFormatter::~DateFormatter() = default;
DateFormatter::DateFormatter(DateFormatter&&) noexcept = default;
DateFormatter& DateFormatter::operator=(DateFormatter&&) noexcept = default;

std::string DateFormatter::format(double secondsSince1970) const
{
    if (!impl_ || !impl_->formatter || !std::isfinite(secondsSince1970))
        return {};
    std::lock_guard lock(impl_->mutex);
    impl_->updateZone();
    icu::UnicodeString text;
    impl_->formatter->format(secondsSince1970 * 1000.0, text);
    std::string result;
    text.toUTF8String(result);
    return result;
}

std::optional<double> DateFormatter::parse(const std::string& text) const
{
    if (!impl_ || !impl_->formatter)
        return std::nullopt;
    std::lock_guard lock(impl_->mutex);
    impl_->updateZone();
    icu::UnicodeString input = icu::UnicodeString::fromUTF8(text);
    icu::ParsePosition position(0);
    UDate date = impl_->formatter->parse(input, position);
    // The whole text must be the date; a valid date followed by more text is refused.
    if (position.getErrorIndex() >= 0 || position.getIndex() != input.length())
        return std::nullopt;
    // ICU still takes fewer digits than a field's width ("123" for "HHmm") and skips blanks:
    // the text counts only when it is exactly what the pattern writes for that date.
    icu::UnicodeString written;
    impl_->formatter->format(date, written);
    if (written != input)
        return std::nullopt;
    return date / 1000.0;
}

DateParts datePartsOf(double secondsSince1970, const std::string& timeZone)
{
    if (!std::isfinite(secondsSince1970))
        return {};
    auto calendar = calendarAt(secondsSince1970, timeZone);
    if (!calendar)
        return {};
    UErrorCode status = U_ZERO_ERROR;
    DateParts parts;
    parts.year = calendar->get(UCAL_EXTENDED_YEAR, status);
    parts.month = calendar->get(UCAL_MONTH, status) + 1;
    parts.day = calendar->get(UCAL_DATE, status);
    parts.hour = calendar->get(UCAL_HOUR_OF_DAY, status);
    parts.minute = calendar->get(UCAL_MINUTE, status);
    parts.second = calendar->get(UCAL_SECOND, status);
    parts.weekday = calendar->get(UCAL_DAY_OF_WEEK, status);
    return U_SUCCESS(status) ? parts : DateParts{};
}

double startOfDay(double secondsSince1970, const std::string& timeZone)
{
    if (!std::isfinite(secondsSince1970))
        return secondsSince1970;
    auto calendar = calendarAt(secondsSince1970, timeZone);
    if (!calendar)
        return secondsSince1970;
    // Where a zone skips midnight, the day starts at the first moment that exists.
    calendar->setSkippedWallTimeOption(UCAL_WALLTIME_NEXT_VALID);
    calendar->set(UCAL_HOUR_OF_DAY, 0);
    calendar->set(UCAL_MINUTE, 0);
    calendar->set(UCAL_SECOND, 0);
    calendar->set(UCAL_MILLISECOND, 0);
    UErrorCode status = U_ZERO_ERROR;
    UDate midnight = calendar->getTime(status);
    return U_SUCCESS(status) ? midnight / 1000.0 : secondsSince1970;
}

}  // namespace base
