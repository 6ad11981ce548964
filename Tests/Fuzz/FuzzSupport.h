#pragma once

// What the fuzz targets start with: the engine's memory, and a console that
// prints nothing (every input would print its refusals).
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Logging/ConsolePrint.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Transfer/BinaryStreamReader.h"
#include "Runtime/Transfer/MemoryCacheReader.h"

#include <cstdarg>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <sys/mman.h>
#include <unistd.h>

inline int SilentConsole(int32_t, const char*, va_list)
{
    return 0;
}

inline void StartQuietFuzzing()
{
    InitializeMemory();
    SetConsolePrintHook(&SilentConsole);
}

// Reads a record or an object through its Transfer with Reader (plain or
// swapped), over all of bytes.
template <typename Reader, typename T> void TransferFromBytes(T& value, const dynamic_array<uint8_t>& bytes)
{
    MemoryCacheReader source(bytes);
    Reader reader;
    reader.GetCachedReader().Start(&source, 0, bytes.size());
    value.Transfer(reader);
    reader.GetCachedReader().End();
}

// Reads the input after its first byte as a stored record: byte-swapped when
// that byte is odd, native otherwise.
template <typename T> void TransferRecordFromInput(T& value, const uint8_t* data, size_t size)
{
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    bytes.assign(data + 1, data + size);
    if ((data[0] & 1) != 0)
        TransferFromBytes<SwappedBinaryStreamReader>(value, bytes);
    else
        TransferFromBytes<BinaryStreamReader>(value, bytes);
}

// An in-memory regular file that holds the current input, for readers that
// take a path.
class FuzzInputFile
{
public:
    explicit FuzzInputFile(const char* name) : m_File(memfd_create(name, 0))
    {
        if (m_File < 0)
            std::abort();
        m_Path = "/proc/self/fd/" + std::to_string(m_File);
    }
    // Replaces the file's bytes with the input's.
    void Write(const uint8_t* data, size_t size) const
    {
        if (ftruncate(m_File, 0) != 0 || pwrite(m_File, data, size, 0) != ssize_t(size))
            std::abort();
    }
    const char* GetPath() const { return m_Path.c_str(); }

private:
    int m_File;
    std::string m_Path;
};
