#pragma once

#include "Scripts/EngineAPI/Core/MonoBehaviour.h"
#include "Scripts/EngineAPI/Rendering/Material.h"
#include "Scripts/EngineAPI/Text/Font.h"
#include "Scripts/WidgetKit/Core/BitmapFontData.h"
#include "Scripts/WidgetKit/Core/FontSymbol.h"

#include <cstdint>

// The kit's font asset, a component on a prefab that labels reference: a
// bitmap font (a glyph table over its own material's texture, with symbols
// drawn as atlas sprites) or a wrapper of an engine font at a default size
// and style. The content builder writes its stored fields under the names
// it registers here. A font may redirect to another, whose chain's end is
// the font used; a redirect that would close a cycle is refused, and a
// chain that stored data closed anyway ends at its first font met twice.
namespace WidgetKit
{
class UIFont : public OrvelEngine::MonoBehaviour
{
    CALVEX_CLASS(UIFont, OrvelEngine::MonoBehaviour);

public:
    void Ctor();

    calvex::Ref<OrvelEngine::Material> material; // of a bitmap font on a texture of its own
    OrvelEngine::Rect glyphArea;                 // the glyphs' part of the texture, in texture coordinates
    calvex::Ref<BitmapFontData> fontData;
    calvex::Ref<UIFont> redirect; // the font to use instead of this one
    calvex::Ref<calvex::List<calvex::Ref<FontSymbol>>> symbols;
    calvex::Ref<OrvelEngine::Font> engineFont;
    int32_t engineFontSize; // also the size of a font without a glyph table
    int32_t engineFontStyle;
    // Not stored: whether the material's shader is premultiplied or a packed-font one (-1 unknown).
    int32_t premultipliedState;
    int32_t packedState;

    // An engine font is wrapped, or the glyph table holds a glyph.
    bool IsValid() const;
    bool WrapsEngineFont() const;

    // The font the chain of redirects ends at: this one without a redirect.
    UIFont* End();
    // True for this font and every font its chain reaches; false for null.
    bool IsInChain(const UIFont* font);
    // Itself stands for null. False, with an error logged and nothing
    // changed, when the font's chain leads back to this one; a redirect
    // back from the font itself is cleared first instead.
    bool SetRedirect(const calvex::Ref<UIFont>& font);
    // The fonts of the chain first, then this font's symbols are measured and resolved again.
    void NotifyChanged();
    // The symbol of the sequence; with create, a new one when there is none.
    calvex::Ref<FontSymbol> LookUpSymbol(const calvex::Ref<calvex::String>& sequence, bool create);
    void ChangeSymbolSequence(const calvex::Ref<calvex::String>& from, const calvex::Ref<calvex::String>& to);

private:
    void ClearOwnData();
};
} // namespace WidgetKit
