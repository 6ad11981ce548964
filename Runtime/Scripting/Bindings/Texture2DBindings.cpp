/*
 * Backs the script calls on textures: a body turns the script handle into its native texture,
 * forwards the call and copies the result back. Size, filter and aniso calls resolve to the base
 * Texture, while the calls that touch pixels go through ReadableTexture and raise when the pixels
 * are out of reach. Creation runs the other way, building the native texture first and tying it to
 * the handle last. Scripts reach the bodies through the names registered at the end.
 */
#include "Runtime/BaseClasses/ObjectRegistry.h"
#include "Runtime/Core/Logging/LogString.h"
#include "Runtime/Core/Utilities/Format.h"
#include "Runtime/Graphics/DeviceSupport/TextureFormat.h"
#include "Runtime/Graphics/Image/ImageBuffer.h"
#include "Runtime/Graphics/Textures/BuiltinTextures.h"
#include "Runtime/Graphics/Textures/ImageFileLoading.h"
#include "Runtime/Graphics/Textures/Texture2D.h"
#include "Runtime/Mono/CommonScriptingClasses.h"
#include "Runtime/Mono/EngineValueTypes.h"
#include "Runtime/Mono/ScriptingArrays.h"
#include "Runtime/Mono/ScriptingObjectAPI.h"
#include "Runtime/Scripting/Bindings/BindingConventions.h"
#include "Runtime/Scripting/Bindings/BindingRegistration.h"
#include "Runtime/Scripting/Bindings/ScriptingInterfaceBindings.h"

#include <cstring>

