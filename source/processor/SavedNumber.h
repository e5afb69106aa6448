#pragma once

#include <juce_core/juce_core.h>

#include <charconv>
#include <limits>
#include <string_view>

/** A value from a saved state read as a number. The text is read as the decimal number it was
    written as, in any locale: JUCE's own text-to-number conversion keeps a long exponent in an
    int, which overflows (undefined behaviour) on text such as "1e3000000000", and a restored
    state may hold any text. As in JUCE, leading spaces and a plus sign are skipped, reading
    stops at the first character that cannot continue the number, and text that does not begin
    with one reads as 0. A number too large for a double reads as the largest double of its sign
    (so it is clamped like any other value beyond the range), one too small as 0. */
inline double readSavedNumber (const juce::var& value)
{
    if (! value.isString())
        return static_cast<double> (value);

    const auto utf8 = value.toString().trimStart().toStdString();
    const auto* begin = utf8.data();
    const auto* const end = begin + utf8.size();

    if (begin != end && *begin == '+')
        ++begin;

    auto result = 0.0;
    const auto [stop, error] = std::from_chars (begin, end, result);

    if (error == std::errc::result_out_of_range)
    {
        const std::string_view number (begin, static_cast<size_t> (stop - begin));
        const auto exponent = number.find_first_of ("eE");

        if (exponent != std::string_view::npos && number.substr (exponent + 1).substr (0, 1) == "-")
            return 0.0;

        const auto largest = std::numeric_limits<double>::max();
        return number.front() == '-' ? -largest : largest;
    }

    return result;
}
