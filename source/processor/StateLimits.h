#pragma once

#include <cstddef>

/** What a saved state may look like before it is handed to JUCE's XML parser,
    which recurses once per nesting level with no limit of its own.

    Every state this plug-in has written is one flat "PARAMETERS" element holding
    one "PARAM" element per parameter: under 2 KB of text, two levels deep. The limits leave
    room far beyond that while keeping the parser's time and stack small.
*/
namespace StateLimits
{
    inline constexpr size_t largestBlobBytes = 64 * 1024;
    inline constexpr int deepestNesting = 16;

    /** How deeply the elements of an XML text nest, never less than a parser that
        accepts it would recurse. Declarations, comments and CDATA sections (which a
        saved state never holds, and which could hide tags from this count) make the
        text count as nested without limit.
    */
    int nestingDepth (const char* text, size_t length) noexcept;

    /** Whether the bytes are well-formed UTF-8 (no stray continuation bytes, no overlong
        or truncated sequences, nothing beyond U+10FFFF). JUCE's parser trusts its input
        to be so and reads past the end of a truncated sequence.
    */
    bool isStrictUtf8 (const char* text, size_t length) noexcept;

    /** How a text may end its lines: states are written on one line, files JUCE writes (the
        standalone app's settings) end each line with a carriage return and a line feed. */
    enum class LineEnds
    {
        lineFeed,
        carriageReturnLineFeed
    };

    /** Whether the text holds no control character but tab, line feed (after a carriage
        return where lineEnds allows that) and a final zero. Every control character in a
        value is written escaped, so no saved text ever holds a stray carriage return, a zero
        inside the text or the like, and JUCE's parser was found (by fuzzing) to read past the
        end of a text with a stray carriage return and to loop for good on one with zeros inside.
    */
    bool hasOnlyTextCharacters (const char* text, size_t length, LineEnds lineEnds) noexcept;

    /** Whether the only processing instruction is one at the very start (the XML declaration
        every saved state opens with). JUCE's parser skips an instruction as if it were
        white space and then, inside an element followed by text, rolls back onto it and loops
        for good (found by fuzzing).
    */
    bool hasInstructionOnlyAtStart (const char* text, size_t length) noexcept;

    /** Whether every '&' starts a reference of the kinds a saved state holds: one of XML's five
        named entities, or a character reference ("&#x41;", "&#65;") whose digits end with a
        semicolon. JUCE's parser steps over the character after an unterminated reference's
        digits, past the end of a text that ends inside one; and it parses the name of an entity
        it does not know as XML of its own, in which the same happens (both found by fuzzing).
    */
    bool hasOnlyStandardReferences (const char* text, size_t length) noexcept;

    /** Whether an XML text is shallow and well-formed enough for JUCE's parser: every check above. */
    bool mayBeParsedAsXml (const char* text, size_t length, LineEnds lineEnds) noexcept;

    /** Whether a state blob is small, shallow and well-formed enough to be parsed at all: the
        checks above, on the part of its text that JUCE would parse. */
    bool mayBeParsed (const void* data, int sizeInBytes) noexcept;

    /** Whether a text is a block in the base64 form JUCE writes (how the LV2 and standalone
        formats keep a state): its size in decimal digits, a dot, and exactly as many characters
        of JUCE's alphabet as that size takes. JUCE's decoder believed any size it was given.
    */
    bool isBase64Block (const char* text, size_t length) noexcept;
}
