#include "Runtime/Files/Archive/ArchiveStorageCreator.h"

#include "Runtime/Core/Logging/LogString.h"
#include "Runtime/Core/Services/CRC32.h"
#include "Runtime/Core/Utilities/Format.h"
#include "Runtime/Files/Archive/ArchiveStorageReader.h"
#include "Runtime/Files/Compression/Compressor.h"

#include <algorithm>

namespace
{
constexpr uint64_t kStreamOutputSize = 0x20000;
constexpr uint64_t kCopyPieceSize = 0x8000;
constexpr uint64_t kMaxBlockSize = 0xFFFFFFFFu;
constexpr uint32_t kLegacyStreamVersion = 3;

void LogCreatorError(const char* format, const String& path)
{
    ORVEL_LOG_ERROR(Format(format, path.c_str()).c_str());
}
} // namespace

ArchiveStorageCreator::ArchiveStorageCreator()
    : m_Directory(kMemFile), m_Pending(kMemFile), m_Output(kMemFile)
{
    m_BlocksInfo.blocks.set_memory_label(kMemFile);
}

ArchiveStorageCreator::~ArchiveStorageCreator()
{
    if (m_Compressor != nullptr)
    {
        m_Compressor->EndStream(m_StreamState);
        DestroyCompressor(m_Compressor, kMemFile);
    }
    m_File.Close();
    if (m_Created && !m_Finalized)
    {
        ArchiveDiskFile::Delete(m_TemporaryPath.c_str());
        ArchiveDiskFile::Delete(m_PartialPath.c_str());
    }
}

bool ArchiveStorageCreator::Create(const char* path, bool blocksInfoAtStart)
{
    m_Path = path;
    m_TemporaryPath = m_Path;
    m_TemporaryPath += ".tmp";
    m_PartialPath = m_Path;
    m_PartialPath += ".part";
    m_NodeNames.clear();
    m_BlocksInfo.blocks.clear();
    m_Directory.clear();
    m_TotalCompressed = 0;
    m_TotalUncompressed = 0;
    m_Crc = CRC32Begin();
    m_Finalized = false;
    m_BlocksInfoAtStart = blocksInfoAtStart || m_Layout != kArchiveLayoutFS;
    m_Header = ArchiveStorageHeader();
    m_Header.flags = m_BlocksInfoAtStart ? 0 : kArchiveBlocksInfoAtEnd;
    const String& target = m_BlocksInfoAtStart ? m_TemporaryPath : m_PartialPath;
    if (!m_File.Open(target.c_str(), ArchiveDiskFile::kWrite))
    {
        LogCreatorError("Unable to open archive file for writing: '%s'", target);
        return false;
    }
    m_Created = true;
    return m_BlocksInfoAtStart || ReserveHeader();
}

bool ArchiveStorageCreator::ReserveHeader()
{
    if (!m_File.SetLength(m_Header.GetSize()) || !m_File.Seek(0, ArchiveDiskFile::kEnd))
    {
        LogCreatorError("Unable to reserve header in the archive file: '%s'", m_Path);
        return false;
    }
    return true;
}

bool ArchiveStorageCreator::BeginBlock(bool streamed, uint32_t compression, int32_t level, uint32_t blockSize)
{
    if (m_BlockOpen && !EndBlock())
        return false;
    if (!streamed && (blockSize == 0 || (compression != kCompressionNone &&
                                         blockSize > ArchiveStorageReader::kMaxDecodedBlockSize)))
    {
        ORVEL_LOG_ERROR(
            Format("Invalid block size %u for the archive '%s'", blockSize, m_Path.c_str()).c_str());
        return false;
    }
    if (m_Compressor != nullptr && m_Compressor->GetCompressionType() != compression)
    {
        m_Compressor->EndStream(m_StreamState);
        m_StreamState = nullptr;
        DestroyCompressor(m_Compressor, kMemFile);
        m_Compressor = nullptr;
    }
    m_BlockSize = blockSize;
    m_Level = level;
    if (compression != kCompressionNone && m_Compressor == nullptr)
    {
        bool alone = m_Layout == kArchiveLayoutWeb;
        m_Compressor = m_ToolCompressors || alone ? CreateToolCompressor(compression, kMemFile, alone)
                                                  : CreateCompressor(compression, kMemFile);
        if (m_Compressor == nullptr)
            return false;
    }
    if (streamed && m_Compressor != nullptr && !m_Compressor->BeginStream(m_StreamState, level))
        return false;
    m_Current = StorageBlock();
    m_Current.flags =
        static_cast<uint16_t>((streamed ? kBlockStreamed : 0) | (compression & kBlockCompressionMask));
    m_Pending.clear();
    m_BlockOpen = true;
    return true;
}

