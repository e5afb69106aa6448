/*
 * Replaces a file's contents through a temporary file, and tells whether two paths lead to one
 * file. The new bytes are written, read back and compared before the rename, so a failure in those
 * steps leaves the target as it was.
 */
#include "FileReplacement.h"

#include <sys/stat.h>

bool replaceFileWith (const juce::File& target, const juce::MemoryBlock& bytes, juce::String& error)
{
    // Removed by its destructor on the early returns.
    juce::TemporaryFile temporary (target);
    {
        // The inner block closes the stream before the file is read back and renamed.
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

bool isSameFile (const juce::File& a, const juce::File& b)
{
    if (a == b)
        return true;

    // Different paths can still meet through a link: stat follows symbolic links, and hard links
    // share device and inode. If either path cannot be examined, the answer is false.
    struct stat first {}, second {};

    return stat (a.getFullPathName().toRawUTF8(), &first) == 0 && stat (b.getFullPathName().toRawUTF8(), &second) == 0
           && first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}
