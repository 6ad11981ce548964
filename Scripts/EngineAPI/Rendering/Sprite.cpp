/*
 * Forwards sprite, sprite renderer and sprite data queries to the engine through file-local call
 * slots. Struct results such as rectangles, vectors and colours are not returned by the slots but
 * written through a pointer, so the public getters go through Answer, which supplies the storage
 * and returns it by value. The INTERNAL wrappers use the same slots but hand over the caller's own
 * storage instead. Scalars and object pointers are returned directly.
 */
#include "Scripts/EngineAPI/Rendering/Sprite.h"

#include "Scripts/EngineAPI/Core/InternalCallSlot.h"

using calvex::MObject;
using calvex::Ref;
using calvex::MA::Private;
using calvex::MA::Public;
using calvex::MA::Static;

// These prefixes are joined to the member text by the compiler's concatenation of adjacent string
// literals, so each must stay a literal macro and keep its trailing "::". A constexpr pointer in
// its place would not compile.
#define SPRITE_CALL "OrvelEngine.Sprite::"
#define DATA_UTILITY_CALL "OrvelEngine.Sprites.DataUtility::"
#define SPRITE_RENDERER_CALL "OrvelEngine.SpriteRenderer::"

namespace OrvelEngine
{
namespace
{
// An instance call: the sprite is the first C++ argument, but the text lists only the Rect&, which
// the C++ side takes as a pointer.
InternalCall<void(MObject*, Rect*)> s_GetRect{SPRITE_CALL "INTERNAL_get_rect(OrvelEngine.Rect&)"};
InternalCall<float(MObject*)> s_GetPixelsPerUnit{SPRITE_CALL "get_pixelsPerUnit()"};
InternalCall<MObject*(MObject*)> s_GetTexture{SPRITE_CALL "get_texture()"};
InternalCall<void(MObject*, Rect*)> s_GetTextureRect{SPRITE_CALL
                                                     "INTERNAL_get_textureRect(OrvelEngine.Rect&)"};
// A static call, so its text names the sprite as a parameter. The C++ shape is still object first,
// result pointer second, the same as for the instance slots, which lets Answer serve both kinds.
InternalCall<void(MObject*, Vector2*)> s_GetTextureRectOffset{
    SPRITE_CALL "Internal_GetTextureRectOffset(OrvelEngine.Sprite,OrvelEngine.Vector2&)"};
InternalCall<void(MObject*, Vector4*)> s_GetBorder{SPRITE_CALL "INTERNAL_get_border(OrvelEngine.Vector4&)"};
InternalCall<void(MObject*, Vector4*)> s_GetInnerUV{
    DATA_UTILITY_CALL "INTERNAL_CALL_GetInnerUV(OrvelEngine.Sprite,OrvelEngine.Vector4&)"};
InternalCall<void(MObject*, Vector4*)> s_GetOuterUV{
    DATA_UTILITY_CALL "INTERNAL_CALL_GetOuterUV(OrvelEngine.Sprite,OrvelEngine.Vector4&)"};
InternalCall<void(MObject*, Vector4*)> s_GetPadding{
    DATA_UTILITY_CALL "INTERNAL_CALL_GetPadding(OrvelEngine.Sprite,OrvelEngine.Vector4&)"};
InternalCall<void(MObject*, Vector2*)> s_GetMinSize{
    DATA_UTILITY_CALL "Internal_GetMinSize(OrvelEngine.Sprite,OrvelEngine.Vector2&)"};

// The new sprite is the second argument; the first is the renderer that receives it.
InternalCall<void(MObject*, MObject*)> s_SetSprite{SPRITE_RENDERER_CALL
                                                   "SetSprite_INTERNAL(OrvelEngine.Sprite)"};
InternalCall<void(MObject*, Color*)> s_GetColor{SPRITE_RENDERER_CALL
                                                "INTERNAL_get_color(OrvelEngine.Color&)"};
InternalCall<void(MObject*, Color*)> s_SetColor{SPRITE_RENDERER_CALL
                                                "INTERNAL_set_color(OrvelEngine.Color&)"};

// Turns a slot that writes its result through a pointer into a function that returns it. T is
// deduced from the slot, so the result type follows the slot's declaration: s_GetBorder gives a
// Vector4, s_GetMinSize a Vector2.
template <class T> T Answer(InternalCall<void(MObject*, T*)>& call, MObject* sprite)
{
    // Value-initialised, so that a call that writes nothing does not leave an indeterminate value
    // to be returned.
    T value{};
    call(sprite, &value);
    return value;
}
} // namespace

void Sprite::Reflect(calvex::ClassBuilder<Sprite>& r)
{
    r.Method("get_rect", &Sprite::get_rect, Public);
    r.Method("get_pixelsPerUnit", &Sprite::get_pixelsPerUnit, Public);
    r.Method("get_texture", &Sprite::get_texture, Public);
    r.Method("get_textureRect", &Sprite::get_textureRect, Public);
    r.Method("get_textureRectOffset", &Sprite::get_textureRectOffset, Public);
    r.Method("get_border", &Sprite::get_border, Public);
    // The by-reference wrappers are registered as Private although C++ declares them public, so
    // the reflected access differs from the C++ access.
    r.Method("INTERNAL_get_rect", &Sprite::INTERNAL_get_rect, Private);
    r.Method("INTERNAL_get_textureRect", &Sprite::INTERNAL_get_textureRect, Private);
    r.Method("INTERNAL_get_border", &Sprite::INTERNAL_get_border, Private);
    r.Method("Internal_GetTextureRectOffset", &Sprite::Internal_GetTextureRectOffset, Private | Static);
}

Rect Sprite::get_rect()
{
    return Answer(s_GetRect, this);
}

float Sprite::get_pixelsPerUnit()
{
    return s_GetPixelsPerUnit(this);
}

Ref<Texture2D> Sprite::get_texture()
{
    return Ref<Texture2D>(static_cast<Texture2D*>(s_GetTexture(this)));
}

Rect Sprite::get_textureRect()
{
    return Answer(s_GetTextureRect, this);
}

Vector2 Sprite::get_textureRectOffset()
{
    // The slot's managed form is static, so this object fills its sprite parameter.
    return Answer(s_GetTextureRectOffset, this);
}

Vector4 Sprite::get_border()
{
    return Answer(s_GetBorder, this);
}

void SpriteRenderer::Reflect(calvex::ClassBuilder<SpriteRenderer>& r)
{
    r.Method("set_sprite", &SpriteRenderer::set_sprite, Public);
    r.Method("get_color", &SpriteRenderer::get_color, Public);
    r.Method("set_color", &SpriteRenderer::set_color, Public);
    r.Method("INTERNAL_get_color", &SpriteRenderer::INTERNAL_get_color, Private);
    r.Method("INTERNAL_set_color", &SpriteRenderer::INTERNAL_set_color, Private);
}

void SpriteRenderer::set_sprite(Ref<Sprite> sprite)
{
    s_SetSprite(this, sprite.Get());
}

Color SpriteRenderer::get_color()
{
    return Answer(s_GetColor, this);
}

void SpriteRenderer::set_color(Color color)
{
    // The slot wants a pointer even for input. It gets the address of this function's own by-value
    // copy, which lives only until the return, so the caller's colour cannot be changed through
    // it.
    s_SetColor(this, &color);
}

namespace Sprites
{
// All of these are registered Static: the sprite is an ordinary argument, and no DataUtility
// object takes part in a call.
void DataUtility::Reflect(calvex::ClassBuilder<DataUtility>& r)
{
    r.Method("GetInnerUV", &DataUtility::GetInnerUV, Public | Static);
    r.Method("GetOuterUV", &DataUtility::GetOuterUV, Public | Static);
    r.Method("GetPadding", &DataUtility::GetPadding, Public | Static);
    r.Method("GetMinSize", &DataUtility::GetMinSize, Public | Static);
    r.Method("INTERNAL_CALL_GetInnerUV", &Sprites::DataUtility::INTERNAL_CALL_GetInnerUV, Private | Static);
    r.Method("INTERNAL_CALL_GetOuterUV", &Sprites::DataUtility::INTERNAL_CALL_GetOuterUV, Private | Static);
    r.Method("INTERNAL_CALL_GetPadding", &Sprites::DataUtility::INTERNAL_CALL_GetPadding, Private | Static);
    r.Method("Internal_GetMinSize", &Sprites::DataUtility::Internal_GetMinSize, Private | Static);
}

Vector4 DataUtility::GetInnerUV(Ref<Sprite> sprite)
{
    // A null Ref gives a null pointer here; nothing on this side tests it before the call.
    return Answer(s_GetInnerUV, sprite.Get());
}

Vector4 DataUtility::GetOuterUV(Ref<Sprite> sprite)
{
    return Answer(s_GetOuterUV, sprite.Get());
}

Vector4 DataUtility::GetPadding(Ref<Sprite> sprite)
{
    return Answer(s_GetPadding, sprite.Get());
}

Vector2 DataUtility::GetMinSize(Ref<Sprite> sprite)
{
    return Answer(s_GetMinSize, sprite.Get());
}
} // namespace Sprites

// Takes the caller's storage by reference and passes its address on, without the initialised
// temporary that get_rect uses. What value holds afterwards is therefore up to the call alone.
void Sprite::INTERNAL_get_rect(Rect& value)
{
    s_GetRect(this, &value);
}

void Sprite::INTERNAL_get_textureRect(Rect& value)
{
    s_GetTextureRect(this, &value);
}

void Sprite::INTERNAL_get_border(Vector4& value)
{
    s_GetBorder(this, &value);
}

// The static counterpart of get_textureRectOffset: the sprite arrives as an argument and is
// unwrapped, where the member passes this.
void Sprite::Internal_GetTextureRectOffset(Ref<Sprite> sprite, Vector2& offset)
{
    s_GetTextureRectOffset(sprite.Get(), &offset);
}

void SpriteRenderer::INTERNAL_get_color(Color& color)
{
    s_GetColor(this, &color);
}

// Unlike set_color, this passes the address of the caller's own colour, not of a copy.
void SpriteRenderer::INTERNAL_set_color(Color& color)
{
    s_SetColor(this, &color);
}

// Defined outside the Sprites namespace block, hence the qualified name; the same slot serves
// GetInnerUV.
void Sprites::DataUtility::INTERNAL_CALL_GetInnerUV(Ref<Sprite> sprite, Vector4& value)
{
    s_GetInnerUV(sprite.Get(), &value);
}

void Sprites::DataUtility::INTERNAL_CALL_GetOuterUV(Ref<Sprite> sprite, Vector4& value)
{
    s_GetOuterUV(sprite.Get(), &value);
}

void Sprites::DataUtility::INTERNAL_CALL_GetPadding(Ref<Sprite> sprite, Vector4& value)
{
    s_GetPadding(sprite.Get(), &value);
}

void Sprites::DataUtility::Internal_GetMinSize(Ref<Sprite> sprite, Vector2& value)
{
    s_GetMinSize(sprite.Get(), &value);
}
} // namespace OrvelEngine
