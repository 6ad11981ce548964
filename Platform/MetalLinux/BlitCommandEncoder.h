#pragma once

#include "Platform/MetalLinux/Buffer.h"
#include "Platform/MetalLinux/Texture.h"

#include <functional>
#include <vector>

namespace mtl
{
class CommandBuffer;

// Encodes copies and mipmap generation. Each is checked when encoded (a
// faulty one is reported and left out) and runs on the GPU thread.
// Mipmaps are box-filtered per byte for formats of 8-bit channels and
// copied from the top-left texel of each square otherwise.
class BlitCommandEncoder : public Object
{
public:
    explicit BlitCommandEncoder(CommandBuffer& buffer);
    ~BlitCommandEncoder() override;

    void CopyFromTexture(Texture* source, uint32_t sourceSlice, uint32_t sourceLevel, Origin sourceOrigin,
                         Size size, Texture* destination, uint32_t destinationSlice,
                         uint32_t destinationLevel, Origin destinationOrigin);
    void CopyFromBuffer(Buffer* source, size_t sourceOffset, size_t bytesPerRow, size_t bytesPerImage,
                        Size size, Texture* destination, uint32_t destinationSlice, uint32_t destinationLevel,
                        Origin destinationOrigin);
    void CopyFromTexture(Texture* source, uint32_t sourceSlice, uint32_t sourceLevel, Origin sourceOrigin,
                         Size size, Buffer* destination, size_t destinationOffset, size_t bytesPerRow,
                         size_t bytesPerImage);
    void CopyFromBuffer(Buffer* source, size_t sourceOffset, Buffer* destination, size_t destinationOffset,
                        size_t size);
    void GenerateMipmaps(Texture* texture);
    void EndEncoding();

private:
    bool CanEncode(const char* what);

    CommandBuffer& m_Buffer;
    Ref<CommandBuffer> m_Keep;
    bool m_Ended = false;
    std::vector<std::function<void()>> m_Steps;
};
} // namespace mtl
