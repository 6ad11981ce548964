/*
 * Keys and blocks live in two parallel vectors, so the position of a key is also the index of its
 * block. Register appends to both, Find turns a name and size into that index, and Update and
 * IsDirty take it. Flush then brings GL in line with the CPU copies. Indices stay valid until
 * Clear, since nothing else removes or reorders entries.
 */
#include "Runtime/Graphics/Device/GLES/UniformBufferSetGLES.h"

#include "Runtime/Core/Logging/ConsolePrint.h"
#include "Runtime/Graphics/Device/GLES/GLWrapperGLES.h"

#include <algorithm>
#include <cstring>
#include <iterator>

namespace
{
constexpr int32_t kUniformTarget = 10;
constexpr int32_t kCopyWriteTarget = 2;
} // namespace

void UniformBufferSetGLES::Register(int32_t nameID, int32_t size)
{
    if (size <= 0 || size > 0xFFFF)
    {
        ConsolePrintf("ERROR: Invalid uniform block size %d\n", size);
        return;
    }
    // The size fills the upper 16 bits: name 5 with size 256 gives 0x01000005.
    const uint32_t key = Key(nameID, size);
    if (std::find(m_Keys.begin(), m_Keys.end(), key) != m_Keys.end())
        return;
    // A block starts dirty, so the first Flush uploads these zeros even if no Update came; the GL
    // buffer is created without data.
    Block block;
    block.copy.assign(static_cast<size_t>(size), 0);
    block.buffer = m_Wrapper.CreateBuffer(kUniformTarget, size, nullptr, GL_DYNAMIC_DRAW);
    m_Blocks.push_back(std::move(block));
    m_Keys.push_back(key);
}

int32_t UniformBufferSetGLES::Find(int32_t nameID, int32_t binding, int32_t size)
{
    const auto found = std::find(m_Keys.begin(), m_Keys.end(), Key(nameID, size));
    if (found == m_Keys.end())
        return -1;
    const int32_t index = static_cast<int32_t>(found - m_Keys.begin());
    // A negative binding leaves the recorded one as it was.
    if (binding >= 0)
        m_Blocks[index].binding = static_cast<int16_t>(std::min(binding, 0x7FFF));
    return index;
}

void UniformBufferSetGLES::Update(int32_t index, int32_t offset, const void* data, int32_t length)
{
    // The sign checks come before the casts, as a negative offset would turn into a huge unsigned
    // number.
    if (index < 0 || static_cast<size_t>(index) >= m_Blocks.size() || offset < 0 || length < 0 ||
        static_cast<size_t>(offset) + static_cast<size_t>(length) > m_Blocks[index].copy.size())
    {
        ConsolePrintf("ERROR: Uniform block update out of range (block %d, offset %d, length %d)\n", index,
                      offset, length);
        return;
    }
    Block& block = m_Blocks[index];
    uint8_t* target = block.copy.data() + offset;
    if (std::memcmp(target, data, static_cast<size_t>(length)) == 0)
        return;
    std::memcpy(target, data, static_cast<size_t>(length));
    block.dirty = true;
}

void UniformBufferSetGLES::Flush()
{
    for (size_t i = 0; i < m_Blocks.size(); ++i)
    {
        Block& block = m_Blocks[i];
        if (block.dirty)
            m_Wrapper.BufferSubData(block.buffer, kCopyWriteTarget, 0, m_Keys[i] >> 16, block.copy.data());
        // Clean blocks are bound too, because Find can change a binding without marking the block
        // dirty.
        if (block.binding >= 0)
            m_Wrapper.BindUniformBufferBase(block.binding, block.buffer);
        block.dirty = false;
    }
}

void UniformBufferSetGLES::Clear()
{
    // The destructor also comes through here, so the wrapper must outlive this set.
    for (Block& block : m_Blocks)
        m_Wrapper.DeleteBuffer(block.buffer);
    m_Blocks.clear();
    m_Keys.clear();
    std::fill(std::begin(m_Bindings), std::end(m_Bindings), 0u);
}

bool UniformBufferSetGLES::IsDirty(int32_t index) const
{
    return index >= 0 && static_cast<size_t>(index) < m_Blocks.size() && m_Blocks[index].dirty;
}
