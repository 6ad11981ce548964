#pragma once

#include "Platform/MetalLinux/Buffer.h"
#include "Platform/MetalLinux/CommandQueue.h"
#include "Platform/MetalLinux/Descriptors.h"
#include "Platform/MetalLinux/Library.h"
#include "Platform/MetalLinux/States.h"
#include "Platform/MetalLinux/Texture.h"

#include <string>

namespace mtl
{
// The GPU as the layer shows it: a name and the makers of every other
// object. Each New... call hands the caller one retain; refused creations
// answer null and, where an Error is given, fill it.
class Device : public Object
{
public:
    explicit Device(std::string name) : m_Name(std::move(name)) {}
    const std::string& Name() const { return m_Name; }

    CommandQueue* NewCommandQueue();
    // Zero-filled contents; a length of 0 answers null.
    Buffer* NewBuffer(size_t length);
    Buffer* NewBuffer(const void* bytes, size_t length);
    Texture* NewTexture(const TextureDescriptor& descriptor);
    // Nothing is compiled: the library keeps the text. The next-compile
    // outcome set by a test makes this fail (null, error filled) or warn
    // (library made, error filled).
    Library* NewLibraryWithSource(const std::string& source, Error* error);
    // Refuses a missing vertex function, an attribute of an unknown or
    // Invalid format that names a buffer, a per-vertex layout of stride 0,
    // a sample count other than 1, 2, 4 or 8, and attachment formats that
    // cannot be rendered at that sample count or are of the wrong kind.
    RenderPipelineState* NewRenderPipelineState(const RenderPipelineDescriptor& descriptor, Error* error);
    DepthStencilState* NewDepthStencilState(const DepthStencilDescriptor& descriptor);
    SamplerState* NewSamplerState(const SamplerDescriptor& descriptor);

private:
    std::string m_Name;
};

// The device a process gets here; named like a mobile GPU.
Device* CreateSystemDefaultDevice();
} // namespace mtl
