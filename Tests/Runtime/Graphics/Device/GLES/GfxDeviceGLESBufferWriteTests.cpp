/*
 * Drives the device's BeginBufferWrite and EndBufferWrite pair on a GL buffer and checks every
 * byte the buffer holds afterwards. A BufferScene fills the buffer with known bytes, then swaps
 * the device's MapBufferRange entry for a recorder, so the access bits in g_MapAccess tell a
 * mapped write from one that went through staging memory. Contents reads back through the saved
 * driver entry, which keeps the check itself out of that record. The record and the saved entry
 * are globals, so scenes must live one after another and not side by side.
 */
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Graphics/Device/CurrentGfxDevice.h"
#include "Runtime/Graphics/Device/GLES/DataBufferGLES.h"
#include "Runtime/Graphics/Device/GLES/DrawBufferGLES.h"
#include "Runtime/Graphics/Device/GLES/GfxDeviceGLES.h"
#include "Runtime/Graphics/Device/Setup/GfxDeviceSetup.h"
#include "Runtime/Graphics/DeviceSupport/GraphicsCaps.h"
#include "Tests/Runtime/Core/Memory/ConsoleCapture.h"
#include "Tests/Runtime/Graphics/Device/GLES/GLTestScreen.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace
{
constexpr uint32_t kBufferSize = 256;

// The access bits of every range mapping the device asks for.
std::vector<uint32_t> g_MapAccess;
// Set by BufferScene::Start before the recorder goes in; RecordingMap and Contents both call
// through it.
PFNGLMAPBUFFERRANGEPROC g_DriverMap = nullptr;

void* GL_APIENTRY RecordingMap(GLenum target, GLintptr offset, GLsizeiptr length, GLbitfield access)
{
    g_MapAccess.push_back(access);
    return g_DriverMap(target, offset, length, access);
}

// A device on a test screen with one vertex buffer of 256 bytes, each byte
// its own index, so a write shows which bytes it touched.
struct BufferScene
{
    GLTestScreen screen;
    GraphicsCaps caps;
    GfxDeviceGLES* device = nullptr;
    GfxBuffer* buffer = nullptr;

    bool Start(int32_t usage)
    {
        if (!screen.Start(3, 8, 8))
            return false;
        ConsoleCapture quiet;
        device = OrvelNew<GfxDeviceGLES>(kMemGfxDevice, caps);
        if (!device->Init(2))
        {
            OrvelDelete(device, kMemGfxDevice);
            device = nullptr;
            ADD_FAILURE() << "no device";
            return false;
        }
        SetGfxDevice(device);
        buffer = device->CreateVertexBuffer();
        std::vector<uint8_t> bytes(kBufferSize);
        for (uint32_t i = 0; i < kBufferSize; ++i)
            bytes[i] = uint8_t(i);
        device->UpdateBuffer(buffer, usage, 0, kBufferSize, bytes.data(), 0);
        // The upload above ran through the driver's own entry, so this clear drops what an earlier
        // scene left in the global.
        g_MapAccess.clear();
        g_DriverMap = device->GetWrapper().gl.MapBufferRange;
        device->GetWrapper().gl.MapBufferRange = RecordingMap;
        return true;
    }

    ~BufferScene()
    {
        // A failed Start leaves device null, and then there is neither a hook to take out nor a
        // buffer to delete. Otherwise the buffer has to go before its device.
        if (device != nullptr)
        {
            device->GetWrapper().gl.MapBufferRange = g_DriverMap;
            device->DeleteBuffer(buffer);
        }
        DestroyGfxDevice();
    }

    // The GL buffer's bytes as the GPU sees them.
    std::vector<uint8_t> Contents() const
    {
        const DataBufferGLES* storage = static_cast<DrawBufferGLES*>(buffer)->GetDataBuffer();
        std::vector<uint8_t> bytes(kBufferSize);
        glBindBuffer(GL_COPY_READ_BUFFER, storage->GetName());
        const void* mapped = g_DriverMap(GL_COPY_READ_BUFFER, 0, kBufferSize, GL_MAP_READ_BIT);
        if (mapped != nullptr)
            std::memcpy(bytes.data(), mapped, kBufferSize);
        glUnmapBuffer(GL_COPY_READ_BUFFER);
        return bytes;
    }
};

// Bytes inside the range count up from 0xA0, the others keep their index: for offset 64 and size
// 32, byte 64 is 0xA0, byte 95 is 0xBF and byte 96 is still 96. The cast wraps at 256 for long
// ranges. Offset 160 would prove nothing, as 0xA0 is 160 and both patterns agree there.
void ExpectWritten(const std::vector<uint8_t>& bytes, uint32_t offset, uint32_t size)
{
    for (uint32_t i = 0; i < kBufferSize; ++i)
    {
        const bool inside = i >= offset && i < offset + size;
        EXPECT_EQ(bytes[i], inside ? uint8_t(0xA0 + i - offset) : uint8_t(i)) << "byte " << i;
    }
}

TEST(GfxDeviceGLESBufferWrite, AWriteLandsOnItsRangeAndLeavesTheRestWithOrWithoutRangeMapping)
{
    struct Case
    {
        bool mapRanges;
        int32_t usage;
        uint32_t offset, size;
        uint32_t access; // expected mapping bits; 0 when nothing is mapped
    };
    // In GL's mapping bits 0x16 is write, invalidate range and explicit flush, and 0x36 adds
    // unsynchronized. Here only usage 2 at a non-zero offset expects the unsynchronized bit.
    const Case cases[] = {
        {false, 1, 64, 32, 0},   {false, 0, 64, 32, 0},         {false, 2, 0, 256, 0},
        {false, 1, 255, 1, 0},   {true, 2, 256 - 32, 32, 0x36}, {true, 2, 0, 32, 0x16},
        {true, 1, 64, 32, 0x16}, {true, 0, 100, 7, 0x16},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "map ranges " << c.mapRanges << ", usage " << c.usage
                                        << ", offset " << c.offset << ", size " << c.size);
        BufferScene scene;
        ASSERT_TRUE(scene.Start(c.usage));
        scene.caps.gles.hasMapBufferRange = c.mapRanges;
        auto* drawBuffer = static_cast<DrawBufferGLES*>(scene.buffer);
        uint8_t* bytes =
            static_cast<uint8_t*>(scene.device->BeginBufferWrite(scene.buffer, c.offset, c.size));
        ASSERT_NE(bytes, nullptr);
        if (!c.mapRanges)
        {
            EXPECT_EQ(bytes, drawBuffer->m_Staging.data() + c.offset) << "staging plus the offset";
        }
        for (uint32_t i = 0; i < c.size; ++i)
            bytes[i] = uint8_t(0xA0 + i);
        // Mappings are made with the explicit-flush bit, so the device has to be told how many
        // bytes were written.
        scene.device->EndBufferWrite(scene.buffer, c.size);
        EXPECT_FALSE(drawBuffer->m_WritingMapped);
        EXPECT_EQ(g_MapAccess, c.access == 0 ? std::vector<uint32_t>{} : std::vector<uint32_t>{c.access});
        if (!c.mapRanges && c.usage == 0)
        {
            EXPECT_EQ(drawBuffer->m_Staging.capacity(), 0u) << "a static buffer keeps no staging copy";
        }
        ExpectWritten(scene.Contents(), c.offset, c.size);
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    }
}

