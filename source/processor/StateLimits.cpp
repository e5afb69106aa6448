#include "processor/StateLimits.h"

#include <algorithm>
#include <limits>

namespace StateLimits
{
int nestingDepth (const char* text, size_t length) noexcept
{
    constexpr auto unlimited = std::numeric_limits<int>::max();
    int depth = 0, deepest = 0;

    for (size_t i = 0; i < length; ++i)
    {
        if (text[i] != '<')
            continue;

        const auto next = i + 1 < length ? text[i + 1] : '\0';

        if (next == '!')
            return unlimited;

        if (next == '/')
        {
            depth = std::max (0, depth - 1);
            continue;
        }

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

        if (j < length && text[j] == '>' && (previous == '/' || previous == '?'))
            --depth;

        i = j < length && text[j] == '<' ? j - 1 : j;
    }

    return deepest;
}

bool mayBeParsed (const void* data, int sizeInBytes) noexcept
{
    // JUCE's binary wrapper: a magic number and a length field before the text.
    constexpr size_t headerBytes = 8;

    if (data == nullptr || sizeInBytes <= 0 || static_cast<size_t> (sizeInBytes) > largestBlobBytes)
        return false;

    const auto size = static_cast<size_t> (sizeInBytes);

    return size > headerBytes
        && nestingDepth (static_cast<const char*> (data) + headerBytes, size - headerBytes) <= deepestNesting;
}
}
