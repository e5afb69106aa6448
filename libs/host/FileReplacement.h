#pragma once

#include <juce_core/juce_core.h>

/** Puts bytes into target without ever leaving it damaged or lost.

    They are written to a temporary file beside target, read back and compared, and only
    then renamed over it, which replaces it in one step. On any failure the temporary file
    is removed, target stays as it was and error gives a one-line reason.
    A target that mayReplace refuses is left alone.
*/
bool replaceFileWith (const juce::File& target, const juce::MemoryBlock& bytes, juce::String& error);

/** False, with a one-line reason in error (which does not name it), if target exists and
    is read-only. A new file renamed over the old one needs only its folder's permission,
    whatever the old file's own say; so they are asked here, and a file made read-only for
    everyone is kept even from a user whom the system would let write it (root). */
bool mayReplace (const juce::File& target, juce::String& error);

/** True if the two name one file: the same path, or, where both exist, the same file on
    disk reached through a link or another spelling of its path. */
bool isSameFile (const juce::File& a, const juce::File& b);
