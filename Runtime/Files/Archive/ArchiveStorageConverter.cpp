#include "Runtime/Files/Archive/ArchiveStorageConverter.h"

#include "Runtime/Core/Logging/LogString.h"
#include "Runtime/Core/Utilities/Format.h"
#include "Runtime/Files/Archive/ArchiveStorageCreator.h"
#include "Runtime/Files/Archive/ArchiveStorageReader.h"
#include "Runtime/Files/Compression/Compressor.h"
#include "Runtime/Files/RingBufferMemoryFileData.h"

#include <algorithm>

namespace
{
constexpr uint64_t kInputBlockSize = 0x10000;
constexpr uint64_t kCopyBufferSize = 0x8000;
constexpr uint64_t kMaxRecodeBuffer = 0x100000;
constexpr uint64_t kMinHeaderBytes = 12;
// The ring holds a little over 7 input blocks before its writer waits; a
// block that must arrive whole before it can be decoded has to fit.
constexpr uint64_t kMaxBlockUnderFlowControl = 4 * kInputBlockSize;

bool CompressionSuits(uint32_t source, uint32_t target)
{
    if (target == kCompressionLz4)
        return source == kCompressionNone || source == kCompressionLz4 || source == kCompressionLz4HC;
    return source == target;
}
} // namespace

// The arriving stream as the reader sees it: its length is final once the
// caller has declared the input complete.
class ConverterInputSource : public ArchiveSource
{
public:
    ConverterInputSource(RingBufferMemoryFileData& data, std::atomic<bool>& complete)
        : m_Data(data), m_Complete(complete)
    {
    }
    bool ReadAt(uint64_t position, uint64_t size, void* buffer, uint64_t& count) override
    {
        count = m_Data.Read(position, size, buffer);
        return true;
    }
    bool GetFinalSize(uint64_t& size) override
    {
        if (!m_Complete.load())
            return false;
        size = m_Data.GetSize();
        return true;
    }

private:
    RingBufferMemoryFileData& m_Data;
    std::atomic<bool>& m_Complete;
};

ArchiveStorageConverter::ArchiveStorageConverter(IArchiveStorageConverterListener* listener, bool threaded)
    : m_Listener(listener), m_Buffer(kMemFile), m_Threaded(threaded)
{
    m_Input = OrvelNew<RingBufferMemoryFileData>(kMemFile, kMemFile, kInputBlockSize);
    m_Source = OrvelNew<ConverterInputSource>(kMemFile, *m_Input, m_InputComplete);
    m_Thread.SetName("ArchiveConvert");
}

ArchiveStorageConverter::~ArchiveStorageConverter()
{
    m_InputComplete = true;
    m_Input->SetFlowControl(false);
    m_Dispatch.Signal();
    m_Thread.WaitForExit(true);
    m_Copy.Close();
    if (!m_PartialPath.empty())
        ArchiveDiskFile::Delete(m_PartialPath.c_str());
    OrvelDelete(m_Creator, kMemFile);
    if (ArchiveStorageReader* reader = m_Reader.load())
        reader->ReleaseWithLabel(kMemFile);
    OrvelDelete(m_Source, kMemFile);
    m_Input->ReleaseWithLabel(kMemFile);
}

int32_t ArchiveStorageConverter::FeedData(const void* bytes, uint64_t count)
{
    if (m_Threaded)
    {
        if (m_Failed.load())
            return -1;
        if (!m_Thread.IsRunning() && !m_Thread.Run(&ArchiveStorageConverter::WorkerEntry, this, 0, -1))
            return -1;
    }
    // Written one ring block at a time, waking the worker after each: a
    // writer held by flow control always has a worker to release it.
    const uint8_t* input = static_cast<const uint8_t*>(bytes);
    for (uint64_t done = 0; done < count;)
    {
        uint64_t piece = std::min(count - done, kInputBlockSize);
        if (m_Input->Write(m_BytesReceived.load(), piece, input + done) != piece)
            return -1;
        m_BytesReceived += piece;
        done += piece;
        if (m_Threaded && !m_InputComplete.load())
            m_Dispatch.Signal();
    }
    return m_Threaded ? 0 : Step();
}

void* ArchiveStorageConverter::WorkerEntry(void* data)
{
    ArchiveStorageConverter* self = static_cast<ArchiveStorageConverter*>(data);
    while (!self->m_Thread.IsQuitSignaled())
    {
        int32_t result = self->Step();
        if (result < 0)
        {
            self->m_Failed = true;
            // A feeding thread must not stay blocked on a worker that is gone.
            self->m_Input->SetFlowControl(false);
            break;
        }
        if (self->m_InputComplete.load())
            break;
        self->m_Dispatch.WaitForSignal();
    }
    return nullptr;
}