TEST(GfxDeviceGLESBufferWrite, SizeZeroWritesToTheEndAndARangeBeyondTheBufferAnswersNull)
{
    for (bool mapRanges : {false, true})
    {
        SCOPED_TRACE(mapRanges);
        BufferScene scene;
        ASSERT_TRUE(scene.Start(1));
        scene.caps.gles.hasMapBufferRange = mapRanges;
        // Size 0 is the rest of the buffer from the offset.
        auto* bytes = static_cast<uint8_t*>(scene.device->BeginBufferWrite(scene.buffer, 200, 0));
        ASSERT_NE(bytes, nullptr);
        for (uint32_t i = 0; i < kBufferSize - 200; ++i)
            bytes[i] = uint8_t(0xA0 + i);
        scene.device->EndBufferWrite(scene.buffer, kBufferSize - 200);
        ExpectWritten(scene.Contents(), 200, kBufferSize - 200);

        // With range mapping on, the write above left an entry that would spoil the check for an
        // empty record.
        g_MapAccess.clear();
        ConsoleCapture console;
        // The ranges end one byte late (250 + 7 = 257), start past the end with the size-0 form,
        // are one byte too long, and overflow: 1 + 0xFFFFFFFF is 0 in 32 bits, so a plain sum
        // would look in range.
        const uint32_t beyond[][2] = {{250, 7}, {257, 0}, {0, 257}, {1, 0xFFFFFFFFu}};
        for (const auto& range : beyond)
            EXPECT_EQ(scene.device->BeginBufferWrite(scene.buffer, range[0], range[1]), nullptr)
                << range[0] << "+" << range[1];
        EXPECT_NE(console.Text().find("outside the buffer"), std::string::npos);
        EXPECT_TRUE(g_MapAccess.empty()) << "nothing is mapped for a refused range";
        ExpectWritten(scene.Contents(), 200, kBufferSize - 200);
    }
}
} // namespace
