#pragma once

#include "Scripts/EngineAPI/EngineAPI.h"
#include "Scripts/EngineAPI/Rendering/Renderer.h"
#include "Scripts/EngineAPI/Rendering/Texture2D.h"

// A sprite asset as scripts read it: its rectangle, pixels per unit,
// texture, packed rectangle and offset (which raise OrvelException for a
// tightly packed sprite) and border; DataUtility answers its texture-space
// rectangles, padding and least size. A sprite renderer's sprite (null
// clears it) and tint, read at its next draw.
namespace OrvelEngine
{
class Sprite : public Object
{
    CALVEX_CLASS(Sprite, Object);

public:
    Rect get_rect();
    float get_pixelsPerUnit();
    calvex::Ref<Texture2D> get_texture();
    Rect get_textureRect();
    Vector2 get_textureRectOffset();
    Vector4 get_border();
    // The bare internal-call wrappers beside the members above; each shares its member's call slot.
    void INTERNAL_get_rect(Rect& value);
    void INTERNAL_get_textureRect(Rect& value);
    void INTERNAL_get_border(Vector4& value);
    static void Internal_GetTextureRectOffset(calvex::Ref<Sprite> sprite, Vector2& offset);
};

class SpriteRenderer : public Renderer
{
    CALVEX_CLASS(SpriteRenderer, Renderer);

public:
    void set_sprite(calvex::Ref<Sprite> sprite);
    Color get_color();
    void set_color(Color color);
    // The bare internal-call wrappers beside the members above; each shares its member's call slot.
    void INTERNAL_get_color(Color& color);
    void INTERNAL_set_color(Color& color);
};

namespace Sprites
{
class DataUtility : public calvex::MObject
{
    CALVEX_CLASS(DataUtility, calvex::MObject);

public:
    static Vector4 GetInnerUV(calvex::Ref<Sprite> sprite);
    static Vector4 GetOuterUV(calvex::Ref<Sprite> sprite);
    static Vector4 GetPadding(calvex::Ref<Sprite> sprite);
    static Vector2 GetMinSize(calvex::Ref<Sprite> sprite);
    // The bare internal-call wrappers beside the members above; each shares its member's call slot.
    static void INTERNAL_CALL_GetInnerUV(calvex::Ref<Sprite> sprite, Vector4& value);
    static void INTERNAL_CALL_GetOuterUV(calvex::Ref<Sprite> sprite, Vector4& value);
    static void INTERNAL_CALL_GetPadding(calvex::Ref<Sprite> sprite, Vector4& value);
    static void Internal_GetMinSize(calvex::Ref<Sprite> sprite, Vector2& value);
};
} // namespace Sprites
} // namespace OrvelEngine