bool ArchiveStorageCreator::AddData(const void* bytes, uint64_t count)
{
    if (!m_BlockOpen)
    {
        LogCreatorError("BeginBlock must be called before adding any data to the archive '%s'!", m_Path);
        return false;
    }
    const uint8_t* input = static_cast<const uint8_t*>(bytes);
    if (m_Current.IsStreamed())
        return WriteStreamed(input, count, false);
    while (count > 0)
    {
        if (m_Pending.empty() && count >= m_BlockSize)
        {
            // A whole block's worth is coded straight from the caller's memory.
            if (!WriteChunk(input, m_BlockSize))
                return false;
            input += m_BlockSize;
            count -= m_BlockSize;
            continue;
        }
        uint64_t take = std::min<uint64_t>(count, m_BlockSize - m_Pending.size());
        m_Pending.insert(m_Pending.end(), input, input + take);
        input += take;
        count -= take;
        if (m_Pending.size() == m_BlockSize)
        {
            if (!WriteChunk(m_Pending.data(), m_BlockSize))
                return false;
            m_Pending.clear();
        }
    }
    return true;
}

bool ArchiveStorageCreator::WriteChunk(const uint8_t* bytes, uint32_t size)
{
    m_Crc = CRC32Update(m_Crc, bytes, size);
    const uint8_t* written = bytes;
    uint64_t writtenSize = size;
    if (m_Compressor != nullptr)
    {
        m_Output.resize_uninitialized(size);
        uint64_t produced = size;
        // A block that does not shrink is stored as it is; equal sizes mark it stored.
        if (m_Compressor->Compress(bytes, size, m_Output.data(), produced, m_Level) && produced < size)
        {
            written = m_Output.data();
            writtenSize = produced;
        }
    }
    if (!m_File.Write(written, writtenSize))
    {
        LogCreatorError("Failed to write compressed chunk to the archive '%s'!", m_Path);
        return false;
    }
    m_TotalCompressed += writtenSize;
    m_TotalUncompressed += size;
    m_Current.uncompressedSize = size;
    m_Current.compressedSize = static_cast<uint32_t>(writtenSize);
    AppendCurrentBlock();
    return true;
}

void ArchiveStorageCreator::AppendCurrentBlock()
{
    m_BlocksInfo.blocks.push_back(m_Current);
    m_Current.uncompressedSize = 0;
    m_Current.compressedSize = 0;
}

bool ArchiveStorageCreator::RestartStream()
{
    return m_Compressor == nullptr || m_Compressor->BeginStream(m_StreamState, m_Level);
}

bool ArchiveStorageCreator::WriteStreamed(const uint8_t* bytes, uint64_t count, bool final)
{
    // A block's sizes are 32-bit: data beyond that limit continues in a new
    // block of the same flags.
    while (m_Current.uncompressedSize + count > kMaxBlockSize)
    {
        uint64_t fits = kMaxBlockSize - m_Current.uncompressedSize;
        if (!WriteStreamPiece(bytes, fits, true) || !RestartStream())
            return false;
        bytes += fits;
        count -= fits;
    }
    return WriteStreamPiece(bytes, count, final);
}

