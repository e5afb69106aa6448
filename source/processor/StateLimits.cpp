/*
 * Examines untrusted bytes before an XML parser sees them, and answers yes or no without changing
 * or copying them. A binary blob enters through mayBeParsed, which checks its size and header and
 * hands the text on to mayBeParsedAsXml; plain text can enter there directly. That function joins
 * five independent scans, and the first to fail refuses the text. The check for base64 blocks
 * stands apart from this chain and judges one piece of text by its form. Nothing is kept between
 * calls.
 */
#include "processor/StateLimits.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <limits>
#include <string_view>

namespace StateLimits
{
    // Returns the deepest level of open elements, or more where the text is malformed. For
    // "<a><b/></a>" the depth goes 1, 2, back to 1 as b closes itself, then 0, and the result is
    // 2.
    int nestingDepth (const char* text, size_t length) noexcept
    {
        constexpr auto unlimited = std::numeric_limits<int>::max();
        int depth = 0, deepest = 0;

        for (size_t i = 0; i < length; ++i)
        {
            if (text[i] != '<')
                continue;

            const auto next = i + 1 < length ? text[i + 1] : '\0';

            // Comments, CDATA sections and document types start this way and may hold angle
            // brackets that are no tags, so the scan does not try to count them and reports the
            // largest int instead.
            if (next == '!')
                return unlimited;

            if (next == '/')
            {
                // A stray closing tag must not take the depth below 0, or later levels would be
                // undercounted: "</a><b>" gives 1.
                depth = std::max (0, depth - 1);
                continue;
            }

            // Counted before it is known whether the tag closes itself, so "<a/>" alone still has
            // a depth of 1.
            deepest = std::max (deepest, ++depth);

            // Walk to the end of the tag, past quoted attribute values (which may hold '>'),
            // to see whether it closes itself. A '<' inside a tag ends the walk and counts as
            // one more level: a parser would give up there, so counting it only overstates.
            auto quote = '\0';
            auto previous = '\0';
            auto j = i + 1;

            for (; j < length; ++j)
            {
                const auto c = text[j];

                if (quote != '\0')
                {
                    if (c == quote)
                        quote = '\0';
                }
                else if (c == '"' || c == '\'')
                {
                    quote = c;
                }
                else if (c == '>' || c == '<')
                {
                    break;
                }

                previous = c;
            }

            // The question mark covers the XML declaration, which opens no level. A slash that
            // ends a quoted value does not count, because the closing quote is then the previous
            // character.
            if (j < length && text[j] == '>' && (previous == '/' || previous == '?'))
                --depth;

            // After a '<' the index steps back by one, so that the loop's increment lands on it
            // and reads it as a new tag.
            i = j < length && text[j] == '<' ? j - 1 : j;
        }

        return deepest;
    }

    // Takes one character per round: the lead byte sets how many bytes follow and which values the
    // second may have. Empty text passes.
    bool isStrictUtf8 (const char* text, size_t length) noexcept
    {
        const auto* bytes = reinterpret_cast<const unsigned char*> (text);

        for (size_t i = 0; i < length;)
        {
            const auto lead = bytes[i];

            if (lead < 0x80)
            {
                ++i;
                continue;
            }

            // The allowed range of the second byte rules out overlong forms, surrogates
            // and code points beyond U+10FFFF.
            size_t continuationBytes = 0;
            unsigned char secondLow = 0x80, secondHigh = 0xbf;

            if (lead >= 0xc2 && lead <= 0xdf)
            {
                continuationBytes = 1;
            }
            else if (lead == 0xe0)
            {
                continuationBytes = 2;
                // 0xe0 0x9f 0xbf would be U+07FF, which fits in two bytes.
                secondLow = 0xa0;
            }
            else if (lead == 0xed)
            {
                continuationBytes = 2;
                // 0xed 0xa0 0x80 would be U+D800, the first surrogate.
                secondHigh = 0x9f;
            }
            else if (lead >= 0xe1 && lead <= 0xef)
            {
                continuationBytes = 2;
            }
            else if (lead == 0xf0)
            {
                continuationBytes = 3;
                // 0xf0 0x8f 0xbf 0xbf would be U+FFFF, which fits in three bytes.
                secondLow = 0x90;
            }
            else if (lead >= 0xf1 && lead <= 0xf3)
            {
                continuationBytes = 3;
            }
            else if (lead == 0xf4)
            {
                continuationBytes = 3;
                // 0xf4 0x90 0x80 0x80 would be U+110000, one past the last code point.
                secondHigh = 0x8f;
            }
            else
            {
                // What is left are continuation bytes without a lead, 0xc0 and 0xc1, which could
                // only begin overlong forms, and 0xf5 upwards.
                return false;
            }

            // Must come before the reads below: a character cut off by the end of the text would
            // have them run past it.
            if (length - i <= continuationBytes)
                return false;

            if (bytes[i + 1] < secondLow || bytes[i + 1] > secondHigh)
                return false;

            for (size_t k = 2; k <= continuationBytes; ++k)
                if ((bytes[i + k] & 0xc0) != 0x80)
                    return false;

            i += continuationBytes + 1;
        }

        return true;
    }

