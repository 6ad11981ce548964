#pragma once

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Strings/String.h"
#include "Runtime/Files/Archive/ArchiveDiskFile.h"
#include "Runtime/Files/Archive/ArchiveStorageFormat.h"

#include <map>
#include <string>

class ICompressor;

// Writes a new archive from data handed over block by block and a list of
// nodes. The file is built under a temporary name next to the target and
// renamed onto it only once complete, so a failure never damages an
// archive already at the target path. Failures are logged and return false.
//
// By default it writes what the engine ships: "OrvelFS", blocks stored or
// LZ4-coded, blocks info uncompressed. Tools may ask for more (LZ4HC and LZMA
// blocks, a compressed blocks info, the legacy layouts) to make fixtures and
// packed content.
class ArchiveStorageCreator
{
public:
    ArchiveStorageCreator();
    ~ArchiveStorageCreator();
    ArchiveStorageCreator(const ArchiveStorageCreator&) = delete;
    ArchiveStorageCreator& operator=(const ArchiveStorageCreator&) = delete;

    // Tool options; set before Create.
    void UseToolCompressors(bool enabled) { m_ToolCompressors = enabled; }
    void SetBlocksInfoCompression(uint32_t compression) { m_BlocksInfoCompression = compression; }
    // Legacy layouts hold one streamed block ("OrvelWeb": LZMA, "OrvelRaw":
    // stored) that starts with the legacy directory, or ("OrvelArchive") any
    // blocks with the directory in its tables; they always put the metadata first.
    void SetLayout(ArchiveLayout layout) { m_Layout = layout; }

    bool Create(const char* path, bool blocksInfoAtStart);
    // Non-streamed blocks are cut every blockSize bytes; a streamed block
    // runs until EndBlock (split only at the 32-bit size limit).
    bool BeginBlock(bool streamed, uint32_t compression, int32_t level, uint32_t blockSize);
    bool AddData(const void* bytes, uint64_t count);
    bool EndBlock();
    bool AddNode(const char* path, uint32_t flags, uint64_t offset, uint64_t size);
    // Writes the metadata, publishes the file, and returns the CRC-32 of all
    // uncompressed data in order.
    bool Finalize(uint32_t& crc);

    const ArchiveBlocksInfo& GetBlocksInfo() const { return m_BlocksInfo; }
    const dynamic_array<ArchiveNode>& GetDirectory() const { return m_Directory; }
    uint64_t GetTotalUncompressedSize() const { return m_TotalUncompressed; }

private:
    bool WriteChunk(const uint8_t* bytes, uint32_t size);
    bool WriteStreamed(const uint8_t* bytes, uint64_t count, bool final);
    bool WriteStreamPiece(const uint8_t* bytes, uint64_t count, bool final);
    bool ReserveHeader();
    bool FinalizeFS();
    bool FinalizeLegacy();
    bool CopyTemporaryData();
    bool Publish();
    void AppendCurrentBlock();
    bool RestartStream();

    String m_Path;
    String m_TemporaryPath; // block data when the metadata goes first
    String m_PartialPath;   // the archive being finished
    ArchiveDiskFile m_File;
    std::map<std::string, size_t> m_NodeNames;
    ArchiveStorageHeader m_Header;
    ArchiveBlocksInfo m_BlocksInfo;
    dynamic_array<ArchiveNode> m_Directory;
    uint64_t m_TotalCompressed = 0;
    uint64_t m_TotalUncompressed = 0;
    uint32_t m_Crc = 0xFFFFFFFFu;
    int32_t m_Level = 5;
    uint32_t m_BlockSize = 0;
    ICompressor* m_Compressor = nullptr;
    void* m_StreamState = nullptr;
    dynamic_array<uint8_t> m_Pending;
    dynamic_array<uint8_t> m_Output;
    StorageBlock m_Current;
    bool m_BlockOpen = false;
    bool m_BlocksInfoAtStart = true;
    bool m_Created = false;
    bool m_Finalized = false;
    bool m_ToolCompressors = false;
    uint32_t m_BlocksInfoCompression = 0;
    ArchiveLayout m_Layout = kArchiveLayoutFS;
};