bool ArchiveStorageCreator::WriteStreamPiece(const uint8_t* bytes, uint64_t count, bool final)
{
    m_Crc = CRC32Update(m_Crc, bytes, count);
    uint64_t produced = 0;
    if (m_Compressor == nullptr)
    {
        if (!m_File.Write(bytes, count))
        {
            LogCreatorError("Failed to write compressed stream to the archive '%s'!", m_Path);
            return false;
        }
        produced = count;
    }
    else
    {
        m_Output.resize_uninitialized(kStreamOutputSize);
        uint64_t done = 0;
        uint64_t piece = 0;
        do
        {
            uint64_t consumed = count - done;
            piece = kStreamOutputSize;
            if (!m_Compressor->CompressStream(m_StreamState, bytes + done, consumed, m_Output.data(), piece,
                                              final))
            {
                LogCreatorError("Failed to compress stream when creating archive '%s'!", m_Path);
                return false;
            }
            done += consumed;
            if (!m_File.Write(m_Output.data(), piece))
            {
                LogCreatorError("Failed to write compressed stream to the archive '%s'!", m_Path);
                return false;
            }
            produced += piece;
        } while (done < count || (final && piece > 0));
    }
    m_TotalCompressed += produced;
    m_TotalUncompressed += count;
    m_Current.uncompressedSize += static_cast<uint32_t>(count);
    m_Current.compressedSize += static_cast<uint32_t>(produced);
    if (final && m_Current.uncompressedSize != 0)
        AppendCurrentBlock();
    return true;
}

bool ArchiveStorageCreator::EndBlock()
{
    if (!m_BlockOpen)
    {
        LogCreatorError("BeginBlock must be called before adding any data to the archive '%s'!", m_Path);
        return false;
    }
    m_BlockOpen = false;
    if (m_Current.IsStreamed())
        return WriteStreamed(nullptr, 0, true);
    if (m_Pending.empty())
        return true;
    bool ok = WriteChunk(m_Pending.data(), static_cast<uint32_t>(m_Pending.size()));
    m_Pending.clear();
    return ok;
}

bool ArchiveStorageCreator::AddNode(const char* path, uint32_t flags, uint64_t offset, uint64_t size)
{
    if (!m_NodeNames.emplace(path, m_Directory.size()).second)
    {
        ORVEL_LOG_ERROR(Format("Node '%s' already exists in the archive", path).c_str());
        return false;
    }
    for (const ArchiveNode& node : m_Directory)
    {
        if (node.offset < offset + size && offset < node.offset + node.size)
        {
            ORVEL_LOG_ERROR(
                Format("Node '%s' overlaps with existing node '%s' in the archive", path, node.path.c_str())
                    .c_str());
            return false;
        }
    }
    ArchiveNode& node = *m_Directory.emplace_back();
    node.offset = offset;
    node.size = size;
    node.flags = flags;
    node.path = path;
    return true;
}

bool ArchiveStorageCreator::Finalize(uint32_t& crc)
{
    if (m_BlockOpen && !EndBlock())
    {
        LogCreatorError("Unable to process final block of to archive file: '%s'", m_Path);
        return false;
    }
    if (m_BlocksInfoAtStart)
    {
        if (!m_File.Close())
        {
            LogCreatorError("Failed to close temporary archive file: '%s'", m_TemporaryPath);
            return false;
        }
        if (!m_File.Open(m_PartialPath.c_str(), ArchiveDiskFile::kWrite))
        {
            LogCreatorError("Unable to open final archive file for writing: %s", m_PartialPath);
            return false;
        }
    }
    m_Crc = CRC32Finish(m_Crc);
    bool ok = m_Layout == kArchiveLayoutFS ? FinalizeFS() : FinalizeLegacy();
    if (!ok)
        return false;
    if (!m_File.Close())
    {
        LogCreatorError("Failed to close archive file: '%s'", m_Path);
        return false;
    }
    if (!Publish())
        return false;
    crc = m_Crc;
    return true;
}