int32_t ArchiveStorageConverter::OpenReader()
{
    if (m_MetadataEnd == 0)
    {
        if (m_BytesReceived.load() <= kMinHeaderBytes)
            return 1;
        ArchiveByteCursor cursor(*m_Source, 0);
        ArchiveStorageHeader header;
        ArchiveHeaderInfo info;
        ArchiveReadResult result = ReadArchiveHeader(cursor, header, info);
        if (result != kArchiveReadOk)
            return result;
        if (info.layout == kArchiveLayoutArchive)
        {
            ORVEL_LOG_ERROR("Unable to convert an 'OrvelArchive' archive from a stream");
            return -1;
        }
        if (info.layout != kArchiveLayoutFS)
            m_MetadataEnd = info.headerSize;
        else if ((header.flags & kArchiveBlocksInfoAtEnd) != 0)
            m_MetadataEnd = header.totalSize;
        else
            m_MetadataEnd = info.headerSize + header.compressedBlocksInfoSize;
        if (m_MetadataEnd == 0)
            return 1;
    }
    if (m_BytesReceived.load() < m_MetadataEnd)
        return 1;
    ArchiveStorageReader* reader = OrvelNew<ArchiveStorageReader>(kMemFile);
    int32_t result = reader->Open(*m_Source, "(archive stream)");
    if (result != ArchiveStorageReader::kOpenOk)
    {
        // More data cannot mend a blocks info that was read whole and did not
        // decode: retrying at every piece would only decode the same bytes again.
        if (result == ArchiveStorageReader::kOpenShort && reader->BlocksInfoDoesNotDecode())
            result = -1;
        reader->ReleaseWithLabel(kMemFile);
        return result;
    }
    m_Next = 0;
    m_End = reader->GetTotalUncompressedSize();
    m_Reader = reader;
    m_ReaderReady = true;
    uint64_t largestWholeBlock = 0;
    for (const StorageBlock& block : reader->GetBlocksInfo().blocks)
        if (!block.IsStreamed())
            largestWholeBlock = std::max<uint64_t>(largestWholeBlock, block.compressedSize);
    if (m_Threaded && largestWholeBlock <= kMaxBlockUnderFlowControl)
        m_Input->SetFlowControl(true);
    return m_Listener != nullptr && !m_Listener->OnReaderReady(*this, *reader) ? -1 : 0;
}

int32_t ArchiveStorageConverter::Step()
{
    if (!m_ReaderReady.load())
    {
        if (int32_t result = OpenReader(); result != 0)
            return result;
    }
    ArchiveStorageReader& reader = *m_Reader.load();
    if (reader.IsDirectoryReady() && !m_DirectoryAnnounced)
    {
        m_DirectoryAnnounced = true;
        if (m_Listener != nullptr && !m_Listener->OnDirectoryReady(*this, reader))
            return -1;
    }
    if (m_Copy.IsOpen())
        return CopyStep();
    if (m_Creator != nullptr)
        return RecodeStep();
    return -1;
}

void ArchiveStorageConverter::ReleaseInput(uint64_t position)
{
    m_Consumed = std::max(m_Consumed, position);
    m_Input->ReleaseBefore(m_Consumed);
}

int32_t ArchiveStorageConverter::CopyStep()
{
    while (m_Next.load() < m_End.load())
    {
        uint64_t want = std::min<uint64_t>(kCopyBufferSize, m_End.load() - m_Next.load());
        uint64_t count = m_Input->Read(m_Next.load(), want, m_Buffer.data());
        if (count == 0)
        {
            // A source that does not state its size ends with the stream.
            if (m_InputComplete.load() && m_End.load() == UINT64_MAX)
            {
                m_End = m_Next.load();
                break;
            }
            return 1;
        }
        if (!m_Copy.Write(m_Buffer.data(), count))
            return -1;
        m_Next += count;
        ReleaseInput(m_Next.load());
    }
    return 0;
}

int32_t ArchiveStorageConverter::RecodeStep()
{
    ArchiveStorageReader& reader = *m_Reader.load();
    while (m_Next.load() < m_End.load())
    {
        // A block decoded in one piece waits until all of it has arrived.
        if (reader.GetSourceEndOfWholeBlock(m_Next.load()) > m_BytesReceived.load())
            return 1;
        uint64_t want = std::min<uint64_t>(m_Buffer.size(), m_End.load() - m_Next.load());
        uint64_t count = 0;
        if (!reader.Read(m_Next.load(), want, m_Buffer.data(), count))
        {
            ORVEL_LOG_ERROR(
                Format("Unable to decode the archive stream converted to '%s'", m_OutputPath.c_str())
                    .c_str());
            return -1;
        }
        if (count == 0)
            return 1;
        if (!m_Creator->AddData(m_Buffer.data(), count))
            return -1;
        m_Next += count;
        // Input before the block still being decoded is no longer needed.
        ReleaseInput(reader.GetSourcePositionNeeded(m_Next.load()));
    }
    return 0;
}

