#pragma once

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Threads/Semaphore.h"
#include "Runtime/Core/Threads/Thread.h"
#include "Runtime/Files/Archive/ArchiveDiskFile.h"
#include "Runtime/Files/Archive/ArchiveStorageFormat.h"

#include <atomic>

class ArchiveStorageConverter;
class ArchiveStorageCreator;
class ArchiveStorageReader;
class RingBufferMemoryFileData;
class ConverterInputSource;

// Told when the arriving archive can be read; returning false aborts the
// conversion. In threaded mode the calls come from the worker thread.
class IArchiveStorageConverterListener
{
public:
    virtual ~IArchiveStorageConverterListener() = default;
    // The reader has opened on the arrived metadata; the usual place to call BeginOutput.
    virtual bool OnReaderReady(ArchiveStorageConverter& converter, ArchiveStorageReader& reader) = 0;
    virtual bool OnDirectoryReady(ArchiveStorageConverter& converter, ArchiveStorageReader& reader) = 0;
};

// Converts an archive ("OrvelFS", "OrvelWeb" or "OrvelRaw") that arrives as a
// byte stream into a file while the rest is still arriving: copied unchanged
// when its blocks suit the target coding, otherwise decoded and re-coded
// through an ArchiveStorageCreator. Only blocks that have fully arrived are
// decoded, and the result does not depend on how the stream is cut into
// pieces. The output is written under a temporary name and renamed into
// place by Complete. Threaded, a worker converts while the caller feeds.
class ArchiveStorageConverter
{
public:
    ArchiveStorageConverter(IArchiveStorageConverterListener* listener, bool threaded);
    ~ArchiveStorageConverter();
    ArchiveStorageConverter(const ArchiveStorageConverter&) = delete;
    ArchiveStorageConverter& operator=(const ArchiveStorageConverter&) = delete;

    // -1 on failure; otherwise 0 (threaded), or unthreaded the result of the
    // step run at once: 0 all work so far done, 1 more input needed.
    int32_t FeedData(const void* bytes, uint64_t count);
    // Chooses the output once the reader is ready; false when one exists already.
    bool BeginOutput(const char* path, uint32_t compression, uint32_t blockSize);
    // Declares the end of the stream, finishes the output and gives the
    // CRC-32 of the re-coded data (0 for an unchanged copy).
    bool Complete(uint32_t& crc);

    float GetProgress() const;
    // Null until the reader's directory is ready.
    const dynamic_array<ArchiveNode>* GetDirectory() const;
    uint64_t GetArchiveTotalSize() const;
    uint64_t GetEstimatedOutputSize() const;
    void SetPriority(int32_t priority) { m_Thread.SetPriority(priority); }
    // True when the output is an unchanged copy of the input.
    bool IsCopying() const { return m_Copying; }

private:
    static void* WorkerEntry(void* converter);
    int32_t Step();
    int32_t OpenReader();
    int32_t CopyStep();
    int32_t RecodeStep();
    void ReleaseInput(uint64_t position);

    IArchiveStorageConverterListener* m_Listener;
    RingBufferMemoryFileData* m_Input;
    ConverterInputSource* m_Source;
    uint64_t m_Consumed = 0;
    std::atomic<ArchiveStorageReader*> m_Reader{nullptr};
    uint64_t m_MetadataEnd = 0;
    std::atomic<uint64_t> m_Next{0};
    std::atomic<uint64_t> m_End{0};
    std::atomic<bool> m_ReaderReady{false};
    bool m_DirectoryAnnounced = false;
    ArchiveDiskFile m_Copy;
    bool m_Copying = false;
    ArchiveStorageCreator* m_Creator = nullptr;
    String m_OutputPath;
    String m_PartialPath;
    dynamic_array<uint8_t> m_Buffer;
    uint32_t m_BlockSize = 0;
    Thread m_Thread;
    Semaphore m_Dispatch;
    std::atomic<bool> m_InputComplete{false};
    bool m_Threaded;
    std::atomic<bool> m_Failed{false};
    std::atomic<uint64_t> m_BytesReceived{0};
};
