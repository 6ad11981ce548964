#include "Classes/Orvel/MetalHelper.h"

#include "Platform/AppKitLinux/Backend.h"
#include "Platform/MetalLinux/CommandQueue.h"
#include "Platform/MetalLinux/Descriptors.h"
#include "Platform/MetalLinux/Device.h"
#include "Runtime/Platform/iOS/ShellGraphicsMetal.h"

namespace
{
appkit::Backend* s_Backend = nullptr;
mtl::Ref<mtl::Bundle> s_Bundle;
mtl::Ref<mtl::CommandQueue> s_Queue;
} // namespace

void InstallMetalShell(appkit::Backend& backend)
{
    mtl::Device* device = backend.GetMetalDevice();
    if (device == nullptr)
        return;
    s_Backend = &backend;
    s_Bundle = mtl::Ref<mtl::Bundle>::Adopt(new mtl::Bundle);
    s_Queue = mtl::Ref<mtl::CommandQueue>::Adopt(device->NewCommandQueue());
    MetalShellCalls calls;
    calls.metalDevice = [] { return s_Backend->GetMetalDevice(); };
    calls.metalBundle = [] { return s_Bundle.Get(); };
    calls.mainDisplayCommandQueue = [] { return s_Queue.Get(); };
    calls.screenSize = [](uint32_t& width, uint32_t& height)
    {
        const appkit::Size size = s_Backend->GetScreenSize();
        const float scale = s_Backend->GetScreenScale();
        width = static_cast<uint32_t>(size.width * scale);
        height = static_cast<uint32_t>(size.height * scale);
    };
    SetMetalShellCalls(calls);
}

void ReleaseMetalShell()
{
    SetMetalShellCalls({});
    if (s_Queue.Get() != nullptr)
        s_Queue->WaitUntilIdle();
    s_Queue = {};
    s_Bundle = {};
    s_Backend = nullptr;
}
