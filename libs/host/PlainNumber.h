#pragma once

#include <juce_core/juce_core.h>

#include <optional>

/** The tools' reading of a number typed on a command line. JUCE's and the C library's own
    readers take what they can from the front of the text and call it the value ("-" is 0,
    "--45" is 0, "1e1e1" is 10), and the C library's also takes "inf", "nan" and hex; a
    typing slip would then run with a value nobody typed.
*/
namespace PlainNumber
{
    /** The value of text if all of it is a finite decimal number: digits with at most one
        point among them, and, if signed, a sign before and an exponent after ("-45", ".5",
        "2.", "1e-3"); else empty. */
    inline std::optional<double> parse (const juce::String& text, bool isSigned)
    {
        auto p = text.getCharPointer();
        const auto digits = [&p] {
            auto count = 0;

            for (; *p >= '0' && *p <= '9'; ++p)
                ++count;

            return count;
        };

        if (isSigned && (*p == '+' || *p == '-'))
            ++p;

        auto mantissaDigits = digits();

        if (*p == '.')
        {
            ++p;
            mantissaDigits += digits();
        }

        if (mantissaDigits == 0)
            return {};

        if (isSigned && (*p == 'e' || *p == 'E'))
        {
            ++p;

            if (*p == '+' || *p == '-')
                ++p;

            if (digits() == 0)
                return {};
        }

        const auto value = text.getDoubleValue();

        if (! p.isEmpty() || ! std::isfinite (value))
            return {};

        return value;
    }
}
