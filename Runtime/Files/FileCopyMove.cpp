/*
 * Copies and moves files and directory trees, within one handler or from one handler to another. A
 * move first tries the handler's own rename; when that cannot serve, it sets an existing
 * destination aside if the flags ask for it, copies, and then deletes the source. Copying recurses
 * through directories, and a file goes through the handler's own copy or, between different
 * handlers, through a reader and a writer. Once a move has begun to copy, its failure branches
 * undo the earlier steps, so the order of renames, deletes and cleanups matters.
 */
#include "Runtime/Files/FileCopyMove.h"

#include "Runtime/Core/Logging/LogString.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Services/UUID.h"
#include "Runtime/Files/FileAccessor.h"
#include "Runtime/Files/FilePathText.h"
#include "Runtime/Files/FileSystemEntry.h"
#include "Runtime/Files/FileSystemHandler.h"

#include <cstdarg>
#include <cstdio>

namespace
{
const size_t kCopyChunkSize = 65536;
const int kUniqueNameAttempts = 8;

void LogErrorFormat(const char* format, ...) __attribute__((format(printf, 1, 2)));
void LogErrorFormat(const char* format, ...)
{
    // Sized for the longest message below, which names three paths, plus 256 bytes for its fixed
    // text; vsnprintf cuts off anything longer.
    char message[3 * kFilePathBufferSize + 256];
    va_list arguments;
    va_start(arguments, format);
    vsnprintf(message, sizeof(message), format, arguments);
    va_end(arguments);
    ORVEL_LOG_ERROR(message);
}

bool SameHandlers(const FileSystemEntry& a, const FileSystemEntry& b)
{
    // An entry carries two handlers, and both must match before a rename or a handler's own copy
    // is tried.
    return a.Handler() == b.Handler() && a.AccessorHandler() == b.AccessorHandler();
}

// Binds `out` to "<path>.<extension>", or to "<path>.<uuid>.<extension>" when
// that name is taken, so that a backup or temporary name never replaces a
// file that is already there. False when no free name was found.
bool BindFreeSiblingName(const FileSystemEntry& entry, const char* extension, FileSystemEntry& out)
{
    out.Set(FilePathText::AppendExtension(entry.Path(), extension).c_str());
    for (int attempt = 0; attempt < kUniqueNameAttempts && out.Handler() != nullptr && out.Exists();
         ++attempt)
    {
        UUID uuid;
        if (!GenerateUUID(uuid))
            return false;
        String unique = FilePathText::AppendExtension(entry.Path(), UUIDToString(uuid));
        out.Set(FilePathText::AppendExtension(unique, extension).c_str());
    }
    // The loop ends on a free name, on a lost handler or after the eighth unique name, so the last
    // name bound still has to be tested here.
    return out.Handler() != nullptr && !out.Exists();
}

bool CopyThroughAccessors(FileSystemEntry& source, FileSystemEntry& destination)
{
    FileAccessor reader;
    FileAccessor writer;
    // The destination is opened before the length is looked at, so an empty source still gets its
    // destination file opened for writing.
    if (!reader.Open(source, kFileRead, 0) || !writer.Open(destination, kFileWrite, 0))
        return false;
    uint64_t length = reader.GetFileLength();
    if (length == 0)
        return true;
    // A small file gets a buffer of just its own size. A file of 150000 bytes uses the full 65536
    // and takes reads of 65536, 65536 and 18928 bytes when each read fills what it can.
    size_t chunk = length < kCopyChunkSize ? static_cast<size_t>(length) : kCopyChunkSize;
    void* buffer = ORVEL_MALLOC(kMemTempAlloc, chunk);
    if (buffer == nullptr)
        return false;
    bool copied = true;
    uint64_t total = 0;
    while (copied && total < length)
    {
        uint64_t read = 0;
        uint64_t written = 0;
        // A read of zero bytes counts as a failure; without that test a source that shrank during
        // the copy would keep the loop running, as total could no longer reach length.
        copied = reader.Read(chunk, buffer, &read) && read != 0 && writer.Write(read, buffer, &written);
        total += written;
    }
    ORVEL_FREE(kMemTempAlloc, buffer);
    // The copy succeeds only if closing the writer does too.
    return copied && writer.Close();
}

bool CopyDirectory(FileSystemEntry& source, FileSystemEntry& destination)
{
    // The result is not checked, so a directory that is already there, as when a rollback copies
    // into a partly deleted source, does not stop the copy.
    destination.Handler()->CreateDirectory(destination);
    dynamic_array<FileEntryInfo> contents;
    uint64_t reserved = 0;
    if (!source.Handler()->Enumerate(source, contents, false, &reserved, 0))
        return false;
    for (const FileEntryInfo& info : contents)
    {
        if (info.isSymLink)
        {
            source.SetStatus(kFileStatusNotSupported);
            return false;
        }
        FileSystemEntry child(info.path);
        String target = FilePathText::Join(destination.Path(), child.FileName());
        FileSystemEntry childDestination(target.c_str());
        // Children are copied with kCopyMoveReplace whatever flags the caller gave, so an entry
        // already in the destination is deleted and copied anew. The first child that fails ends
        // the whole copy and leaves the earlier ones in place; MoveByCopying clears them.
        if (!CopyFileOrDirectory(child, childDestination, kCopyMoveReplace))
            return false;
    }
    return true;
}

void CleanupCopiedDestination(FileSystemEntry& source, FileSystemEntry& destination, bool recursive)
{
    if (destination.Exists() && !destination.Delete(recursive))
        LogErrorFormat("Unable to cleanup copied data after failed file move operation from '%s' to '%s'.",
                       source.Path(), destination.Path());
}
} // namespace

