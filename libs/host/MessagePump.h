#pragma once

#include <juce_events/juce_events.h>

#include <functional>

// The project's JUCE is built without modal loops, as a plug-in's must be, so
// MessageManager::runDispatchLoopUntil does not exist. Hosts, tests and benchmarks
// pump the Linux message queue directly, as that function would.
namespace juce::detail
{
    bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
}

namespace MessagePump
{
    /** Dispatches one pending message; false if there was none. */
    inline bool dispatchOne()
    {
        return juce::detail::dispatchNextMessageOnSystemQueue (true);
    }

    /** Waits for the next message and dispatches it, as a host's idle message loop does. */
    inline void waitAndDispatchOne()
    {
        juce::detail::dispatchNextMessageOnSystemQueue (false);
    }

    /** Dispatches messages until done() holds or timeoutMs has passed; returns done(). */
    inline bool runUntil (const std::function<bool()>& done, int timeoutMs)
    {
        const auto deadline = juce::Time::getMillisecondCounter() + static_cast<juce::uint32> (timeoutMs);

        while (! done())
        {
            if (juce::Time::getMillisecondCounter() > deadline)
                return done();

            if (! dispatchOne())
                juce::Thread::sleep (1);
        }

        return true;
    }

    /** Dispatches messages for the given time. */
    inline void runFor (int milliseconds)
    {
        runUntil ([] { return false; }, milliseconds);
    }
}
