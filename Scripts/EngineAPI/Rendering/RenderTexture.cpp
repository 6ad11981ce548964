/*
 * Creates, describes and activates render textures by forwarding to engine internal calls; values
 * are neither stored nor checked on this side. Ctor makes the native object first and then fills
 * in its size, depth and format, with the sRGB setting taken from the active colour space. It does
 * not call Create, so building the surfaces is a separate request that answers with a bool.
 * Temporaries take another path: GetTemporary returns a texture the engine hands out, and
 * ReleaseTemporary gives it back. The active texture is static state held by the engine, not by a
 * RenderTexture object.
 */
#include "Scripts/EngineAPI/Rendering/RenderTexture.h"

#include "Scripts/EngineAPI/Core/InternalCallSlot.h"
#include "Scripts/EngineAPI/Rendering/QualitySettings.h"

using calvex::MObject;
using calvex::Ref;
using calvex::MA::Private;
using calvex::MA::Public;
using calvex::MA::Static;

#define RT_CALL "OrvelEngine.RenderTexture::"

namespace OrvelEngine
{
namespace
{
InternalCall<void(MObject*)> s_Create{RT_CALL "Internal_CreateRenderTexture(OrvelEngine.RenderTexture)"};
InternalCall<int32_t(MObject*)> s_GetWidth{RT_CALL "Internal_GetWidth(OrvelEngine.RenderTexture)"};
InternalCall<int32_t(MObject*)> s_GetHeight{RT_CALL "Internal_GetHeight(OrvelEngine.RenderTexture)"};
InternalCall<void(MObject*, int32_t)> s_SetWidth{RT_CALL
                                                 "Internal_SetWidth(OrvelEngine.RenderTexture,System.Int32)"};
InternalCall<void(MObject*, int32_t)> s_SetHeight{
    RT_CALL "Internal_SetHeight(OrvelEngine.RenderTexture,System.Int32)"};
InternalCall<void(MObject*, bool)> s_SetSRGB{
    RT_CALL "Internal_SetSRGBReadWrite(OrvelEngine.RenderTexture,System.Boolean)"};
InternalCall<void(MObject*, int32_t)> s_SetDepth{RT_CALL "set_depth(System.Int32)"};
// The enum named in the signature crosses as a plain int32_t, with no range check on the way.
InternalCall<void(MObject*, int32_t)> s_SetFormat{RT_CALL "set_format(OrvelEngine.RenderTextureFormat)"};
// Not to be confused with s_Create: that one makes the native object during construction, this one
// serves Create().
InternalCall<bool(MObject*)> s_CreateSurfaces{RT_CALL "INTERNAL_CALL_Create(OrvelEngine.RenderTexture)"};
InternalCall<void(MObject*, bool, bool)> s_Discard{RT_CALL "DiscardContents(System.Boolean,System.Boolean)"};
InternalCall<MObject*()> s_GetActive{RT_CALL "get_active()"};
InternalCall<void(MObject*)> s_SetActive{RT_CALL "set_active(OrvelEngine.RenderTexture)"};
// The signature is split over two literals that join without a gap. The six integers follow its
// order: width, height, depth, format, read-write mode, anti-aliasing.
InternalCall<MObject*(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t)> s_GetTemporary{
    RT_CALL "GetTemporary(System.Int32,System.Int32,System.Int32,OrvelEngine.RenderTextureFormat,"
            "OrvelEngine.RenderTextureReadWrite,System.Int32)"};
InternalCall<void(MObject*)> s_ReleaseTemporary{RT_CALL "ReleaseTemporary(OrvelEngine.RenderTexture)"};

// The cast is unchecked, so this is only for calls whose engine function returns a render texture.
// A null object stays null through the cast.
Ref<RenderTexture> Adopt(MObject* object)
{
    return Ref<RenderTexture>(static_cast<RenderTexture*>(object));
}
} // namespace

void RenderTexture::Reflect(calvex::ClassBuilder<RenderTexture>& r)
{
    r.Method(".ctor", &RenderTexture::Ctor);
    r.Method("get_width", &RenderTexture::get_width, Public);
    r.Method("set_width", &RenderTexture::set_width, Public);
    r.Method("get_height", &RenderTexture::get_height, Public);
    r.Method("set_height", &RenderTexture::set_height, Public);
    r.Method("set_depth", &RenderTexture::set_depth, Public);
    r.Method("set_format", &RenderTexture::set_format, Public);
    r.Method("SetSRGBReadWrite", &RenderTexture::SetSRGBReadWrite, Public);
    r.Method("Create", &RenderTexture::Create, Public);
    r.Method("DiscardContents", &RenderTexture::DiscardContents, Public);
    r.Method("get_active", &RenderTexture::get_active, Public | Static);
    r.Method("set_active", &RenderTexture::set_active, Public | Static);
    r.Method("GetTemporary", &RenderTexture::GetTemporary, Public | Static);
    r.Method("ReleaseTemporary", &RenderTexture::ReleaseTemporary, Public | Static);
    r.Method("Internal_GetWidth", &RenderTexture::Internal_GetWidth, Private | Static);
    r.Method("Internal_GetHeight", &RenderTexture::Internal_GetHeight, Private | Static);
    r.Method("Internal_SetWidth", &RenderTexture::Internal_SetWidth, Private | Static);
    r.Method("Internal_SetHeight", &RenderTexture::Internal_SetHeight, Private | Static);
    r.Method("Internal_SetSRGBReadWrite", &RenderTexture::Internal_SetSRGBReadWrite, Private | Static);
    r.Method("INTERNAL_CALL_Create", &RenderTexture::INTERNAL_CALL_Create, Private | Static);
}

void RenderTexture::Ctor(int32_t width, int32_t height, int32_t depth, int32_t format)
{
    // Has to come first: the setters below describe the native object this call makes.
    s_Create(this);
    s_SetWidth(this, width);
    s_SetHeight(this, height);
    s_SetDepth(this, depth);
    s_SetFormat(this, format);
    // Linear (1) turns sRGB conversion on and gamma (0) leaves it off. The colour space is read
    // once, at construction, so a later change does not reach this texture unless SetSRGBReadWrite
    // is called again.
    SetSRGBReadWrite(QualitySettings::get_activeColorSpace() == 1);
}

int32_t RenderTexture::get_width()
{
    return s_GetWidth(this);
}

void RenderTexture::set_width(int32_t width)
{
    s_SetWidth(this, width);
}

int32_t RenderTexture::get_height()
{
    return s_GetHeight(this);
}

void RenderTexture::set_height(int32_t height)
{
    s_SetHeight(this, height);
}

void RenderTexture::set_depth(int32_t bits)
{
    s_SetDepth(this, bits);
}

void RenderTexture::set_format(int32_t format)
{
    s_SetFormat(this, format);
}

void RenderTexture::SetSRGBReadWrite(bool sRGB)
{
    s_SetSRGB(this, sRGB);
}

bool RenderTexture::Create()
{
    return s_CreateSurfaces(this);
}

void RenderTexture::DiscardContents(bool color, bool depth)
{
    // The two flags are independent: (true, false) gives up the colour contents and keeps depth.
    s_Discard(this, color, depth);
}

Ref<RenderTexture> RenderTexture::get_active()
{
    return Adopt(s_GetActive());
}

void RenderTexture::set_active(Ref<RenderTexture> texture)
{
    // A null reference is passed on as a null pointer and not refused here.
    s_SetActive(texture.Get());
}

Ref<RenderTexture> RenderTexture::GetTemporary(int32_t width, int32_t height, int32_t depth, int32_t format,
                                               int32_t readWrite, int32_t antiAliasing)
{
    // The read-write mode is the caller's choice here, whereas Ctor derives its sRGB setting from
    // the active colour space.
    return Adopt(s_GetTemporary(width, height, depth, format, readWrite, antiAliasing));
}

void RenderTexture::ReleaseTemporary(Ref<RenderTexture> texture)
{
    s_ReleaseTemporary(texture.Get());
}

int32_t RenderTexture::Internal_GetWidth(Ref<RenderTexture> texture)
{
    // The static forms take the texture as an argument in place of this, so a null one goes to the
    // engine as a null pointer. They share the members' slots, so a change to a slot affects both.
    return s_GetWidth(texture.Get());
}

int32_t RenderTexture::Internal_GetHeight(Ref<RenderTexture> texture)
{
    return s_GetHeight(texture.Get());
}

void RenderTexture::Internal_SetWidth(Ref<RenderTexture> texture, int32_t value)
{
    s_SetWidth(texture.Get(), value);
}

void RenderTexture::Internal_SetHeight(Ref<RenderTexture> texture, int32_t value)
{
    s_SetHeight(texture.Get(), value);
}

void RenderTexture::Internal_SetSRGBReadWrite(Ref<RenderTexture> texture, bool sRGB)
{
    s_SetSRGB(texture.Get(), sRGB);
}

bool RenderTexture::INTERNAL_CALL_Create(Ref<RenderTexture> texture)
{
    // Same slot as Create, so the bool has the same meaning in both.
    return s_CreateSurfaces(texture.Get());
}
} // namespace OrvelEngine
