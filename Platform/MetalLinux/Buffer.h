#pragma once

#include "Platform/MetalLinux/Object.h"

#include <cstdint>
#include <vector>

namespace mtl
{
// A buffer whose contents live in CPU memory. The CPU writes Contents()
// directly; the GPU thread reads them when a command buffer runs, so what
// a draw sees is what the bytes hold at that moment.
class Buffer : public Object
{
public:
    explicit Buffer(size_t length) : m_Bytes(length) {}
    uint8_t* Contents() { return m_Bytes.data(); }
    const uint8_t* Contents() const { return m_Bytes.data(); }
    size_t Length() const { return m_Bytes.size(); }

private:
    std::vector<uint8_t> m_Bytes;
};
} // namespace mtl