namespace
{
// The texture behind a pixel call, which needs its CPU pixels.
Texture2D* ReadableTexture(ScriptingObjectPtr self)
{
    Texture2D* texture = GetNativeObjectOrThrow<Texture2D>(self);
    // The raise must not return: the callers use the pixels of the returned texture without a
    // check of their own.
    if (!texture->IsReadable())
        RaiseOrvelException(
            "Texture '%s' is not readable, the texture memory can not be accessed from scripts. You "
            "can make the texture readable in the Texture Import Settings.",
            texture->GetName());
    return texture;
}

// Builds the native texture for a script object that has none yet; self is touched only once the
// native side has accepted the parameters.
void CreateTexture(ScriptingObjectPtr self, int32_t width, int32_t height, int32_t format, bool mipmap,
                   bool linear, intptr_t nativeTexture)
{
    Texture2D* texture = CreateTexture2DObject();
    if (!texture->InitTexture(width, height, format, mipmap ? Texture2D::kMipMaps : 0u, 1, -1, nativeTexture))
    {
        // Nothing else refers to the new object yet, so it has to be destroyed before the raise
        // leaves the function, or it would stay behind.
        DestroyObjectInstance(texture);
        RaiseOrvelException("Failed to create texture because of invalid parameters.");
    }
    // The script's flag is the inverse of the native one: linear true stores 0, linear false
    // stores 1.
    texture->SetSRGB(linear ? 0 : 1);
    // From here on the other bodies can resolve self; after a failed creation they find no native
    // texture behind it.
    LinkScriptingObjectToNative(self, texture);
    texture->AfterLoad(4);
}

// Resolves to Texture, not Texture2D, because the binding belongs to the base class and serves its
// other kinds too.
int32_t GetWidth(ScriptingObjectPtr self)
{
    return GetNativeObjectOrThrow<Texture>(self)->GetDataWidth();
}

int32_t GetHeight(ScriptingObjectPtr self)
{
    return GetNativeObjectOrThrow<Texture>(self)->GetDataHeight();
}

void SetFilterMode(ScriptingObjectPtr self, int32_t mode)
{
    GetNativeObjectOrThrow<Texture>(self)->SetFilterMode(mode);
}

void SetAnisoLevel(ScriptingObjectPtr self, int32_t level)
{
    GetNativeObjectOrThrow<Texture>(self)->SetAnisoLevel(level);
}

void SetPixel(ScriptingObjectPtr self, int32_t x, int32_t y, OrvelEngine::Color* color)
{
    ReadableTexture(self)->SetPixel(0, x, y, ColorRGBAf(color->r, color->g, color->b, color->a));
}

void GetPixel(ScriptingObjectPtr self, int32_t x, int32_t y, OrvelEngine::Color* out)
{
    // The pixel is read in full before out is written, so a raise for an unreadable texture leaves
    // the caller's colour as it was.
    const ColorRGBAf color = ReadableTexture(self)->GetPixel(0, x, y);
    *out = OrvelEngine::Color{color.r, color.g, color.b, color.a};
}

void GetPixelBilinear(ScriptingObjectPtr self, float u, float v, OrvelEngine::Color* out)
{
    const ColorRGBAf color = ReadableTexture(self)->GetPixelBilinear(0, u, v);
    *out = OrvelEngine::Color{color.r, color.g, color.b, color.a};
}

void SetPixels32(ScriptingObjectPtr self, ScriptingArrayPtr colors)
{
    Texture2D* texture = ReadableTexture(self);
    // A null array counts as 0 colours, so for a texture with any pixels it ends in the size
    // message below.
    const int64_t count = colors == nullptr ? 0 : int64_t(GetScriptingArrayLength(colors));
    // One factor is widened before the multiplication, which keeps large products exact. A 4 x 4
    // texture needs 16 colours; 15 and 17 are both refused.
    const int64_t needed = int64_t(texture->GetDataWidth()) * texture->GetDataHeight();
    if (count != needed)
        RaiseOrvelException("SetPixels32 needs %d x %d colours for texture '%s', not %lld",
                            texture->GetDataWidth(), texture->GetDataHeight(), texture->GetName(),
                            static_cast<long long>(count));
    // The elements are handed over as they lie in memory, so the script's colour type must keep
    // the layout of ColorRGBA32.
    texture->SetPixels32(0, reinterpret_cast<const ColorRGBA32*>(colors->Data()), int32_t(count));
}

void Apply(ScriptingObjectPtr self, bool updateMipmaps, bool makeNoLongerReadable)
{
    // Readability is checked even when the call only asks to give it up, so an unreadable texture
    // raises here.
    ReadableTexture(self)->ApplyFromScript(updateMipmaps, makeNoLongerReadable);
}

// Level 0 copied out (decoded when compressed) into RGBA, or RGB for
// formats without alpha, then encoded.
ScriptingArrayPtr EncodeToPNG(ScriptingObjectPtr self)
{
    Texture2D* texture = ReadableTexture(self);
    const int32_t format = HasAlphaTextureFormat(texture->GetFormat()) ? kTexFormatRGBA32 : kTexFormatRGB24;
    // Temporary memory for the encoded bytes; they are copied into a script array before the
    // function returns.
    dynamic_array<uint8_t> png(kMemTempAlloc);
    // No pixel access, a failed extraction and an encoder that yields nothing all leave png empty
    // and meet in the one check below.
    if (texture->CheckPixelAccess())
    {
        ImageBuffer pixels(texture->GetDataWidth(), texture->GetDataHeight(), format);
        if (texture->ExtractImage(pixels, ImageRef::kBlitCopy, false, 0))
            EncodeImageToPNG(pixels, png);
    }
    // A failed encoding is logged against the texture and answered with null, whereas an
    // unreadable texture has already raised above.
    if (png.empty())
    {
        const std::string text = Format("Texture '%s' could not be encoded as PNG", texture->GetName());
        LogString(text.c_str(), 0, "", __LINE__, kLogModeError, texture->GetInstanceID(), 0, nullptr);
        return nullptr;
    }
    ScriptingArrayPtr bytes =
        NewScriptingArray(GetCommonScriptingClasses().byteClass, 1, int64_t(png.size()));
    std::memcpy(bytes->Data(), png.data(), png.size());
    return bytes;
}

// The built-in 4x4 white texture.
ScriptingObjectPtr GetWhiteTextureWrapper()
{
    Texture2D* white = GetWhiteTexture();
    return white != nullptr ? GetOrCreateScriptingObject(white) : nullptr;
}
} // namespace

// Nothing ties a name to its body at compile time: a changed parameter list has to be changed in
// the script declaration as well.
void RegisterTexture2DBindings()
{
    RegisterBinding("OrvelEngine.Texture::Internal_GetWidth", &GetWidth);
    RegisterBinding("OrvelEngine.Texture::Internal_GetHeight", &GetHeight);
    RegisterBinding("OrvelEngine.Texture::set_filterMode", &SetFilterMode);
    RegisterBinding("OrvelEngine.Texture::set_anisoLevel", &SetAnisoLevel);
    RegisterBinding("OrvelEngine.Texture2D::Internal_Create", &CreateTexture);
    RegisterBinding("OrvelEngine.Texture2D::INTERNAL_CALL_SetPixel", &SetPixel);
    RegisterBinding("OrvelEngine.Texture2D::INTERNAL_CALL_GetPixel", &GetPixel);
    RegisterBinding("OrvelEngine.Texture2D::INTERNAL_CALL_GetPixelBilinear", &GetPixelBilinear);
    RegisterBinding("OrvelEngine.Texture2D::SetPixels32", &SetPixels32);
    RegisterBinding("OrvelEngine.Texture2D::Apply", &Apply);
    RegisterBinding("OrvelEngine.Texture2D::EncodeToPNG", &EncodeToPNG);
    RegisterBinding("OrvelEngine.Texture2D::get_whiteTexture", &GetWhiteTextureWrapper);
}
