/*
 * Serves the managed Sprite, DataUtility and SpriteRenderer classes from their native objects. A
 * call resolves its wrapper with the throwing lookup, reads or changes one native value and
 * converts between engine and script structs. Structs go back through an out pointer, while single
 * numbers and objects are returned directly. The two texture rectangle queries can also fail for a
 * valid sprite and then raise a script exception.
 */
#include "Runtime/Graphics/Sprites/Sprite.h"
#include "Runtime/Graphics/Textures/Texture2D.h"
#include "Runtime/Mono/EngineValueTypes.h"
#include "Runtime/Mono/ScriptingExceptions.h"
#include "Runtime/Mono/ScriptingObjectAPI.h"
#include "Runtime/Renderers/SpriteRenderer.h"
#include "Runtime/Scripting/Bindings/BindingConventions.h"
#include "Runtime/Scripting/Bindings/BindingRegistration.h"
#include "Runtime/Scripting/Bindings/ScriptingInterfaceBindings.h"

namespace
{
using OrvelEngine::Color;
using OrvelEngine::Rect;
using OrvelEngine::Vector2;
using OrvelEngine::Vector4;

// Engine and script vectors are separate types, so they are copied field by field and neither has
// to match the other's memory layout. The overload below does the same for rectangles.
Vector4 ToScript(const Vector4f& v)
{
    return Vector4{v.x, v.y, v.z, v.w};
}

Rect ToScript(const Rectf& r)
{
    return Rect{r.x, r.y, r.width, r.height};
}

void GetRect(ScriptingObjectPtr self, Rect* out)
{
    *out = ToScript(GetNativeObjectOrThrow<Sprite>(self)->GetRect());
}

float GetPixelsPerUnit(ScriptingObjectPtr self)
{
    // The two names differ, but the number is passed on as it is, with no inversion.
    return GetNativeObjectOrThrow<Sprite>(self)->GetPixelsToUnits();
}

ScriptingObjectPtr GetTexture(ScriptingObjectPtr self)
{
    return GetOrCreateScriptingObject(GetNativeObjectOrThrow<Sprite>(self)->GetRenderData().GetTexture());
}

void GetTextureRect(ScriptingObjectPtr self, Rect* out)
{
    Rectf rect;
    // False means that the sprite has no rectangle to report; the script then gets an exception
    // instead of a value that means nothing.
    if (!GetNativeObjectOrThrow<Sprite>(self)->GetTextureRect(rect))
        RaiseOrvelException("Sprite is not rectangle-packed. TextureRect is invalid.");
    *out = ToScript(rect);
}

void GetTextureRectOffset(ScriptingObjectPtr self, Vector2* out)
{
    Vector2f offset;
    // Handled as in GetTextureRect, but the message names the offset, so a script log shows which
    // query failed.
    if (!GetNativeObjectOrThrow<Sprite>(self)->GetTextureRectOffset(offset))
        RaiseOrvelException("Sprite is not rectangle-packed. TextureRectOffset is invalid.");
    *out = Vector2{offset.x, offset.y};
}

void GetBorder(ScriptingObjectPtr self, Vector4* out)
{
    *out = ToScript(GetNativeObjectOrThrow<Sprite>(self)->GetBorder());
}

// This and the next three functions are bound under DataUtility, so the sprite comes as an
// argument and not as self. It is still resolved with the throwing lookup, so a null sprite is not
// answered with zeros.
void GetInnerUV(ScriptingObjectPtr sprite, Vector4* out)
{
    *out = ToScript(GetNativeObjectOrThrow<Sprite>(sprite)->GetInnerUVs());
}

void GetOuterUV(ScriptingObjectPtr sprite, Vector4* out)
{
    *out = ToScript(GetNativeObjectOrThrow<Sprite>(sprite)->GetOuterUVs());
}

void GetPadding(ScriptingObjectPtr sprite, Vector4* out)
{
    *out = ToScript(GetNativeObjectOrThrow<Sprite>(sprite)->GetPadding());
}

void GetMinSize(ScriptingObjectPtr sprite, Vector2* out)
{
    const Vector2f size = GetNativeObjectOrThrow<Sprite>(sprite)->GetMinSize();
    *out = Vector2{size.x, size.y};
}
void SetSprite(ScriptingObjectPtr self, ScriptingObjectPtr sprite)
{
    // Resolved before the sprite, so a bad renderer throws whatever the argument is.
    SpriteRenderer& renderer = *GetNativeObjectOrThrow<SpriteRenderer>(self);
    // A null or destroyed sprite clears it; the argument raises nothing.
    const Object* native = sprite != nullptr ? GetCachedPtrFromScriptingObject(sprite) : nullptr;
    // The renderer takes an instance ID and not a pointer; 0 stands for no sprite.
    renderer.SetSprite(native != nullptr ? native->GetInstanceID() : 0);
}

void GetColor(ScriptingObjectPtr self, Color* out)
{
    const ColorRGBAf& color = GetNativeObjectOrThrow<SpriteRenderer>(self)->GetColor();
    *out = Color{color.r, color.g, color.b, color.a};
}

void SetColor(ScriptingObjectPtr self, Color* color)
{
    // The four channels are passed on as given, with no clamping at this level.
    GetNativeObjectOrThrow<SpriteRenderer>(self)->SetColor(
        ColorRGBAf(color->r, color->g, color->b, color->a));
}
} // namespace

void RegisterSpriteBindings()
{
    RegisterBinding("OrvelEngine.Sprite::INTERNAL_get_rect", &GetRect);
    RegisterBinding("OrvelEngine.Sprite::get_pixelsPerUnit", &GetPixelsPerUnit);
    RegisterBinding("OrvelEngine.Sprite::get_texture", &GetTexture);
    RegisterBinding("OrvelEngine.Sprite::INTERNAL_get_textureRect", &GetTextureRect);
    RegisterBinding("OrvelEngine.Sprite::Internal_GetTextureRectOffset", &GetTextureRectOffset);
    RegisterBinding("OrvelEngine.Sprite::INTERNAL_get_border", &GetBorder);
    RegisterBinding("OrvelEngine.Sprites.DataUtility::INTERNAL_CALL_GetInnerUV", &GetInnerUV);
    RegisterBinding("OrvelEngine.Sprites.DataUtility::INTERNAL_CALL_GetOuterUV", &GetOuterUV);
    RegisterBinding("OrvelEngine.Sprites.DataUtility::INTERNAL_CALL_GetPadding", &GetPadding);
    RegisterBinding("OrvelEngine.Sprites.DataUtility::Internal_GetMinSize", &GetMinSize);
    // From here on self is a SpriteRenderer, no longer a Sprite.
    RegisterBinding("OrvelEngine.SpriteRenderer::SetSprite_INTERNAL", &SetSprite);
    RegisterBinding("OrvelEngine.SpriteRenderer::INTERNAL_get_color", &GetColor);
    RegisterBinding("OrvelEngine.SpriteRenderer::INTERNAL_set_color", &SetColor);
}