bool ArchiveStorageCreator::FinalizeFS()
{
    if (m_BlocksInfoAtStart && !ReserveHeader())
        return false;
    dynamic_array<uint8_t> blocksInfo(kMemFile);
    ArchiveByteWriter writer(blocksInfo);
    WriteArchiveBlocksInfo(writer, m_BlocksInfo, &m_Directory);
    uint32_t compression = kCompressionNone;
    dynamic_array<uint8_t> packed(kMemFile);
    if (m_BlocksInfoCompression != kCompressionNone)
    {
        ICompressor* compressor = CreateToolCompressor(m_BlocksInfoCompression, kMemFile);
        uint64_t produced = compressor ? compressor->GetMaxCompressedSize(blocksInfo.size()) : 0;
        packed.resize_uninitialized(produced);
        if (compressor != nullptr &&
            compressor->Compress(blocksInfo.data(), blocksInfo.size(), packed.data(), produced, m_Level) &&
            produced < blocksInfo.size())
        {
            packed.resize_uninitialized(produced);
            compression = m_BlocksInfoCompression;
        }
        DestroyCompressor(compressor, kMemFile);
    }
    const dynamic_array<uint8_t>& stored = compression != kCompressionNone ? packed : blocksInfo;
    m_Header.flags = (m_Header.flags & ~0x7Fu) | kArchiveDirectoryInBlocksInfo | compression;
    m_Header.compressedBlocksInfoSize = static_cast<uint32_t>(stored.size());
    m_Header.uncompressedBlocksInfoSize = static_cast<uint32_t>(blocksInfo.size());
    m_Header.totalSize = m_Header.GetSize() + stored.size() + m_TotalCompressed;
    if (!m_File.Write(stored.data(), stored.size()))
    {
        LogCreatorError("Unable to write directory to archive file: '%s'", m_Path);
        return false;
    }
    if (m_BlocksInfoAtStart && !CopyTemporaryData())
        return false;
    dynamic_array<uint8_t> header(kMemFile);
    ArchiveByteWriter headerWriter(header);
    WriteArchiveHeader(headerWriter, m_Header);
    if (!m_File.Seek(0, ArchiveDiskFile::kBegin))
    {
        LogCreatorError("Unable to seek archive file: '%s'", m_Path);
        return false;
    }
    if (!m_File.Write(header.data(), header.size()))
    {
        LogCreatorError("Unable to write header to archive file: '%s'", m_Path);
        return false;
    }
    uint64_t length = m_File.GetLength();
    if (length != m_Header.totalSize)
    {
        ORVEL_LOG_ERROR(Format("Mismatching archive size: '%s'. Expected %llu, got %llu", m_Path.c_str(),
                               (unsigned long long)m_Header.totalSize, (unsigned long long)length)
                            .c_str());
        return false;
    }
    return true;
}

