#pragma once

#include "Platform/PhysicsKitLinux/Cooking.h"

#include <cstdint>

// The byte stream cooking writes into and the kit reads meshes from. Over the
// caller's bytes it reads them without owning them; otherwise it owns a block
// (label File) that grows by at least 4096 bytes whenever a write would fill
// it. A read never passes the written length (the caller's length for a
// stream over the caller's bytes).
class MemoryStream : public pkit::OutputStream, public pkit::InputStream
{
public:
    // With bytes: reads them. Without: an empty stream of capacity length.
    MemoryStream(const uint8_t* bytes, uint32_t length);
    ~MemoryStream() override;
    MemoryStream(const MemoryStream&) = delete;
    MemoryStream& operator=(const MemoryStream&) = delete;

    uint32_t write(const void* source, uint32_t count) override;
    uint32_t read(void* destination, uint32_t count) override;

    const uint8_t* GetData() const { return m_Buffer; }
    uint32_t GetWrittenLength() const { return m_Written; }
    uint32_t GetCapacity() const { return m_Capacity; }

private:
    bool m_OwnsBuffer;
    uint32_t m_ReadPosition = 0;
    uint32_t m_Written = 0;
    uint32_t m_Capacity;
    uint8_t* m_Buffer;
};
