#include "Classes/Orvel/MetalHelper.h"

#include "Platform/AppKitLinux/Backend.h"
#include "Platform/MetalLinux/CommandBuffer.h"
#include "Platform/MetalLinux/CommandQueue.h"
#include "Platform/MetalLinux/Descriptors.h"
#include "Platform/MetalLinux/Device.h"
#include "Platform/MetalLinux/MetalLayer.h"
#include "Runtime/Platform/iOS/ShellGraphicsMetal.h"

namespace
{
appkit::Backend* s_Backend = nullptr;
mtl::Ref<mtl::Bundle> s_Bundle;
mtl::Ref<mtl::CommandQueue> s_Queue;
// The view's Metal layer, the drawable of the frame and a depth texture of the layer's size.
mtl::Ref<mtl::MetalLayer> s_Layer;
mtl::Ref<mtl::Drawable> s_Drawable;
mtl::Ref<mtl::Texture> s_Depth;

void ScreenPixels(uint32_t& width, uint32_t& height)
{
    const appkit::Size size = s_Backend->GetScreenSize();
    const float scale = s_Backend->GetScreenScale();
    width = static_cast<uint32_t>(size.width * scale);
    height = static_cast<uint32_t>(size.height * scale);
}

void StartFrameRendering(mtl::Texture*& color, mtl::Texture*& depth)
{
    uint32_t width = 0;
    uint32_t height = 0;
    ScreenPixels(width, height);
    const mtl::Size current = s_Layer->DrawableSize();
    if (current.width != width || current.height != height)
    {
        s_Layer->SetDrawableSize(width, height);
        s_Depth = {};
    }
    if (!s_Depth && width != 0 && height != 0)
    {
        mtl::TextureDescriptor descriptor;
        descriptor.pixelFormat = mtl::kPixelFormatDepth32Float;
        descriptor.width = width;
        descriptor.height = height;
        descriptor.usage = mtl::kTextureUsageRenderTarget;
        s_Depth = mtl::Ref<mtl::Texture>::Adopt(s_Backend->GetMetalDevice()->NewTexture(descriptor));
    }
    s_Drawable = mtl::Ref<mtl::Drawable>::Adopt(s_Layer->NextDrawable());
    color = s_Drawable ? s_Drawable->GetTexture() : nullptr;
    depth = s_Depth.Get();
}

void PresentDrawable(mtl::CommandBuffer* commands)
{
    if (commands != nullptr && s_Drawable)
        commands->PresentDrawable(s_Drawable.Get());
    s_Drawable = {};
}
} // namespace

void InstallMetalShell(appkit::Backend& backend)
{
    mtl::Device* device = backend.GetMetalDevice();
    if (device == nullptr)
        return;
    s_Backend = &backend;
    s_Bundle = mtl::Ref<mtl::Bundle>::Adopt(new mtl::Bundle);
    s_Queue = mtl::Ref<mtl::CommandQueue>::Adopt(device->NewCommandQueue());
    s_Layer = mtl::Ref<mtl::MetalLayer>::Adopt(new mtl::MetalLayer);
    s_Layer->SetDevice(device);
    s_Layer->SetPixelFormat(mtl::kPixelFormatBGRA8Unorm);
    MetalShellCalls calls;
    calls.metalDevice = [] { return s_Backend->GetMetalDevice(); };
    calls.metalBundle = [] { return s_Bundle.Get(); };
    calls.mainDisplayCommandQueue = [] { return s_Queue.Get(); };
    calls.screenSize = &ScreenPixels;
    calls.startFrameRendering = &StartFrameRendering;
    calls.presentDrawable = &PresentDrawable;
    SetMetalShellCalls(calls);
}

void ReleaseMetalShell()
{
    SetMetalShellCalls({});
    if (s_Queue.Get() != nullptr)
        s_Queue->WaitUntilIdle();
    s_Drawable = {};
    s_Depth = {};
    s_Layer = {};
    s_Queue = {};
    s_Bundle = {};
    s_Backend = nullptr;
}