bool ArchiveStorageCreator::FinalizeLegacy()
{
    dynamic_array<uint8_t> metadata(kMemFile);
    ArchiveByteWriter writer(metadata);
    const dynamic_array<StorageBlock>& blocks = m_BlocksInfo.blocks;
    if (m_Layout == kArchiveLayoutArchive)
    {
        String signature("OrvelArchive");
        uint64_t headerPosition = signature.size() + 1 + 8;
        uint32_t headerLength =
            static_cast<uint32_t>(4 + m_Header.playerVersion.size() + 1 + m_Header.engineVersion.size() + 1 +
                                  kArchiveHashSize + 4 + 4 + 4);
        uint64_t tables = 4 + 4 +
                          (GetArchiveBlocksInfoSize(0, &m_Directory) - kArchiveBlocksInfoFixedSize - 4) + 4 +
                          (blocks.size() + 1) * (8 + 8 + 4 + 4);
        writer.WriteCString(signature);
        writer.WriteU64(headerPosition);
        writer.WriteU32(kArchiveLegacyArchiveVersion);
        writer.WriteCString(m_Header.playerVersion);
        writer.WriteCString(m_Header.engineVersion);
        writer.WriteBytes(m_BlocksInfo.hash, kArchiveHashSize);
        writer.WriteU32(0);
        writer.WriteU32(0);
        writer.WriteU32(headerLength);
        writer.WriteU32(static_cast<uint32_t>(headerPosition + headerLength + tables));
        writer.WriteU32(static_cast<uint32_t>(m_Directory.size()));
        for (const ArchiveNode& node : m_Directory)
        {
            writer.WriteU64(node.offset);
            writer.WriteU64(node.size);
            writer.WriteU32(node.flags);
            writer.WriteCString(node.path);
        }
        writer.WriteU32(static_cast<uint32_t>(blocks.size()));
        uint64_t position = 0;
        writer.WriteU64(0);
        for (const StorageBlock& block : blocks)
            writer.WriteU64(position += block.uncompressedSize);
        position = 0;
        for (const StorageBlock& block : blocks)
        {
            writer.WriteU64(position);
            writer.WriteU32(block.GetCompression());
            writer.WriteU32(block.IsStreamed() ? 1 : 0);
            position += block.compressedSize;
        }
        writer.WriteU64(position);
        writer.WriteU32(0);
        writer.WriteU32(0);
    }
    else
    {
        if (blocks.size() != 1 || m_TotalCompressed > 0xFFFFFFFFu)
        {
            LogCreatorError("Legacy stream archives hold exactly one block below 4 GB: '%s'", m_Path);
            return false;
        }
        String signature(m_Layout == kArchiveLayoutWeb ? "OrvelWeb" : "OrvelRaw");
        uint32_t headerSize =
            static_cast<uint32_t>(signature.size() + 1 + 4 + m_Header.playerVersion.size() + 1 +
                                  m_Header.engineVersion.size() + 1 + 4 * 4 + 8 + 4 + 4);
        writer.WriteCString(signature);
        writer.WriteU32(kLegacyStreamVersion);
        writer.WriteCString(m_Header.playerVersion);
        writer.WriteCString(m_Header.engineVersion);
        writer.WriteU32(0); // minimum streamed bytes
        writer.WriteU32(headerSize);
        writer.WriteU32(1); // levels before streaming
        writer.WriteU32(1); // level count
        writer.WriteU32(blocks[0].compressedSize);
        writer.WriteU32(blocks[0].uncompressedSize);
        writer.WriteU32(static_cast<uint32_t>(headerSize + m_TotalCompressed));
        writer.WriteU32(0); // file-info header size
    }
    if (!m_File.Write(metadata.data(), metadata.size()))
    {
        LogCreatorError("Unable to write directory to archive file: '%s'", m_Path);
        return false;
    }
    return CopyTemporaryData();
}

bool ArchiveStorageCreator::CopyTemporaryData()
{
    ArchiveDiskFile input;
    if (!input.Open(m_TemporaryPath.c_str(), ArchiveDiskFile::kRead))
    {
        LogCreatorError("Unable to open temporary archive file for reading: '%s'", m_TemporaryPath);
        return false;
    }
    dynamic_array<uint8_t> piece(kMemFile);
    piece.resize_uninitialized(kCopyPieceSize);
    uint64_t copied = 0;
    uint64_t count = 0;
    while (input.Read(kCopyPieceSize, piece.data(), count) && count != 0 && m_File.Write(piece.data(), count))
        copied += count;
    if (copied != m_TotalCompressed)
    {
        LogCreatorError("Copying data failed when creating archive file: '%s'", m_Path);
        return false;
    }
    input.Close();
    ArchiveDiskFile::Delete(m_TemporaryPath.c_str());
    return true;
}

bool ArchiveStorageCreator::Publish()
{
    if (!ArchiveDiskFile::Rename(m_PartialPath.c_str(), m_Path.c_str()))
    {
        ORVEL_LOG_ERROR(Format("Unable to move archive file '%s' into place at '%s'", m_PartialPath.c_str(),
                               m_Path.c_str())
                            .c_str());
        return false;
    }
    m_Finalized = true;
    return true;
}
