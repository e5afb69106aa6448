#pragma once

#include <juce_graphics/juce_graphics.h>

#include <atomic>
#include <cstdint>

/** The editor's size as the user last left it, kept by the processor so that it is saved and
    restored with the project. Empty (0 by 0) until an editor or a saved state sets it. The
    editor writes it on the message thread; state saving reads it on whatever thread the host
    saves from, so both halves travel in one atomic and are never read torn. */
class SavedEditorSize
{
public:

    void set (juce::Point<int> size) noexcept
    {
        packed.store ((static_cast<std::uint64_t> (static_cast<std::uint32_t> (size.x)) << 32)
                      | static_cast<std::uint32_t> (size.y));
    }

    juce::Point<int> get() const noexcept
    {
        const auto value = packed.load();
        return { static_cast<int> (static_cast<std::uint32_t> (value >> 32)), static_cast<int> (static_cast<std::uint32_t> (value)) };
    }

    bool isEmpty() const noexcept { return get().x <= 0 || get().y <= 0; }

private:

    std::atomic<std::uint64_t> packed { 0 };
};