bool ArchiveStorageConverter::BeginOutput(const char* path, uint32_t compression, uint32_t blockSize)
{
    ArchiveStorageReader* reader = m_Reader.load();
    if (m_Copy.IsOpen() || m_Creator != nullptr || reader == nullptr)
        return false;
    bool recode = false;
    for (const StorageBlock& block : reader->GetBlocksInfo().blocks)
        if ((block.IsStreamed() && block.GetCompression() != kCompressionNone) ||
            !CompressionSuits(block.GetCompression(), compression))
            recode = true;
    m_OutputPath = path;
    if (recode)
    {
        m_Creator = OrvelNew<ArchiveStorageCreator>(kMemFile);
        bool streamedStore = compression == kCompressionNone;
        bool ok =
            m_Creator->Create(path, false) &&
            m_Creator->BeginBlock(streamedStore, compression, 1, streamedStore ? 0xFFFFFFFFu : blockSize);
        if (!ok)
        {
            OrvelDelete(m_Creator, kMemFile);
            m_Creator = nullptr;
            return false;
        }
        m_Buffer.resize_uninitialized(
            std::min<uint64_t>(streamedStore ? kMaxRecodeBuffer : blockSize, kMaxRecodeBuffer));
        return true;
    }
    m_PartialPath = m_OutputPath;
    m_PartialPath += ".part";
    if (!m_Copy.Open(m_PartialPath.c_str(), ArchiveDiskFile::kWrite))
    {
        ORVEL_LOG_ERROR(
            Format("Unable to open archive file for writing: '%s'", m_PartialPath.c_str()).c_str());
        m_PartialPath.clear();
        return false;
    }
    m_Copying = true;
    uint64_t total = reader->GetHeader().totalSize;
    m_End = total != 0 ? total : UINT64_MAX;
    m_Buffer.resize_uninitialized(kCopyBufferSize);
    return true;
}

bool ArchiveStorageConverter::Complete(uint32_t& crc)
{
    crc = 0;
    m_InputComplete = true;
    m_Dispatch.Signal();
    m_Thread.WaitForExit(true);
    if (m_Failed.load())
        return false;
    if (int32_t result = Step(); result != 0)
    {
        if (result > 0)
            ORVEL_LOG_ERROR(Format("The archive stream for '%s' ended before the archive was complete",
                                   m_OutputPath.c_str())
                                .c_str());
        return false;
    }
    if (m_Copy.IsOpen())
    {
        if (!m_Copy.Close())
        {
            ORVEL_LOG_ERROR("Failed to close archive file after conversion");
            return false;
        }
        if (!ArchiveDiskFile::Rename(m_PartialPath.c_str(), m_OutputPath.c_str()))
        {
            ORVEL_LOG_ERROR(Format("Unable to move archive file '%s' into place at '%s'",
                                   m_PartialPath.c_str(), m_OutputPath.c_str())
                                .c_str());
            return false;
        }
        m_PartialPath.clear();
        return true;
    }
    if (m_Creator == nullptr)
        return true;
    ArchiveStorageReader& reader = *m_Reader.load();
    if (!reader.IsDirectoryReady())
        return false;
    for (const ArchiveNode& node : reader.GetDirectory())
        if (!m_Creator->AddNode(node.path.c_str(), node.flags, node.offset, node.size))
            return false;
    return m_Creator->Finalize(crc);
}

float ArchiveStorageConverter::GetProgress() const
{
    uint64_t end = m_End.load();
    if (!m_ReaderReady.load() || end == 0 || end == UINT64_MAX)
        return 0.0f;
    return static_cast<float>(static_cast<double>(m_Next.load()) / static_cast<double>(end));
}

const dynamic_array<ArchiveNode>* ArchiveStorageConverter::GetDirectory() const
{
    ArchiveStorageReader* reader = m_Reader.load();
    return reader != nullptr && reader->IsDirectoryReady() ? &reader->GetDirectory() : nullptr;
}

uint64_t ArchiveStorageConverter::GetArchiveTotalSize() const
{
    ArchiveStorageReader* reader = m_Reader.load();
    return reader != nullptr ? reader->GetHeader().totalSize : 0;
}

uint64_t ArchiveStorageConverter::GetEstimatedOutputSize() const
{
    ArchiveStorageReader* reader = m_Reader.load();
    if (reader == nullptr)
        return 0;
    const ArchiveStorageHeader& header = reader->GetHeader();
    uint64_t directory =
        reader->IsDirectoryReady() ? GetArchiveBlocksInfoSize(0, &reader->GetDirectory()) : 0;
    uint64_t end = m_End.load() == UINT64_MAX ? 0 : m_End.load();
    return end + header.GetSize() + header.uncompressedBlocksInfoSize + directory;
}
