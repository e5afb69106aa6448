#pragma once

#include <array>
#include <atomic>

/** Hands the newest of a stream of values from one writer thread to one reader thread without a
    lock and without tearing: three slots, one the writer fills, one the reader holds and one
    waiting between them. The reader may skip values but always sees whole ones. */
template <typename Value>
class FrameExchange
{
public:
    /** Writer: the slot to fill before publish(); it keeps nothing from earlier values. */
    Value& back() noexcept
    {
        return slots[static_cast<size_t> (writeIndex)];
    }

    /** Writer: makes back() the newest value. */
    void publish() noexcept
    {
        writeIndex = waiting.exchange (writeIndex | freshFlag, std::memory_order_acq_rel) & indexMask;
    }

    /** Reader: the newest published value, which stays unchanged until the reader calls again. */
    const Value& latest() noexcept
    {
        if ((waiting.load (std::memory_order_acquire) & freshFlag) != 0)
            readIndex = waiting.exchange (readIndex, std::memory_order_acq_rel) & indexMask;

        return slots[static_cast<size_t> (readIndex)];
    }

private:
    static constexpr int indexMask = 3;
    static constexpr int freshFlag = 4;

    std::array<Value, 3> slots {};
    int writeIndex = 0;
    int readIndex = 1;
    std::atomic<int> waiting { 2 };
};
