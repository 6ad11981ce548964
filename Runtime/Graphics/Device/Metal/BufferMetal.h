#pragma once

#include "Platform/MetalLinux/Buffer.h"
#include "Platform/MetalLinux/Device.h"
#include "Runtime/Graphics/Device/GfxDeviceTypes.h"

#include <array>
#include <cstdint>

// A vertex or index buffer of the Metal device. A static buffer has one
// Metal buffer; a dynamic one rotates through four, moving on at the first
// write of each frame, so the GPU keeps reading last frame's copy while the
// CPU fills the next. A second write in a frame whose copy a draw already
// read takes a fresh Metal buffer for that copy: the draw keeps the one it
// was encoded with (its command buffer holds it).
class BufferMetal : public GfxBuffer
{
public:
    static constexpr int kSlots = 4;

    BufferMetal(GfxBufferTarget target, mtl::Device& device) : GfxBuffer(target), m_Device(device) {}

    // Usage 0 is static; 1 and 2 are dynamic and refill slots of the same
    // size in place; any other usage remakes every slot.
    // A slot a draw read in `frame` is never refilled in place.
    void Update(int32_t usage, int32_t mode, uint32_t size, const void* data, uint32_t frame);
    // Null when the range lies outside the buffer.
    void* BeginWrite(uint32_t offset, uint32_t size, uint32_t frame);
    void EndWrite();
    // A new Metal buffer of the same size for the current slot.
    void Discard();
    // Called when a draw reads the current slot in `frame`.
    void MarkDrawn(uint32_t frame)
    {
        m_DrawnFrame = frame;
        m_DrawnSlot = m_Current;
    }

    mtl::Buffer* Current() const { return m_Slots[m_Current].buffer.Get(); }
    int CurrentSlot() const { return m_Current; }
    bool IsDynamic() const { return m_Usage != 0; }
    int32_t Usage() const { return m_Usage; }
    int32_t Mode() const { return m_Mode; }

private:
    struct Slot
    {
        mtl::Ref<mtl::Buffer> buffer;
        int64_t mappedOffset = -1;
        int64_t mappedSize = -1;
    };

    mtl::Ref<mtl::Buffer> NewBuffer(uint32_t size, const void* data) const;
    bool DrawnFrom(int slot, uint32_t frame) const { return m_DrawnSlot == slot && m_DrawnFrame == frame; }

    mtl::Device& m_Device;
    std::array<Slot, kSlots> m_Slots;
    int32_t m_Usage = 0;
    int32_t m_Mode = 0;
    int m_Current = 0;
    uint32_t m_RotationFrame = 0;
    uint32_t m_DrawnFrame = 0;
    int m_DrawnSlot = -1;
};
