/*
 * Forwards each path operation to a list of handlers, walking from the last one pushed to the
 * first. Actions run through FirstSuccess, which stops at the first true; most queries pick one
 * handler with FirstExisting and take its answer as final. The chain binds entries to itself on
 * Attach, and a successful Open rebinds them to the handler that opened the file. The read, write
 * and seek methods here therefore just refuse, since they are reached by entries that were not
 * opened.
 */
#include "Runtime/Files/HandlerChain.h"

#include "Runtime/Files/FileSystemEntry.h"

HandlerChain::HandlerChain() : m_Handlers(kMemFile)
{
}

void HandlerChain::Push(FileSystemHandler* handler)
{
    if (handler != nullptr)
        m_Handlers.push_back(handler);
}

template <typename Call> bool HandlerChain::FirstSuccess(Call call)
{
    // The index is tested before it is lowered: three handlers are asked as 2, 1, 0, and an empty
    // list makes no call and answers false.
    for (size_t i = m_Handlers.size(); i-- > 0;)
        if (call(*m_Handlers[i]))
            return true;
    return false;
}

// Asks by Exists alone and leaves the choice to the caller; the entry is passed on as it is, not
// bound to the handler found.
FileSystemHandler* HandlerChain::FirstExisting(FileSystemEntry& entry)
{
    for (size_t i = m_Handlers.size(); i-- > 0;)
        if (m_Handlers[i]->Exists(entry))
            return m_Handlers[i];
    return nullptr;
}

bool HandlerChain::Open(FileSystemEntry& entry, int32_t mode, int32_t flags)
{
    // A handler that fails may have bound the entry to itself with its
    // status; the next one overwrites both, so the last failure is reported.
    return FirstSuccess([&](FileSystemHandler& h) { return h.Open(entry, mode, flags); });
}

bool HandlerChain::ReadAt(FileSystemEntry&, uint64_t, uint64_t, void*, uint64_t*)
{
    // The count behind outCount is not written, so callers must look at the result before using
    // it.
    return false;
}

bool HandlerChain::Read(FileSystemEntry&, uint64_t, void*, uint64_t*)
{
    return false;
}

bool HandlerChain::WriteAt(FileSystemEntry&, uint64_t, uint64_t, const void*, uint64_t*)
{
    return false;
}

bool HandlerChain::Write(FileSystemEntry&, uint64_t, const void*, uint64_t*)
{
    return false;
}

bool HandlerChain::Close(FileSystemEntry&)
{
    // The chain holds no open file of its own, so there is nothing that could fail to close.
    return true;
}

bool HandlerChain::Seek(FileSystemEntry&, int64_t, int32_t)
{
    return false;
}

uint64_t HandlerChain::GetPosition(FileSystemEntry&)
{
    return 0;
}

bool HandlerChain::SetFileLength(FileSystemEntry&, uint64_t)
{
    return false;
}

uint64_t HandlerChain::GetFileLength(FileSystemEntry& entry)
{
    FileSystemHandler* handler = FirstExisting(entry);
    // 0 stands both for an empty file and for a path that no handler has.
    return handler != nullptr ? handler->GetFileLength(entry) : 0;
}

bool HandlerChain::HandlesPath(const char* path)
{
    return FirstSuccess([&](FileSystemHandler& h) { return h.HandlesPath(path); });
}

String HandlerChain::ToAbsolute(const char* path)
{
    for (size_t i = m_Handlers.size(); i-- > 0;)
    {
        String absolute = m_Handlers[i]->ToAbsolute(path);
        // A handler that returns the path unchanged counts as having no answer. An absolute path
        // is thus offered to all handlers in turn and comes back as given.
        if (absolute != path)
            return absolute;
    }
    return String(path);
}

bool HandlerChain::IsAbsolute(const char* path)
{
    return FirstSuccess([&](FileSystemHandler& h) { return h.IsAbsolute(path); });
}

void HandlerChain::Attach(FileSystemEntry& entry)
{
    // The chain is also the accessor until Open replaces both pointers, so opening an attached
    // entry arrives at HandlerChain::Open.
    entry.SetHandlers(this, this);
}

void HandlerChain::Detach(FileSystemEntry&)
{
}

const char* HandlerChain::GetName()
{
    return "Chain";
}

bool HandlerChain::GetParent(const char* path, String& outParent)
{
    return FirstSuccess([&](FileSystemHandler& h) { return h.GetParent(path, outParent); });
}

const char* HandlerChain::FindFileName(const char* path)
{
    for (size_t i = m_Handlers.size(); i-- > 0;)
        if (const char* name = m_Handlers[i]->FindFileName(path))
            return name;
    return nullptr;
}

