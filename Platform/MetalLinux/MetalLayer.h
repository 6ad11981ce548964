#pragma once

#include "Platform/MetalLinux/Object.h"
#include "Platform/MetalLinux/Texture.h"

#include <condition_variable>
#include <mutex>
#include <vector>

namespace mtl
{
class Device;
class MetalLayer;

// One of the layer's drawable textures, handed out by NextDrawable. Its
// texture goes back to the layer when the drawable is destroyed.
class Drawable : public Object
{
public:
    Drawable(Ref<MetalLayer> layer, Ref<Texture> texture)
        : m_Layer(std::move(layer)), m_Texture(std::move(texture))
    {
    }
    ~Drawable() override;
    Texture* GetTexture() const { return m_Texture.Get(); }
    MetalLayer* Layer() const { return m_Layer.Get(); }
    // Called by the GPU thread when a command buffer presents it.
    void Present();
    bool IsPresented() const;

private:
    Ref<MetalLayer> m_Layer;
    Ref<Texture> m_Texture;
    mutable std::mutex m_Mutex;
    bool m_Presented = false;
};

// A view's Metal layer: a pool of three drawable textures of its size and
// format. NextDrawable waits up to a second for a texture no drawable holds
// and answers null when none frees up; with the timeout disallowed it waits
// until one does.
class MetalLayer : public Object
{
public:
    static constexpr uint32_t kDrawableCount = 3;

    void SetDevice(Device* device);
    Device* GetDevice() const { return m_Device.Get(); }
    void SetPixelFormat(uint32_t format);
    uint32_t PixelFormat() const;
    void SetDrawableSize(uint32_t width, uint32_t height);
    Size DrawableSize() const;
    // On by default; off where no display refresh is missed by waiting.
    void SetAllowsNextDrawableTimeout(bool allows);

    // One retain, the caller's; null without a device or a size.
    Drawable* NextDrawable();
    // How many drawables were presented.
    uint64_t PresentedCount() const;

    // For drawables.
    void ReturnTexture(Texture* texture);
    void NotePresented();

private:
    mutable std::mutex m_Mutex;
    std::condition_variable m_Freed;
    Ref<Device> m_Device;
    uint32_t m_Format = 80; // BGRA8Unorm
    uint32_t m_Width = 0, m_Height = 0;
    std::vector<Ref<Texture>> m_Free;
    uint32_t m_InUse = 0;
    bool m_AllowsTimeout = true;
    uint64_t m_Presented = 0;
};
// Drawables presented in the process so far.
uint64_t PresentedDrawableCount();
} // namespace mtl
