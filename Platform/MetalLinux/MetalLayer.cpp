/*
 * Hands out drawables from a limited pool of textures and takes the textures back. NextDrawable
 * waits for a place, reuses a spare texture or makes one, and raises the in-use count; destroying
 * the Drawable calls ReturnTexture, which lowers the count and wakes waiters. Presenting only
 * marks and counts, so it frees no place by itself. The layer's mutex guards the pool, and the
 * drawable's own mutex guards its presented flag.
 */
#include "Platform/MetalLinux/MetalLayer.h"

#include "Platform/MetalLinux/Device.h"

#include <atomic>
#include <chrono>

namespace mtl
{
// The body runs before the members are destroyed, so the layer and texture are still held during
// the call.
Drawable::~Drawable()
{
    m_Layer->ReturnTexture(m_Texture.Get());
}

namespace
{
std::atomic<uint64_t> s_PresentedDrawables{0};
}

uint64_t PresentedDrawableCount()
{
    return s_PresentedDrawables.load(std::memory_order_relaxed);
}

void Drawable::Present()
{
    s_PresentedDrawables.fetch_add(1, std::memory_order_relaxed);
    {
        // The inner scope drops this lock before NotePresented takes the layer's, so the two are
        // not held together here.
        std::lock_guard lock(m_Mutex);
        m_Presented = true;
    }
    m_Layer->NotePresented();
}

bool Drawable::IsPresented() const
{
    std::lock_guard lock(m_Mutex);
    return m_Presented;
}

void MetalLayer::SetDevice(Device* device)
{
    std::lock_guard lock(m_Mutex);
    m_Device = Ref<Device>(device);
    m_Free.clear();
}

void MetalLayer::SetPixelFormat(uint32_t format)
{
    std::lock_guard lock(m_Mutex);
    m_Format = format;
    m_Free.clear();
}

uint32_t MetalLayer::PixelFormat() const
{
    std::lock_guard lock(m_Mutex);
    return m_Format;
}

void MetalLayer::SetDrawableSize(uint32_t width, uint32_t height)
{
    std::lock_guard lock(m_Mutex);
    m_Width = width;
    m_Height = height;
    // Spare textures have the old size; those in use are checked when ReturnTexture gets them.
    m_Free.clear();
}

Size MetalLayer::DrawableSize() const
{
    std::lock_guard lock(m_Mutex);
    return {m_Width, m_Height, 1};
}

void MetalLayer::SetAllowsNextDrawableTimeout(bool allows)
{
    std::lock_guard lock(m_Mutex);
    m_AllowsTimeout = allows;
}

Drawable* MetalLayer::NextDrawable()
{
    std::unique_lock lock(m_Mutex);
    if (!m_Device || m_Width == 0 || m_Height == 0)
        return nullptr;
    // The limit counts drawables in use, whatever their size: with 3 out, a fourth call waits
    // until one is destroyed.
    const auto oneFree = [this] { return m_InUse < kDrawableCount; };
    if (!m_AllowsTimeout)
        m_Freed.wait(lock, oneFree);
    else if (!m_Freed.wait_for(lock, std::chrono::seconds(1), oneFree))
        return nullptr;
    Ref<Texture> texture;
    if (!m_Free.empty())
    {
        texture = std::move(m_Free.back());
        m_Free.pop_back();
    }
    else
    {
        TextureDescriptor descriptor;
        descriptor.pixelFormat = m_Format;
        descriptor.width = m_Width;
        descriptor.height = m_Height;
        descriptor.usage = kTextureUsageRenderTarget | kTextureUsageShaderRead;
        texture = Ref<Texture>::Adopt(m_Device->NewTexture(descriptor));
        if (!texture)
            return nullptr;
    }
    // Raised only once a texture exists, so the null returns above leave no place taken.
    ++m_InUse;
    return new Drawable(Ref<MetalLayer>(this), std::move(texture));
}

void MetalLayer::ReturnTexture(Texture* texture)
{
    {
        std::lock_guard lock(m_Mutex);
        --m_InUse;
        // A texture of an older size or format is dropped.
        if (texture->Width() == m_Width && texture->Height() == m_Height &&
            texture->PixelFormat() == m_Format)
            m_Free.emplace_back(texture);
    }
    m_Freed.notify_all();
}

void MetalLayer::NotePresented()
{
    std::lock_guard lock(m_Mutex);
    ++m_Presented;
}

uint64_t MetalLayer::PresentedCount() const
{
    std::lock_guard lock(m_Mutex);
    return m_Presented;
}
} // namespace mtl
