/*
 * Stores each arriving frame in its record, then passes it to the registrar when one is installed.
 */
#include "Runtime/Platform/iOS/ExternalTextureFrame.h"

namespace
{
constexpr int32_t kDimension2D = 2;
NativeTextureRegistrar s_Registrar = nullptr;
} // namespace

void SetNativeTextureRegistrar(NativeTextureRegistrar registrar)
{
    s_Registrar = registrar;
}

NativeTextureRegistrar GetNativeTextureRegistrar()
{
    return s_Registrar;
}

void ExternalTextureFrameArrived(uint64_t texture, void* record)
{
    auto* external = static_cast<ExternalTextureRecord*>(record);
    if (external == nullptr)
        return;
    external->nativeTexture = static_cast<int64_t>(texture);
    external->newFrame = 1;
    // The record is already updated here, so without a registrar it still holds the latest frame.
    if (s_Registrar != nullptr)
        s_Registrar(external->textureID, static_cast<intptr_t>(texture), kDimension2D);
}
