#pragma once

#include "Platform/Calvex/Delegate.h"
#include "Runtime/Scripting/Bindings/TextRecords.h"
#include "Scripts/EngineAPI/EngineAPI.h"
#include "Scripts/EngineAPI/Rendering/Material.h"

// A font as scripts see it: its material, size and kind, character requests
// into a dynamic font's texture, the glyph records those leave, and the
// notice the engine gives (by name, InvokeTextureRebuilt_Internal) when a
// font texture was rebuilt and laid-out text must be laid out again.
namespace OrvelEngine
{
enum class FontStyle : int32_t
{
    Normal = 0,
    Bold = 1,
    Italic = 2,
    BoldAndItalic = 3,
};

// CharacterInfo's accessors, truncated toward zero where they give an int:
// the advance, the quad's edges (minX, maxX, minY, maxY) and the texture
// rectangle's corners, two of which swap for a flipped glyph.
int32_t CharacterInfoAdvance(const CharacterInfo& info);
int32_t CharacterInfoMinX(const CharacterInfo& info);
int32_t CharacterInfoMaxX(const CharacterInfo& info);
int32_t CharacterInfoMinY(const CharacterInfo& info);
int32_t CharacterInfoMaxY(const CharacterInfo& info);
Vector2 CharacterInfoUVBottomLeft(const CharacterInfo& info);
Vector2 CharacterInfoUVTopRight(const CharacterInfo& info);
Vector2 CharacterInfoUVTopLeft(const CharacterInfo& info);
Vector2 CharacterInfoUVBottomRight(const CharacterInfo& info);
void ReflectCharacterInfo(calvex::ClassBuilder<CharacterInfo>& r);

class Font : public Object
{
    CALVEX_CLASS(Font, Object);

public:
    using RebuildHandler = calvex::Delegate<void(calvex::Ref<Font>)>;
    using FontTextureRebuildCallback = calvex::Delegate<void()>;

    calvex::Ref<Material> get_material();
    calvex::Ref<calvex::Array<calvex::Ref<calvex::String>>> get_fontNames();
    int32_t get_fontSize();
    bool get_dynamic();
    bool HasCharacter(char16_t c);
    void RequestCharactersInTexture(calvex::Ref<calvex::String> characters, int32_t size, FontStyle style);
    void RequestCharactersInTexture(calvex::Ref<calvex::String> characters, int32_t size);
    void RequestCharactersInTexture(calvex::Ref<calvex::String> characters);
    // False (the record untouched) when the character is not in the texture at that size and style.
    bool GetCharacterInfo(char16_t c, CharacterInfo& info, int32_t size, FontStyle style);
    bool GetCharacterInfo(char16_t c, CharacterInfo& info, int32_t size);
    bool GetCharacterInfo(char16_t c, CharacterInfo& info);

    static void AddRebuildHandler(RebuildHandler handler);
    static void RemoveRebuildHandler(RebuildHandler handler);
    // The rebuild notice: the class's handlers, then the font's own callback. A null font raises
    // NullReferenceException.
    static void InvokeTextureRebuilt_Internal(calvex::Ref<Font> font);

    FontTextureRebuildCallback get_textureRebuildCallback();
    void set_textureRebuildCallback(FontTextureRebuildCallback callback);

    calvex::Ref<calvex::MObject> m_FontTextureRebuildCallback;
};
} // namespace OrvelEngine