bool HandlerChain::IsDirectory(FileSystemEntry& entry)
{
    FileSystemHandler* handler = FirstExisting(entry);
    // A false from the handler found is not passed on: if the newest has a file "x" and an older
    // one a folder "x", the answer is false.
    return handler != nullptr && handler->IsDirectory(entry);
}

bool HandlerChain::ReservedQuery(FileSystemEntry& entry)
{
    FileSystemHandler* handler = FirstExisting(entry);
    return handler != nullptr && handler->ReservedQuery(entry);
}

bool HandlerChain::IsSymLink(FileSystemEntry& entry)
{
    FileSystemHandler* handler = FirstExisting(entry);
    return handler != nullptr && handler->IsSymLink(entry);
}

FileTime HandlerChain::GetLastModified(FileSystemEntry& entry)
{
    FileSystemHandler* handler = FirstExisting(entry);
    return handler != nullptr ? handler->GetLastModified(entry) : FileTime();
}

bool HandlerChain::IsLocked(FileSystemEntry& entry)
{
    // Does not go through FirstExisting: a handler that reports no lock does not end the search,
    // and one that reports a lock does.
    return FirstSuccess([&](FileSystemHandler& h) { return h.IsLocked(entry); });
}

bool HandlerChain::ReservedUpdate(FileSystemEntry& entry, int32_t value)
{
    return FirstSuccess([&](FileSystemHandler& h) { return h.ReservedUpdate(entry, value); });
}

bool HandlerChain::SetFileFlags(FileSystemEntry& entry, uint32_t mask, uint32_t value)
{
    return FirstSuccess([&](FileSystemHandler& h) { return h.SetFileFlags(entry, mask, value); });
}

bool HandlerChain::CreateFile(FileSystemEntry& entry)
{
    // The base class's CreateFile answers false, so handlers that cannot create are passed over.
    return FirstSuccess([&](FileSystemHandler& h) { return h.CreateFile(entry); });
}

bool HandlerChain::CreateDirectory(FileSystemEntry& entry)
{
    return FirstSuccess([&](FileSystemHandler& h) { return h.CreateDirectory(entry); });
}

bool HandlerChain::Delete(FileSystemEntry& entry, bool recursive)
{
    // Stops after the first handler that deletes. If an older handler has the same path, the entry
    // still exists afterwards, now served by that one.
    return FirstSuccess([&](FileSystemHandler& h) { return h.Delete(entry, recursive); });
}

bool HandlerChain::DeleteRecursive(FileSystemEntry& entry)
{
    // Unlike the base version, this returns what Delete answered.
    return Delete(entry, true);
}

bool HandlerChain::ReadSymLink(FileSystemEntry& entry, FileSystemEntry& outEntry)
{
    return FirstSuccess([&](FileSystemHandler& h) { return h.ReadSymLink(entry, outEntry); });
}

bool HandlerChain::Lock(FileSystemEntry& entry, int32_t operation)
{
    return FirstSuccess([&](FileSystemHandler& h) { return h.Lock(entry, operation); });
}

bool HandlerChain::Copy(FileSystemEntry& source, FileSystemEntry& destination)
{
    return FirstSuccess([&](FileSystemHandler& h) { return h.Copy(source, destination); });
}

bool HandlerChain::Move(FileSystemEntry& source, FileSystemEntry& destination)
{
    return FirstSuccess([&](FileSystemHandler& h) { return h.Move(source, destination); });
}

Hash128 HandlerChain::GetHash(FileSystemEntry& entry)
{
    for (size_t i = m_Handlers.size(); i-- > 0;)
    {
        Hash128 hash = m_Handlers[i]->GetHash(entry);
        // An all-zero hash is the base class's "no hash" value and sends the question on to the
        // next handler.
        if (hash != Hash128())
            return hash;
    }
    return Hash128();
}

bool HandlerChain::CheckAccess(FileSystemEntry& entry, uint32_t mode)
{
    return FirstSuccess([&](FileSystemHandler& h) { return h.CheckAccess(entry, mode); });
}

bool HandlerChain::Enumerate(FileSystemEntry& entry, dynamic_array<FileEntryInfo>& outList, bool recursive,
                             uint64_t* reserved, uint32_t filterFlags)
{
    for (size_t i = m_Handlers.size(); i-- > 0;)
        m_Handlers[i]->Enumerate(entry, outList, recursive, reserved, filterFlags);
    return false;
}

bool HandlerChain::ReservedAction(FileSystemEntry&)
{
    return false;
}

bool HandlerChain::Exists(FileSystemEntry& entry)
{
    return FirstSuccess([&](FileSystemHandler& h) { return h.Exists(entry); });
}
