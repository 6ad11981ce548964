/*
 * Lets an in-memory or archive file be driven through the same entry operations as a file on disk.
 * An adapter object sits in the entry as its accessor and passes each transfer on to the IFile it
 * was built with. The adapter lives on the heap and ends itself in Close, so an entry made here
 * must be closed once to release it.
 */
#include "Runtime/Files/IFileAdapter.h"

#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Files/FileAccessorHandler.h"
#include "Runtime/Files/IFile.h"

namespace
{
class IFileAdapter : public FileAccessorHandler
{
public:
    IFileAdapter(int32_t label, IFile* file, bool owns) : m_Label(label), m_File(file), m_Owns(owns) {}

    bool Open(FileSystemEntry& entry, int32_t, int32_t) override
    {
        // The transfers below use m_File and do not read this pointer back.
        entry.SetData(m_File);
        return true;
    }
    bool ReadAt(FileSystemEntry&, uint64_t position, uint64_t size, void* buffer, uint64_t* outCount) override
    {
        return m_File->ReadAt(position, size, buffer, outCount);
    }
    bool Read(FileSystemEntry&, uint64_t size, void* buffer, uint64_t* outCount) override
    {
        return m_File->Read(size, buffer, outCount);
    }
    bool WriteAt(FileSystemEntry&, uint64_t position, uint64_t size, const void* buffer,
                 uint64_t* outCount) override
    {
        return m_File->WriteAt(position, size, buffer, outCount);
    }
    bool Write(FileSystemEntry&, uint64_t size, const void* buffer, uint64_t* outCount) override
    {
        return m_File->Write(size, buffer, outCount);
    }
    bool Seek(FileSystemEntry&, int64_t offset, int32_t origin) override
    {
        return m_File->Seek(offset, origin);
    }
    uint64_t GetPosition(FileSystemEntry&) override { return m_File->GetPosition(); }
    bool SetFileLength(FileSystemEntry&, uint64_t length) override { return m_File->SetFileLength(length); }
    uint64_t GetFileLength(FileSystemEntry&) override { return m_File->GetFileLength(); }

    bool Close(FileSystemEntry& entry) override
    {
        bool closed = true;
        if (m_Owns)
        {
            // The file is closed before it is destroyed, and the result is kept in a local because
            // the adapter is gone by the time it is returned.
            closed = m_File->Close();
            OrvelDelete(m_File, m_Label);
        }
        // Clearing the accessor keeps this entry from reaching the adapter after its deletion
        // below.
        entry.SetHandlers(entry.Handler(), nullptr);
        entry.SetData(nullptr);
        // Must stay the last use of the object: no member may be touched after it.
        OrvelDelete(this, m_Label);
        return closed;
    }

private:
    // Frees the adapter, and the file too when m_Owns is set, so an owned file must have been
    // allocated under the same label.
    int32_t m_Label;
    IFile* m_File;
    bool m_Owns;
};
} // namespace

FileSystemEntry CreateIFileAdapterEntry(int32_t label, IFile* file, bool owns)
{
    FileSystemEntry entry;
    // The label is given twice: once for the allocation and once for the adapter to keep for its
    // own release.
    entry.SetHandlers(nullptr, OrvelNew<IFileAdapter>(label, label, file, owns));
    return entry;
}
