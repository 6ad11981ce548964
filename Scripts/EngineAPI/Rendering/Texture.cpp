/*
 * Forwards the size queries and sampler settings common to textures to the engine through four
 * file-local slots. The size can be read by a member or by a static wrapper, and both end in the
 * same slot; the settings are write-only here and pass their integers on unchanged.
 */
#include "Scripts/EngineAPI/Rendering/Texture.h"

#include "Scripts/EngineAPI/Core/InternalCallSlot.h"

using calvex::MObject;
using calvex::Ref;
using calvex::MA::Private;
using calvex::MA::Public;
using calvex::MA::Static;

namespace OrvelEngine
{
namespace
{
// The size slots name the static Internal_ methods, with the texture in the parameter list, while
// the two setters below name instance methods. The C++ signatures put the texture first in both
// cases.
InternalCall<int32_t(MObject*)> s_GetWidth{"OrvelEngine.Texture::Internal_GetWidth(OrvelEngine.Texture)"};
InternalCall<int32_t(MObject*)> s_GetHeight{"OrvelEngine.Texture::Internal_GetHeight(OrvelEngine.Texture)"};
InternalCall<void(MObject*, int32_t)> s_SetFilterMode{
    "OrvelEngine.Texture::set_filterMode(OrvelEngine.FilterMode)"};
InternalCall<void(MObject*, int32_t)> s_SetAnisoLevel{"OrvelEngine.Texture::set_anisoLevel(System.Int32)"};
} // namespace

void Texture::Reflect(calvex::ClassBuilder<Texture>& r)
{
    r.Method("get_width", &Texture::get_width, Public);
    r.Method("get_height", &Texture::get_height, Public);
    r.Method("set_filterMode", &Texture::set_filterMode, Public);
    r.Method("set_anisoLevel", &Texture::set_anisoLevel, Public);
    // Registered Static because the texture comes as an argument; get_width above is an instance
    // method on the same slot.
    r.Method("Internal_GetWidth", &Texture::Internal_GetWidth, Private | Static);
    r.Method("Internal_GetHeight", &Texture::Internal_GetHeight, Private | Static);
}

int32_t Texture::get_width()
{
    return s_GetWidth(this);
}

int32_t Texture::get_height()
{
    return s_GetHeight(this);
}

void Texture::set_filterMode(int32_t mode)
{
    // The filter mode is an enum in the slot's text but a plain int32_t here, so C++ does not
    // limit it to the enum's values.
    s_SetFilterMode(this, mode);
}

void Texture::set_anisoLevel(int32_t level)
{
    s_SetAnisoLevel(this, level);
}

int32_t Texture::Internal_GetWidth(Ref<Texture> texture)
{
    return s_GetWidth(texture.Get());
}

int32_t Texture::Internal_GetHeight(Ref<Texture> texture)
{
    return s_GetHeight(texture.Get());
}
} // namespace OrvelEngine