    bool hasOnlyTextCharacters (const char* text, size_t length, LineEnds lineEnds) noexcept
    {
        // The text may end with one zero; before it, no zero and no control character but tab and line feed.
        const auto textLength = length > 0 && text[length - 1] == 0 ? length - 1 : length;

        for (size_t i = 0; i < textLength; ++i)
        {
            // Unsigned, so that bytes of multi-byte characters count as 0x80 and above; as a
            // signed char they would be negative and refused.
            const auto byte = static_cast<unsigned char> (text[i]);

            if (byte >= 0x20 || byte == '\t' || byte == '\n')
                continue;

            // A carriage return passes only in this mode and directly before a line feed.
            if (byte == '\r' && lineEnds == LineEnds::carriageReturnLineFeed && i + 1 < textLength && text[i + 1] == '\n')
                continue;

            return false;
        }

        return true;
    }

    bool hasInstructionOnlyAtStart (const char* text, size_t length) noexcept
    {
        // Starting at 1 lets a declaration at the very first character through. Writing the bound
        // as a sum keeps a length of 0 from wrapping around.
        for (size_t i = 1; i + 1 < length; ++i)
            if (text[i] == '<' && text[i + 1] == '?')
                return false;

        return true;
    }

    bool hasOnlyStandardReferences (const char* text, size_t length) noexcept
    {
        const auto startsWith = [text, length] (size_t position, std::string_view expected) {
            return length - position >= expected.size() && std::string_view (text + position, expected.size()) == expected;
        };

        for (size_t i = 0; i < length; ++i)
        {
            if (text[i] != '&')
                continue;

            if (startsWith (i, "&amp;") || startsWith (i, "&lt;") || startsWith (i, "&gt;")
                || startsWith (i, "&quot;") || startsWith (i, "&apos;"))
                continue;

            // Any other name would need an entity defined by a document type, so only numeric
            // references may go on.
            if (! startsWith (i, "&#"))
                return false;

            // In "&#65;" the digits start 2 characters after the ampersand, in "&#x41;" 3.
            const auto hexadecimal = i + 2 < length && (text[i + 2] == 'x' || text[i + 2] == 'X');
            const auto firstDigit = i + (hexadecimal ? 3 : 2);
            auto end = firstDigit;

            while (end < length && (hexadecimal ? std::isxdigit (static_cast<unsigned char> (text[end])) : std::isdigit (static_cast<unsigned char> (text[end]))) != 0)
                ++end;

            // Refuses a reference without digits, such as "&#;", and one whose digits do not run
            // straight into a semicolon.
            if (end == firstDigit || end >= length || text[end] != ';')
                return false;

            i = end;
        }

        return true;
    }

    bool mayBeParsed (const void* data, int sizeInBytes) noexcept
    {
        // JUCE's binary wrapper: a magic number and the text's length before the text. JUCE parses
        // as much of the text as both the length field and the blob allow, so that is what is
        // checked: a length that cuts the text inside a character leaves a truncated one at its end.
        constexpr size_t headerBytes = 8;

        if (data == nullptr || sizeInBytes <= 0 || static_cast<size_t> (sizeInBytes) > largestBlobBytes)
            return false;

        const auto size = static_cast<size_t> (sizeInBytes);

        // A blob with no text after the header ends here, which also keeps the header reads and
        // the subtraction below in bounds.
        if (size <= headerBytes)
            return false;

        const auto* bytes = static_cast<const unsigned char*> (data);
        // The length is little-endian: the bytes 0x2c 0x01 0x00 0x00 give 300.
        const auto declaredLength = static_cast<std::uint32_t> (bytes[4]) | static_cast<std::uint32_t> (bytes[5]) << 8
                                  | static_cast<std::uint32_t> (bytes[6]) << 16 | static_cast<std::uint32_t> (bytes[7]) << 24;

        // A length above the largest int would turn negative when held as one.
        if (declaredLength == 0 || declaredLength > static_cast<std::uint32_t> (std::numeric_limits<int>::max()))
            return false;

        const auto* text = static_cast<const char*> (data) + headerBytes;
        const auto textBytes = std::min (size - headerBytes, static_cast<size_t> (declaredLength));

        return mayBeParsedAsXml (text, textBytes, LineEnds::lineFeed);
    }

    bool mayBeParsedAsXml (const char* text, size_t length, LineEnds lineEnds) noexcept
    {
        return isStrictUtf8 (text, length) && hasOnlyTextCharacters (text, length, lineEnds)
            && hasInstructionOnlyAtStart (text, length) && hasOnlyStandardReferences (text, length)
            && nestingDepth (text, length) <= deepestNesting;
    }

    // Accepts the text form of JUCE's memory block: the size in bytes as a decimal number, a dot,
    // then the data at six bits a character.
    bool isBase64Block (const char* text, size_t length) noexcept
    {
        const std::string_view whole (text, length);
        const auto dot = whole.find ('.');

        // Beyond 12 digits a size could not be held in any block a state is kept in.
        if (dot == std::string_view::npos || dot == 0 || dot > 12)
            return false;

        size_t blockSize = 0;

        for (const auto digit : whole.substr (0, dot))
        {
            if (digit < '0' || digit > '9')
                return false;

            blockSize = blockSize * 10 + static_cast<size_t> (digit - '0');
        }

        // The dot is itself a data character here, so only the first one in the text separates the
        // size from the data.
        constexpr std::string_view alphabet (".ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+");
        const auto characters = whole.substr (dot + 1);

        // The bits are rounded up to whole characters: 3 bytes need (24 + 5) / 6 = 4, 1 byte needs
        // 13 / 6 = 2, and a size of 0 needs none.
        return characters.size() == (blockSize * 8 + 5) / 6
            && characters.find_first_not_of (alphabet) == std::string_view::npos;
    }
}