bool CopyFileOrDirectory(FileSystemEntry& source, FileSystemEntry& destination, int flags)
{
    FileSystemHandler* sourceHandler = source.Handler();
    FileSystemHandler* destinationHandler = destination.Handler();
    if (sourceHandler == nullptr || destinationHandler == nullptr)
        return false;
    // This must come before the replace step: deleting the destination when both entries name the
    // same file would delete the source.
    if (SameHandlers(source, destination) && sourceHandler->Exists(source) &&
        sourceHandler->IsSameFile(source, destination))
        return true;
    if (flags & kCopyMoveReplace)
        destinationHandler->Delete(destination, true);
    // Directories are handled before the skip flag is looked at, so an existing destination
    // directory is still entered and filled rather than counted as copied.
    if (sourceHandler->IsDirectory(source))
        return CopyDirectory(source, destination);
    if ((flags & kCopySkipExistingFiles) && destinationHandler->Exists(destination))
        return true;
    if (SameHandlers(source, destination))
        return sourceHandler->Copy(source, destination);
    return CopyThroughAccessors(source, destination);
}

// Copies first and deletes the source only afterwards, so a complete set of the data exists at
// each step. A single file needs one delete, while a directory can fail halfway through its delete
// and therefore gets the rename and rollback below.
bool MoveByCopying(FileSystemEntry& source, FileSystemEntry& destination, int flags)
{
    if (!CopyFileOrDirectory(source, destination, flags))
    {
        CleanupCopiedDestination(source, destination, true);
        return false;
    }
    FileSystemHandler* sourceHandler = source.Handler();
    if (sourceHandler == nullptr || !sourceHandler->IsDirectory(source))
    {
        if (source.Delete(false))
            return true;
        // The source could not be deleted, so the copy is removed to leave one file again; the
        // move has failed either way, and only a copy that stays behind is logged.
        if (destination.Delete(false))
            return false;
        LogErrorFormat("Unable to cleanup copied data after failed file move operation from '%s' to '%s'.",
                       source.Path(), destination.Path());
        return false;
    }

    // Rename the source out of the way first so that a failed delete can be
    // rolled back from the complete copy.
    FileSystemEntry temporary;
    bool haveName = BindFreeSiblingName(source, "tmp", temporary);
    if (!haveName || !SameHandlers(temporary, source))
    {
        source.SetStatus(kFileStatusDifferentDevice);
        // Without a usable temporary name the source is deleted where it stands. Assigning the
        // entry copies its path and handlers but not this status.
        temporary = source;
    }
    else if (!sourceHandler->Move(source, temporary))
    {
        FileStatus status = source.Status();
        // Only these two statuses mean that the rename cannot be done here and the delete may go
        // ahead in place. Any other one ends the move with the source untouched and the copy
        // removed.
        if (status != kFileStatusDifferentDevice && status != kFileStatusNotSupported)
        {
            CleanupCopiedDestination(source, destination, true);
            return false;
        }
        temporary = source;
    }
    if (temporary.Delete(true))
        return true;
    source.SetStatus(temporary.Status());
    // After a rename the source name is free and the whole tree is copied back; after a delete in
    // place the copy fills up what is left. If this fails, the destination is kept, because it is
    // the complete copy that the message points to.
    if (!CopyFileOrDirectory(destination, source, kCopySkipExistingFiles))
    {
        LogErrorFormat(
            "Error while rolling data back after failed file move operation from '%s' to '%s'. Backup "
            "is located at '%s'",
            source.Path(), destination.Path(), destination.Path());
        return false;
    }
    // The source is whole again: clear the copy so that a backed-up
    // destination can be put back under its name.
    CleanupCopiedDestination(source, destination, true);
    return false;
}

