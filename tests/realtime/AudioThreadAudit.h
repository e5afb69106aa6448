#pragma once

/** Counts heap calls and lock acquisitions made by one thread while it is audited.

    The program that links this replaces the C allocation functions (and with them
    every operator new and delete, which end in them) and interposes the pthread
    lock calls; other threads, and the audited thread outside an Audit, go
    uncounted. It must be linked into a test program of its own: it changes that
    program's allocator for everything in it.
*/
namespace AudioThreadAudit
{
    struct Counts
    {
        long allocations = 0;
        long frees = 0;
        long locks = 0;
    };

    /** Counts what the calling thread does from construction to destruction. */
    class Audit
    {
    public:
        Audit() noexcept;
        ~Audit();

        Audit (const Audit&) = delete;
        Audit& operator= (const Audit&) = delete;
    };

    /** Everything counted so far, on every thread that was audited. */
    Counts counted() noexcept;
}
