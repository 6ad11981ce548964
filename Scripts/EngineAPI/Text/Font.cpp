/*
 * Forwards a script's font queries and character requests to the engine, turns the glyph records
 * it fills into integer edges and texture corners, and passes on texture rebuild notices. The
 * engine calls take the font object as their first argument, and no answer is cached here. A
 * rebuild has two kinds of listener: one static handler list shared by all fonts, and one callback
 * stored in each font. InvokeTextureRebuilt_Internal runs both, the shared list first.
 */
#include "Scripts/EngineAPI/Text/Font.h"

#include "Scripts/EngineAPI/Core/InternalCallSlot.h"

using calvex::Array;
using calvex::DelegateList;
using calvex::MObject;
using calvex::Ref;
using calvex::String;
using calvex::MA::Public;
using calvex::MA::Static;

// Adjacent string literals join at compile time, so FONT_CALL "get_dynamic()" becomes
// "OrvelEngine.Font::get_dynamic()". The names and parameter lists below are lookup keys and must
// match the engine's spelling exactly.
#define FONT_CALL "OrvelEngine.Font::"

namespace OrvelEngine
{
namespace
{
InternalCall<MObject*(MObject*)> s_GetMaterial{FONT_CALL "get_material()"};
InternalCall<calvex::ArrayBase*(MObject*)> s_GetFontNames{FONT_CALL "get_fontNames()"};
InternalCall<int32_t(MObject*)> s_GetFontSize{FONT_CALL "get_fontSize()"};
InternalCall<bool(MObject*)> s_GetDynamic{FONT_CALL "get_dynamic()"};
InternalCall<bool(MObject*, char16_t)> s_HasCharacter{FONT_CALL "HasCharacter(System.Char)"};
InternalCall<void(MObject*, String*, int32_t, int32_t)> s_RequestCharacters{
    FONT_CALL "RequestCharactersInTexture(System.String,System.Int32,OrvelEngine.FontStyle)"};
// The char16_t, pointer and int32_t parameters mirror the signature text in order;
// "CharacterInfo&" is passed as a pointer and the FontStyle enum as its int32_t value.
InternalCall<bool(MObject*, char16_t, CharacterInfo*, int32_t, int32_t)> s_GetCharacterInfo{
    FONT_CALL "GetCharacterInfo(System.Char,OrvelEngine.CharacterInfo&,System.Int32,OrvelEngine.FontStyle)"};

// The class's rebuild event: handlers of every font.
Ref<MObject> s_RebuildHandlers;
} // namespace

int32_t CharacterInfoAdvance(const CharacterInfo& info)
{
    return int32_t(info.m_Width);
}

int32_t CharacterInfoMinX(const CharacterInfo& info)
{
    return int32_t(info.m_Vert.x);
}

int32_t CharacterInfoMaxX(const CharacterInfo& info)
{
    // The sum is truncated, not its parts: x 1.5 and width 2.75 give 4.25 and so 4, where
    // truncating first would give 3. MaxX minus MinX can therefore differ from the truncated
    // width.
    return int32_t(info.m_Vert.x + info.m_Vert.width);
}

int32_t CharacterInfoMinY(const CharacterInfo& info)
{
    return int32_t(info.m_Vert.y);
}

int32_t CharacterInfoMaxY(const CharacterInfo& info)
{
    return int32_t(info.m_Vert.y + info.m_Vert.height);
}

Vector2 CharacterInfoUVBottomLeft(const CharacterInfo& info)
{
    return Vector2{info.m_UV.x, info.m_UV.y};
}

Vector2 CharacterInfoUVTopRight(const CharacterInfo& info)
{
    const Rect& r = info.m_UV;
    return Vector2{r.x + r.width, r.y + r.height};
}

Vector2 CharacterInfoUVTopLeft(const CharacterInfo& info)
{
    // A flipped glyph swaps this corner with the bottom right one. For x 0.25, y 0.5, width 0.25
    // and height 0.125 the top left is (0.25, 0.625) unflipped and (0.5, 0.5) flipped; the other
    // two corners stay put.
    const Rect& r = info.m_UV;
    return info.m_Flipped ? Vector2{r.x + r.width, r.y} : Vector2{r.x, r.y + r.height};
}

Vector2 CharacterInfoUVBottomRight(const CharacterInfo& info)
{
    const Rect& r = info.m_UV;
    return info.m_Flipped ? Vector2{r.x, r.y + r.height} : Vector2{r.x + r.width, r.y};
}

void ReflectCharacterInfo(calvex::ClassBuilder<CharacterInfo>& r)
{
    r.Field("index", &CharacterInfo::index, calvex::FA::Public);
    r.Field("uv", &CharacterInfo::m_UV, calvex::FA::Public);
    r.Field("vert", &CharacterInfo::m_Vert, calvex::FA::Public);
    r.Field("width", &CharacterInfo::m_Width, calvex::FA::Public);
    r.Field("size", &CharacterInfo::size, calvex::FA::Public);
    r.Field("style", &CharacterInfo::style, calvex::FA::Public);
    r.Field("flipped", &CharacterInfo::m_Flipped, calvex::FA::Public);
}

void Font::Reflect(calvex::ClassBuilder<Font>& r)
{
    r.Field("m_FontTextureRebuildCallback", &Font::m_FontTextureRebuildCallback, calvex::FA::Private);
    r.Method("get_material", &Font::get_material, Public);
    r.Method("get_fontNames", &Font::get_fontNames, Public);
    r.Method("get_fontSize", &Font::get_fontSize, Public);
    r.Method("get_dynamic", &Font::get_dynamic, Public);
    r.Method("HasCharacter", &Font::HasCharacter, Public);
    r.Method("InvokeTextureRebuilt_Internal", &Font::InvokeTextureRebuilt_Internal, Static);
    r.Method("AddRebuildHandler", &Font::AddRebuildHandler, Public | Static);
    r.Method("RemoveRebuildHandler", &Font::RemoveRebuildHandler, Public | Static);
}

Ref<Material> Font::get_material()
{
    return Ref<Material>(static_cast<Material*>(s_GetMaterial(this)));
}

Ref<Array<Ref<String>>> Font::get_fontNames()
{
    // The call returns an untyped ArrayBase, and the static_cast checks nothing, so the engine
    // must supply an array of strings.
    return Ref<Array<Ref<String>>>(static_cast<Array<Ref<String>>*>(s_GetFontNames(this)));
}

int32_t Font::get_fontSize()
{
    return s_GetFontSize(this);
}

bool Font::get_dynamic()
{
    return s_GetDynamic(this);
}

bool Font::HasCharacter(char16_t c)
{
    return s_HasCharacter(this, c);
}

void Font::RequestCharactersInTexture(Ref<String> characters, int32_t size, FontStyle style)
{
    s_RequestCharacters(this, characters.Get(), size, int32_t(style));
}

void Font::RequestCharactersInTexture(Ref<String> characters, int32_t size)
{
    RequestCharactersInTexture(characters, size, FontStyle::Normal);
}

// Size 0 and the normal style are the same defaults that the shortest GetCharacterInfo uses, so a
// request and a lookup that both omit them agree. A request made with size 24 in bold needs those
// values in the lookup too.
void Font::RequestCharactersInTexture(Ref<String> characters)
{
    RequestCharactersInTexture(characters, 0, FontStyle::Normal);
}

bool Font::GetCharacterInfo(char16_t c, CharacterInfo& info, int32_t size, FontStyle style)
{
    return s_GetCharacterInfo(this, c, &info, size, int32_t(style));
}

bool Font::GetCharacterInfo(char16_t c, CharacterInfo& info, int32_t size)
{
    return GetCharacterInfo(c, info, size, FontStyle::Normal);
}

bool Font::GetCharacterInfo(char16_t c, CharacterInfo& info)
{
    return GetCharacterInfo(c, info, 0, FontStyle::Normal);
}

// The static slot holds a plain MObject reference, so the typed delegate is rebuilt from it,
// combined with the new handler and stored back. RemoveRebuildHandler takes the same round trip.
void Font::AddRebuildHandler(RebuildHandler handler)
{
    const RebuildHandler current =
        RebuildHandler::FromList(Ref<DelegateList>(static_cast<DelegateList*>(s_RebuildHandlers.Get())));
    s_RebuildHandlers = Ref<MObject>(RebuildHandler::Combine(current, handler).List().Get());
}

void Font::RemoveRebuildHandler(RebuildHandler handler)
{
    const RebuildHandler current =
        RebuildHandler::FromList(Ref<DelegateList>(static_cast<DelegateList*>(s_RebuildHandlers.Get())));
    s_RebuildHandlers = Ref<MObject>(RebuildHandler::Remove(current, handler).List().Get());
}

void Font::InvokeTextureRebuilt_Internal(Ref<Font> font)
{
    // The handlers are read into a local first: one that adds or removes handlers while running
    // reassigns the static slot, not this local.
    const RebuildHandler handlers =
        RebuildHandler::FromList(Ref<DelegateList>(static_cast<DelegateList*>(s_RebuildHandlers.Get())));
    if (!handlers.IsEmpty())
        handlers(font);
    // The null check comes after the shared handlers, so they are called even for a null font, and
    // only then is the exception raised.
    if (font.IsNull())
        calvex::RaiseNullReference();
    // Read after the shared handlers have run, so a callback that one of them sets on this font
    // already gets this notice.
    const FontTextureRebuildCallback own = font->get_textureRebuildCallback();
    if (!own.IsEmpty())
        own();
}

Font::FontTextureRebuildCallback Font::get_textureRebuildCallback()
{
    return FontTextureRebuildCallback::FromList(
        Ref<DelegateList>(static_cast<DelegateList*>(m_FontTextureRebuildCallback.Get())));
}

void Font::set_textureRebuildCallback(FontTextureRebuildCallback callback)
{
    // Replaces the font's callback outright, whereas AddRebuildHandler combines with what is
    // there.
    m_FontTextureRebuildCallback = Ref<MObject>(callback.List().Get());
}
} // namespace OrvelEngine