bool MoveFileOrDirectory(FileSystemEntry& source, FileSystemEntry& destination, int flags)
{
    if (source.Handler() != nullptr && SameHandlers(source, destination))
    {
        if (source.Handler()->Move(source, destination))
            return true;
        // Copying is tried only when the handler says that a rename is impossible; other failures
        // go to the caller with the handler's status.
        if (source.Status() != kFileStatusDifferentDevice && source.Status() != kFileStatusNotSupported)
            return false;
    }
    else
        source.SetStatus(kFileStatusDifferentDevice);

    // The mask looks at the replace and backup bits together: flags 2 and 6 ask for a backup,
    // while 3 does not, since replacing wins.
    bool backup = (flags & 3) == kMoveKeepBackup && destination.Handler() != nullptr && destination.Exists();
    FileSystemEntry backupEntry;
    if (backup)
    {
        if (!BindFreeSiblingName(destination, "bak", backupEntry))
        {
            destination.SetStatus(kFileStatusOtherFailure);
            return false;
        }
        if (!SameHandlers(backupEntry, destination))
        {
            destination.SetStatus(kFileStatusDifferentDevice);
            return false;
        }
        if (!destination.Handler()->Move(destination, backupEntry))
            return false;
        backupEntry.SetFileFlags(11, 3);
    }

    if (MoveByCopying(source, destination, flags))
    {
        // A backup that cannot be deleted is only logged, because the data has already arrived and
        // the move counts as done.
        if (backup && !backupEntry.Delete(true))
            LogErrorFormat("Unable to delete backup after file move operation from '%s' to '%s'.",
                           source.Path(), destination.Path());
        return true;
    }
    if (backup)
    {
        bool restored = false;
        // The backup goes back by a rename alone, which needs both names to be on the same
        // handlers; if it fails, the log tells where the old destination is.
        if (!SameHandlers(backupEntry, destination))
            backupEntry.SetStatus(kFileStatusDifferentDevice);
        else
            restored = backupEntry.Handler()->Move(backupEntry, destination);
        if (!restored)
            LogErrorFormat(
                "Error while rolling data back after failed file move operation from '%s' to '%s'. "
                "Backup is located at '%s'",
                source.Path(), destination.Path(), backupEntry.Path());
    }
    return false;
}
