#pragma once

#include "Platform/MetalLinux/Buffer.h"
#include "Platform/MetalLinux/Device.h"
#include "Platform/MetalLinux/RenderCommandEncoder.h"

#include <array>
#include <cstddef>
#include <cstdint>

class MetalContext;

// Shader constants of the Metal device: four 512 KiB buffers used in turn.
// Each draw's constants form a block of 256-byte-aligned stage areas; the
// next draw's block starts as a copy of the last one, so the GPU keeps
// reading what it was given while the CPU changes only what differs. A slot
// whose frame the GPU has not completed is replaced by a new buffer instead
// of waited for (the command buffers still reading it keep the old one).
class ConstantBufferRingMetal
{
public:
    static constexpr size_t kBufferSize = 0x80000;
    static constexpr size_t kAlignment = 256;
    static constexpr int kSlots = 4;
    static constexpr int kStages = 6;

    ConstantBufferRingMetal(mtl::Device& device, const MetalContext& frames);

    // At device construction and every frame start: the next buffer, an
    // empty block at its start.
    void StartFrame();
    void NextConstantBuffer();
    // Before new programs are bound: a new block after the current one.
    void BeginConstantBlock();
    // The stage's area at the block's cursor. False, reserving nothing, for
    // a size no buffer can hold.
    bool ReserveStageConstants(int stage, size_t size);
    // Moves the block to the next buffer when it does not fit in this one.
    void FinishConstantReservation();
    // Inline: every draw asks for each bound stage's.
    uint8_t* StageConstantsPointer(int stage) const
    {
        return m_Contents + m_BlockBase + m_StageOffsets[size_t(stage)];
    }
    // Stage 1 as vertex buffer 0, any other stage as fragment buffer 0.
    void BindStageConstants(int stage, mtl::RenderCommandEncoder& encoder);
    // After a draw's constants are bound: the block is copied after itself
    // (into the next buffer when it would not fit).
    void CarryConstantsForward();

    mtl::Buffer* CurrentBuffer() const { return m_Buffers[m_Index].Get(); }
    size_t BlockBase() const { return m_BlockBase; }
    size_t Cursor() const { return m_Cursor; }

private:
    mtl::Device& m_Device;
    const MetalContext& m_Frames;
    std::array<mtl::Ref<mtl::Buffer>, kSlots> m_Buffers;
    std::array<uint32_t, kSlots> m_LastUse{};
    int m_Index = kSlots - 1;
    uint8_t* m_Contents = nullptr;
    size_t m_BlockBase = 0;
    size_t m_Cursor = 0;
    std::array<size_t, kStages> m_StageOffsets{};
    // What each encoder (by id) was last given as vertex and fragment buffer 0.
    struct Binding
    {
        uint64_t encoder = 0;
        uint64_t buffer = 0;
    };
    std::array<Binding, 2> m_Bound{};
};
