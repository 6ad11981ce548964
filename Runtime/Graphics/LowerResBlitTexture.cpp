#include "Runtime/Graphics/LowerResBlitTexture.h"

#include "Runtime/Core/Callbacks/InitializeAndCleanup.h"
#include "Runtime/Core/Logging/LogString.h"
#include "Runtime/Graphics/Device/TextureIdMap.h"
#include "Runtime/Player/ScreenManager.h"

namespace
{
constexpr uint32_t kHiddenBuiltinHideFlags = 61;

const InitializeAndCleanupRegistration
    s_Registration([](void*) { SetLowerResBlitTextureMaker(&MakeLowerResBlitTexture); },
                   [](void*) { SetLowerResBlitTextureMaker(nullptr); }, 0);
} // namespace

LowerResBlitTexture::LowerResBlitTexture(int32_t label, CreationMode mode) : Texture(label, mode)
{
}

LowerResBlitTexture::~LowerResBlitTexture()
{
    UnloadFromGfxDevice(true);
}

void LowerResBlitTexture::UnloadFromGfxDevice(bool)
{
    if (TextureIdMap* map = GetTextureIdMap())
        map->Erase(GetTextureID());
}

bool LowerResBlitTexture::SetNativeTexture(int32_t graphicsAPI, void* nativeRecord, int32_t width,
                                           int32_t height)
{
    // A zero side would give an infinite texel size to every shader that reads it.
    if (width < 1 || height < 1 || !nativeRecord || !GetTextureID().IsValid())
    {
        ORVEL_LOG_ERROR(
            "LowerResBlitTexture: refused a native texture without a size, a record or a texture ID");
        return false;
    }
    m_Width = width;
    m_Height = height;
    const float texelY = 1.0f / float(height);
    SetTexelSize(1.0f / float(width), graphicsAPI == kGraphicsAPIMetal ? -texelY : texelY);
    CreateTextureIdMap();
    return GetTextureIdMap()->Set(GetTextureID(), nativeRecord);
}

Object* MakeLowerResBlitTexture()
{
    Object* texture = ProduceObject<LowerResBlitTexture>(kMemBaseObject, kCreationModeNormal);
    if (!texture)
        return nullptr;
    Object::RegisterWithNewInstanceID(texture);
    texture->SetHideFlags(kHiddenBuiltinHideFlags);
    return texture;
}
