/*
 * Produces ClockReading values from the system's real-time clock or from fixed-form text. The two
 * routes share no state. Text is checked for shape first, then converted, then checked against the
 * calendar, and each stage relies on the one before it.
 */
#include "platform/os/clock.h"

#include <array>
#include <cstddef>
#include <ctime>

namespace quillfern {

namespace {

int daysInMonth(int year, int month) {
    static constexpr std::array<int, 12> days{31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : days[static_cast<std::size_t>(month - 1)];
}

}  // namespace

ClockReading systemClock() {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    tm local{};
    localtime_r(&now.tv_sec, &local);
    // tm counts years from 1900 and months from 0; 426,000,000 ns becomes 42 hundredths, cut
    // rather than rounded.
    return {local.tm_year + 1900,
            local.tm_mon + 1,
            local.tm_mday,
            local.tm_hour,
            local.tm_min,
            local.tm_sec,
            static_cast<int>(now.tv_nsec / 10'000'000)};
}

std::optional<ClockReading> parseClockText(std::string_view text) {
    // YYYY-MM-DDTHH:MM:SS.hh: the separators stand at fixed places, digits everywhere else.
    static constexpr std::string_view form = "dddd-dd-ddTdd:dd:dd.dd";
    if (text.size() != form.size()) return std::nullopt;
    for (std::size_t index = 0; index < form.size(); ++index) {
        const bool isDigit = text[index] >= '0' && text[index] <= '9';
        // Once this loop has passed, field can subtract '0' without checking, and no value can be
        // negative.
        if (form[index] == 'd' ? !isDigit : text[index] != form[index]) return std::nullopt;
    }
    const auto field = [&](std::size_t start, std::size_t length) {
        int value = 0;
        for (char digit : text.substr(start, length)) value = value * 10 + (digit - '0');
        return value;
    };
    ClockReading reading{field(0, 4),  field(5, 2),  field(8, 2), field(11, 2),
                         field(14, 2), field(17, 2), field(20, 2)};
    // The month is tested before daysInMonth uses it as an array index. 2023-02-29 fails against
    // 28, while 2000-02-29 passes.
    if (reading.year < 1 || reading.month < 1 || reading.month > 12 || reading.day < 1 ||
        reading.day > daysInMonth(reading.year, reading.month) || reading.hour > 23 ||
        reading.minute > 59 || reading.second > 59) {
        return std::nullopt;
    }
    return reading;
}

}  // namespace quillfern
