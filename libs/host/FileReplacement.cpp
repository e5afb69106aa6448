#include "FileReplacement.h"

#include <sys/stat.h>

bool replaceFileWith (const juce::File& target, const juce::MemoryBlock& bytes, juce::String& error)
{
    if (! mayReplace (target, error))
        return false;

    juce::TemporaryFile temporary (target);
    {
        juce::FileOutputStream stream (temporary.getFile());

        if (! stream.openedOk())
        {
            error = "cannot create a file in " + target.getParentDirectory().getFullPathName();
            return false;
        }

        // A write that comes short leaves the stream's status as it was, so the bytes on
        // disk are what tells; flushing first brings the file's own errors out.
        stream.write (bytes.getData(), bytes.getSize());
        stream.flush();

        if (stream.getStatus().failed())
        {
            error = stream.getStatus().getErrorMessage();
            return false;
        }
    }

    juce::MemoryBlock written;

    if (! temporary.getFile().loadFileAsData (written) || written != bytes)
    {
        error = "only " + juce::String (static_cast<juce::int64> (written.getSize())) + " of "
              + juce::String (static_cast<juce::int64> (bytes.getSize())) + " bytes reached the disk";
        return false;
    }

    if (! temporary.overwriteTargetFileWithTemporary())
    {
        error = "cannot rename the new file over " + target.getFullPathName();
        return false;
    }

    return true;
}

bool mayReplace (const juce::File& target, juce::String& error)
{
    const auto path = target.getFullPathName();
    struct stat status
    {
    };

    // A file that is not there has nothing to keep; any other trouble shows when it is written.
    if (stat (path.toRawUTF8(), &status) != 0)
        return true;

    constexpr auto anyWrite = S_IWUSR | S_IWGRP | S_IWOTH;

    if (! target.hasWriteAccess() || (status.st_mode & anyWrite) == 0)
    {
        error = "it is read-only (mode " + juce::String::formatted ("%04o", static_cast<unsigned> (status.st_mode & 07777)) + ")";
        return false;
    }

    return true;
}

bool isSameFile (const juce::File& a, const juce::File& b)
{
    if (a == b)
        return true;

    struct stat first
    {
    }, second {};

    return stat (a.getFullPathName().toRawUTF8(), &first) == 0 && stat (b.getFullPathName().toRawUTF8(), &second) == 0
        && first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}
