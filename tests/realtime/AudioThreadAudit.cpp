/*
 * Counts heap calls and lock acquisitions by standing in for the C functions that perform them:
 * each wrapper calls a counting helper, then forwards to glibc. An Audit sets a flag on its own
 * thread, and the helpers test that flag before touching totals shared by all threads. The totals
 * are not reset, so callers read counted() before and after a stretch of work and compare. Heap
 * wrappers forward through glibc's linkable names, lock wrappers through pointers looked up on
 * first use.
 */
#include "AudioThreadAudit.h"

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <malloc.h>
#include <dlfcn.h>
#include <pthread.h>

extern "C"
{
void* __libc_malloc (size_t);
void __libc_free (void*);
void* __libc_calloc (size_t, size_t);
void* __libc_realloc (void*, size_t);
void* __libc_memalign (size_t, size_t);
}

namespace
{
    constexpr auto relaxed = std::memory_order_relaxed;

    // Plain thread-local storage in the executable: reading it allocates nothing and locks nothing.
    thread_local bool audited = false;

    std::atomic<long> allocations { 0 }, frees { 0 }, locks { 0 };

    void countAllocation() noexcept
    {
        if (audited)
            allocations.fetch_add (1, relaxed);
    }

    void countFree (void* block) noexcept
    {
        // Freeing a null pointer does nothing, so it is not counted.
        if (audited && block != nullptr)
            frees.fetch_add (1, relaxed);
    }

    void countLock() noexcept
    {
        if (audited)
            locks.fetch_add (1, relaxed);
    }

    // glibc's own lock functions, found once; they are not linkable by name.
    template <typename Function>
    Function next (std::atomic<Function>& cache, const char* name) noexcept
    {
        auto function = cache.load (relaxed);

        if (function == nullptr)
        {
            // RTLD_NEXT skips this program's own wrapper of that name; a plain lookup would find
            // it again and recurse without end. Threads that race here store the same address, so
            // relaxed ordering is enough.
            function = reinterpret_cast<Function> (dlsym (RTLD_NEXT, name));
            cache.store (function, relaxed);
        }

        return function;
    }

    using MutexCall = int (*) (pthread_mutex_t*);
    using RwLockCall = int (*) (pthread_rwlock_t*);

    std::atomic<MutexCall> nextMutexLock { nullptr }, nextMutexTryLock { nullptr };
    std::atomic<RwLockCall> nextReadLock { nullptr }, nextWriteLock { nullptr };
}

namespace AudioThreadAudit
{
    // The flag does not nest: keep one Audit at a time per thread, since the first one destroyed
    // ends the counting.
    Audit::Audit() noexcept { audited = true; }
    Audit::~Audit() { audited = false; }

    Counts counted() noexcept
    {
        return { allocations.load(), frees.load(), locks.load() };
    }
}

extern "C"
{
void* malloc (size_t size) noexcept
{
    countAllocation();
    return __libc_malloc (size);
}

void free (void* block) noexcept
{
    countFree (block);
    __libc_free (block);
}

void* calloc (size_t count, size_t size) noexcept
{
    countAllocation();
    return __libc_calloc (count, size);
}

void* realloc (void* block, size_t size) noexcept
{
    // Counts as one allocation and no free, even when the old block is released.
    countAllocation();
    return __libc_realloc (block, size);
}

void* memalign (size_t alignment, size_t size) noexcept
{
    countAllocation();
    return __libc_memalign (alignment, size);
}

void* aligned_alloc (size_t alignment, size_t size) noexcept
{
    countAllocation();
    return __libc_memalign (alignment, size);
}

int posix_memalign (void** result, size_t alignment, size_t size) noexcept
{
    countAllocation();
    *result = __libc_memalign (alignment, size);
    return *result != nullptr ? 0 : ENOMEM;
}

int pthread_mutex_lock (pthread_mutex_t* mutex) noexcept
{
    countLock();
    return next (nextMutexLock, "pthread_mutex_lock") (mutex);
}

int pthread_mutex_trylock (pthread_mutex_t* mutex) noexcept
{
    // Counted before the outcome is known, so a failed attempt counts too.
    countLock();
    return next (nextMutexTryLock, "pthread_mutex_trylock") (mutex);
}

int pthread_rwlock_rdlock (pthread_rwlock_t* lock) noexcept
{
    countLock();
    return next (nextReadLock, "pthread_rwlock_rdlock") (lock);
}

int pthread_rwlock_wrlock (pthread_rwlock_t* lock) noexcept
{
    countLock();
    return next (nextWriteLock, "pthread_rwlock_wrlock") (lock);
}
}
