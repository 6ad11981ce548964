#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class GLWrapperGLES;

// The device's shader uniform blocks: one GL buffer and a CPU copy per
// (name identifier, size) pair. Updates change the CPU copy and mark the
// block dirty only when the bytes differ; Flush uploads dirty blocks and
// binds each block that has a binding index.
class UniformBufferSetGLES
{
public:
    explicit UniformBufferSetGLES(GLWrapperGLES& wrapper) : m_Wrapper(wrapper) {}
    ~UniformBufferSetGLES() { Clear(); }
    UniformBufferSetGLES(const UniformBufferSetGLES&) = delete;
    UniformBufferSetGLES& operator=(const UniformBufferSetGLES&) = delete;

    // Sizes outside 1..65535 (the key holds 16 bits) are refused with a
    // console error.
    void Register(int32_t nameID, int32_t size);
    // The block's index or -1; a binding of 0 or more is recorded.
    int32_t Find(int32_t nameID, int32_t binding, int32_t size);
    // A write outside the block is refused with a console error.
    void Update(int32_t index, int32_t offset, const void* data, int32_t length);
    void Flush();
    void Clear();

    size_t GetCount() const { return m_Keys.size(); }
    bool IsDirty(int32_t index) const;

private:
    struct Block
    {
        std::vector<uint8_t> copy;
        uint32_t buffer = 0;
        int16_t binding = -1;
        bool dirty = true;
    };
    static uint32_t Key(int32_t nameID, int32_t size)
    {
        return (static_cast<uint32_t>(nameID) & 0xFFFFu) | static_cast<uint32_t>(size) << 16;
    }

    GLWrapperGLES& m_Wrapper;
    std::vector<uint32_t> m_Keys;
    std::vector<Block> m_Blocks;
    uint32_t m_Bindings[16] = {};
};
