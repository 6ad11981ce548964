/*
 * Forwards creation, pixel access, upload and PNG encoding of 2D textures to the engine through
 * file-local call slots. Colours cross by pointer in both directions: setters pass the address of
 * their copy, getters the address of a local that is then returned. Pixel writes and Apply are
 * separate calls, so a script writes its pixels first and then applies them once. The
 * INTERNAL_CALL wrappers reach the same slots with the caller's own Color.
 */
#include "Scripts/EngineAPI/Rendering/Texture2D.h"

#include "Scripts/EngineAPI/Core/InternalCallSlot.h"

using calvex::ArrayBase;
using calvex::MObject;
using calvex::Ref;
using calvex::MA::Private;
using calvex::MA::Public;
using calvex::MA::Static;

namespace OrvelEngine
{
namespace
{
// The seven C++ arguments follow the text one for one: the enum format travels as int32_t and
// System.IntPtr as intptr_t. Changing the order or a width on one side only would break the match.
InternalCall<void(MObject*, int32_t, int32_t, int32_t, bool, bool, intptr_t)> s_Create{
    "OrvelEngine.Texture2D::Internal_Create(OrvelEngine.Texture2D,System.Int32,System.Int32,"
    "OrvelEngine.TextureFormat,System.Boolean,System.Boolean,System.IntPtr)"};
InternalCall<void(MObject*, int32_t, int32_t, Color*)> s_SetPixel{
    "OrvelEngine.Texture2D::INTERNAL_CALL_SetPixel(OrvelEngine.Texture2D,System.Int32,System.Int32,"
    "OrvelEngine.Color&)"};
InternalCall<void(MObject*, int32_t, int32_t, Color*)> s_GetPixel{
    "OrvelEngine.Texture2D::INTERNAL_CALL_GetPixel(OrvelEngine.Texture2D,System.Int32,System.Int32,"
    "OrvelEngine.Color&)"};
// Takes float coordinates (System.Single), unlike the two integer pixel calls above, though the
// result still comes back through the Color pointer.
InternalCall<void(MObject*, float, float, Color*)> s_GetPixelBilinear{
    "OrvelEngine.Texture2D::INTERNAL_CALL_GetPixelBilinear(OrvelEngine.Texture2D,System.Single,System.Single,"
    "OrvelEngine.Color&)"};
InternalCall<void(MObject*, bool, bool)> s_Apply{
    "OrvelEngine.Texture2D::Apply(System.Boolean,System.Boolean)"};
InternalCall<void(MObject*, ArrayBase*)> s_SetPixels32{
    "OrvelEngine.Texture2D::SetPixels32(OrvelEngine.Color32[])"};
InternalCall<ArrayBase*(MObject*)> s_EncodeToPNG{"OrvelEngine.Texture2D::EncodeToPNG()"};
InternalCall<MObject*()> s_GetWhiteTexture{"OrvelEngine.Texture2D::get_whiteTexture()"};
} // namespace

void Texture2D::Reflect(calvex::ClassBuilder<Texture2D>& r)
{
    // Registered under the runtime's constructor name and, unlike the other entries, without
    // access flags.
    r.Method(".ctor", &Texture2D::Ctor);
    r.Method("get_whiteTexture", &Texture2D::get_whiteTexture, Public | calvex::MA::Static);
    r.Method("SetPixel", &Texture2D::SetPixel, Public);
    r.Method("GetPixel", &Texture2D::GetPixel, Public);
    r.Method("GetPixelBilinear", &Texture2D::GetPixelBilinear, Public);
    r.Method("SetPixels32", &Texture2D::SetPixels32, Public);
    r.Method("Apply", &Texture2D::Apply, Public);
    r.Method("EncodeToPNG", &Texture2D::EncodeToPNG, Public);
    r.Method("INTERNAL_CALL_SetPixel", &Texture2D::INTERNAL_CALL_SetPixel, Private | Static);
    r.Method("INTERNAL_CALL_GetPixel", &Texture2D::INTERNAL_CALL_GetPixel, Private | Static);
    r.Method("INTERNAL_CALL_GetPixelBilinear", &Texture2D::INTERNAL_CALL_GetPixelBilinear, Private | Static);
}

void Texture2D::Ctor(int32_t width, int32_t height, int32_t format, bool mipmap)
{
    // The last two arguments, a Boolean and an IntPtr, are fixed at false and 0, so a script using
    // this constructor cannot choose them. The call fills in this already allocated object and
    // returns nothing.
    s_Create(this, width, height, format, mipmap, false, 0);
}

void Texture2D::SetPixel(int32_t x, int32_t y, Color color)
{
    // Points at the by-value parameter, which stays alive for the length of the call only.
    s_SetPixel(this, x, y, &color);
}

Color Texture2D::GetPixel(int32_t x, int32_t y)
{
    // Initialised first, so the returned colour is never indeterminate even if the call leaves it
    // unwritten.
    Color color{};
    s_GetPixel(this, x, y, &color);
    return color;
}

Color Texture2D::GetPixelBilinear(float u, float v)
{
    Color color{};
    s_GetPixelBilinear(this, u, v, &color);
    return color;
}

void Texture2D::SetPixels32(Ref<calvex::Array<Color32>> colors)
{
    s_SetPixels32(this, colors.Get());
}

void Texture2D::Apply(bool updateMipmaps, bool makeNoLongerReadable)
{
    s_Apply(this, updateMipmaps, makeNoLongerReadable);
}

Ref<calvex::Array<uint8_t>> Texture2D::EncodeToPNG()
{
    // The slot yields an untyped array, and the unchecked cast relies on its elements being bytes.
    // A null answer stays null, so callers must test the result before using it.
    return Ref<calvex::Array<uint8_t>>(static_cast<calvex::Array<uint8_t>*>(s_EncodeToPNG(this)));
}

Ref<Texture2D> Texture2D::get_whiteTexture()
{
    // The one slot here without arguments, since the texture belongs to no particular object.
    return Ref<Texture2D>(static_cast<Texture2D*>(s_GetWhiteTexture()));
}

void Texture2D::INTERNAL_CALL_SetPixel(Ref<Texture2D> self, int32_t x, int32_t y, Color& color)
{
    s_SetPixel(self.Get(), x, y, &color);
}

// The result lands directly in the caller's color, with no local in between as in GetPixel.
void Texture2D::INTERNAL_CALL_GetPixel(Ref<Texture2D> self, int32_t x, int32_t y, Color& color)
{
    s_GetPixel(self.Get(), x, y, &color);
}

void Texture2D::INTERNAL_CALL_GetPixelBilinear(Ref<Texture2D> self, float u, float v, Color& color)
{
    s_GetPixelBilinear(self.Get(), u, v, &color);
}
} // namespace OrvelEngine
