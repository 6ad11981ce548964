#pragma once

#include "Scripts/EngineAPI/Core/MonoBehaviour.h"
#include "Scripts/EngineAPI/Rendering/Material.h"
#include "Scripts/EngineAPI/Rendering/Texture.h"
#include "Scripts/EngineAPI/Text/Font.h"
#include "Scripts/WidgetKit/Core/BitmapFontData.h"
#include "Scripts/WidgetKit/Core/FontSymbol.h"
#include "Scripts/WidgetKit/Core/UIAtlas.h"
#include "Scripts/WidgetKit/Core/UISpriteData.h"

#include <cstdint>
#include <string_view>

// The kit's font asset, a component on a prefab that labels reference: a
// bitmap font (a glyph table over its own material's texture or over one
// sprite of an atlas, with symbols drawn as atlas sprites) or a wrapper of an
// engine font at a default size and style. The content builder writes its
// stored fields under the names it registers here. A font may redirect to
// another; the accessors below read and write the chain's end unless they say
// otherwise. A redirect that would close a cycle is refused, and a chain that
// stored data closed anyway ends at its first font met twice. A change marks
// the fonts of the chain changed and rebuilds the labels of related fonts.
namespace WidgetKit
{
class UIFont : public OrvelEngine::MonoBehaviour
{
    CALVEX_CLASS(UIFont, OrvelEngine::MonoBehaviour);

    template <class T> using Ref = calvex::Ref<T>;
    using Material = OrvelEngine::Material;
    using String = calvex::String;
    using SymbolList = calvex::List<Ref<FontSymbol>>;

public:
    void Ctor();

    Ref<Material> material;      // of a bitmap font on a texture of its own
    OrvelEngine::Rect glyphArea; // the glyphs' part of the texture, in texture coordinates
    Ref<BitmapFontData> fontData;
    Ref<UIAtlas> atlas;   // holds the glyph sheet as the sprite the glyph table names
    Ref<UIFont> redirect; // the font to use instead of this one
    Ref<SymbolList> symbols;
    Ref<OrvelEngine::Font> engineFont;
    int32_t engineFontSize; // also the size of a font without a glyph table
    int32_t engineFontStyle;
    // Not stored: the atlas sprite of the glyphs, and whether the material's
    // shader is premultiplied or a packed-font one (-1 unknown).
    Ref<UISpriteData> cachedSprite;
    int32_t premultipliedState;
    int32_t packedState;

    // On this font itself: an engine font is wrapped, or the glyph table holds a glyph.
    bool IsValid() const;

    // Along the chain.
    Ref<BitmapFontData> GetFontData();
    void SetFontData(const Ref<BitmapFontData>& value);
    // The glyph table's texture size, 1 without a table.
    int32_t GetTexWidth();
    void SetTexWidth(int32_t value);
    int32_t GetTexHeight();
    void SetTexHeight(int32_t value);
    bool HasSymbolList();
    Ref<SymbolList> GetSymbolList();
    Ref<UIAtlas> GetAtlas();
    void SetAtlas(const Ref<UIAtlas>& value);
    // The atlas's material; else the own one (taking the engine font's texture when both are set); else
    // the engine font's.
    Ref<Material> GetMaterial();
    void SetMaterial(const Ref<Material>& value);
    bool IsPremultipliedAlphaShader();
    bool IsPackedFontShader();
    // The material's main texture when it is a 2D texture.
    Ref<OrvelEngine::Texture> GetTexture();
    // The stored area with an atlas sprite holding the glyphs, else the whole texture. The setter is
    // ignored while the glyphs come from an atlas sprite.
    OrvelEngine::Rect GetGlyphArea();
    void SetGlyphArea(OrvelEngine::Rect value);
    Ref<String> GetSpriteName();
    void SetSpriteName(const Ref<String>& value);
    // The engine font's size for a wrapper, else the glyph table's size; as stored, even below 1.
    int32_t GetDefaultSize();
    void SetDefaultSize(int32_t value);
    bool WrapsEngineFont();
    Ref<OrvelEngine::Font> GetEngineFont();
    void SetEngineFont(const Ref<OrvelEngine::Font>& value);
    int32_t GetEngineFontStyle();
    void SetEngineFontStyle(int32_t value);
    Ref<OrvelEngine::Texture> GetEngineFontTexture();
    // The atlas sprite holding the glyphs, looked up once: by the table's sprite name, else by the
    // font's own name; a name the atlas does not know is cleared.
    Ref<UISpriteData> GetGlyphSprite();

    // The font the chain of redirects ends at: this one without a redirect.
    UIFont* End();
    Ref<UIFont> GetRedirect() const { return redirect; }
    // Itself stands for null. False, with an error logged and nothing
    // changed, when the font's chain leads back to this one; a redirect
    // back from the font itself is cleared first instead.
    bool SetRedirect(const Ref<UIFont>& font);
    // True for this font and every font its chain reaches; false for null.
    bool IsInChain(const UIFont* font);
    // The same font, one in the other's chain, or two engine-font wrappers of the same first family.
    static bool AreRelated(const Ref<UIFont>& a, const Ref<UIFont>& b);
    // The fonts of the chain forget their sprite and symbol metrics; the labels of related fonts rebuild.
    void NotifyChanged();

    // On this font itself.
    // The symbol of the sequence; with create, a new one when there is none.
    Ref<FontSymbol> LookUpSymbol(const Ref<String>& sequence, bool create);
    // The first symbol, in list order, whose sequence starts at offset and whose sprite the atlas has.
    Ref<FontSymbol> FindSymbolAt(std::u16string_view text, int32_t offset);
    void DefineSymbol(const Ref<String>& sequence, const Ref<String>& spriteName);
    void DeleteSymbol(const Ref<String>& sequence);
    void ChangeSymbolSequence(const Ref<String>& from, const Ref<String>& to);
    // The glyph table or a symbol draws the sprite.
    bool ReferencesSprite(const Ref<String>& spriteName);

private:
    void ClearOwnData();
    void MarkSymbolsChanged();
    void RecomputeGlyphArea();
    void TrimGlyphs();
};
} // namespace WidgetKit
