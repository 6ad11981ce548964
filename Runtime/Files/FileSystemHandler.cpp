/*
 * Supplies the fallback answers for the optional path operations, so a concrete handler overrides
 * just the ones it can perform. Most fallbacks refuse at once, and many of them record that the
 * operation is not supported in the entry they were given. Two do their work through the handler's
 * own pure operations instead: deleting with recursion goes to Delete, and the same-file test goes
 * to ToAbsolute.
 */
#include "Runtime/Files/FileSystemHandler.h"

#include "Runtime/Files/FileSystemEntry.h"

bool FileSystemHandler::GetParent(const char*, String&)
{
    return false;
}

const char* FileSystemHandler::FindFileName(const char*)
{
    // Null means "no answer": HandlerChain::FindFileName then asks its next handler.
    return nullptr;
}

bool FileSystemHandler::ReservedQuery(FileSystemEntry& entry)
{
    entry.SetStatus(kFileStatusNotSupported);
    return false;
}

bool FileSystemHandler::IsSymLink(FileSystemEntry& entry)
{
    entry.SetStatus(kFileStatusNotSupported);
    return false;
}

FileTime FileSystemHandler::GetLastModified(FileSystemEntry& entry)
{
    entry.SetStatus(kFileStatusNotSupported);
    return FileTime();
}

bool FileSystemHandler::IsLocked(FileSystemEntry& entry)
{
    entry.SetStatus(kFileStatusNotSupported);
    return false;
}

bool FileSystemHandler::ReservedUpdate(FileSystemEntry&, int32_t)
{
    return false;
}

bool FileSystemHandler::SetFileFlags(FileSystemEntry&, uint32_t, uint32_t)
{
    // The entry's status stays as it was, so after this false it may still describe an earlier
    // operation.
    return false;
}

bool FileSystemHandler::CreateFile(FileSystemEntry&)
{
    return false;
}

bool FileSystemHandler::DeleteRecursive(FileSystemEntry& entry)
{
    // The outcome is dropped here; a caller that needs it calls Delete with recursive set.
    Delete(entry, true);
    return true;
}

bool FileSystemHandler::ReadSymLink(FileSystemEntry& entry, FileSystemEntry&)
{
    entry.SetStatus(kFileStatusNotSupported);
    return false;
}

bool FileSystemHandler::Copy(FileSystemEntry& source, FileSystemEntry&)
{
    source.SetStatus(kFileStatusNotSupported);
    return false;
}

bool FileSystemHandler::Move(FileSystemEntry& source, FileSystemEntry&)
{
    source.SetStatus(kFileStatusNotSupported);
    return false;
}

Hash128 FileSystemHandler::GetHash(FileSystemEntry&)
{
    return Hash128();
}

bool FileSystemHandler::CheckAccess(FileSystemEntry& entry, uint32_t)
{
    entry.SetStatus(kFileStatusNotSupported);
    return false;
}

bool FileSystemHandler::ReservedAction(FileSystemEntry& entry)
{
    entry.SetStatus(kFileStatusNotSupported);
    return false;
}

bool FileSystemHandler::IsSameFile(FileSystemEntry& a, FileSystemEntry& b)
{
    // Two links to one file have different paths and so count as different files here.
    // LocalFileSystemPosix overrides this to compare the files themselves.
    return ToAbsolute(a.Path()) == ToAbsolute(b.Path());
}
