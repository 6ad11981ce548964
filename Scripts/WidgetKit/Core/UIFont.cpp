/*
 * Works out which glyph table, texture, material and size a font draws with, following redirects
 * to the font that holds the data. Most accessors call End first and use that font's fields, while
 * symbol look-ups and edits use this font's own list. Glyph placement is lazy: GetGlyphSprite
 * finds the sprite in the atlas, caches it, then recomputes the glyph area and trims the glyph
 * table. NotifyChanged drops the cached sprites along the chain and rebuilds the labels, so the
 * next read looks the sprite up again.
 */
#include "Scripts/WidgetKit/Core/UIFont.h"

#include "Scripts/EngineAPI/Core/Debug.h"
#include "Scripts/EngineAPI/Rendering/Shader.h"
#include "Scripts/EngineAPI/Rendering/Texture2D.h"
#include "Scripts/WidgetKit/Core/KitTexts.h"
#include "Scripts/WidgetKit/Core/LabelRebuilds.h"
#include "Scripts/WidgetKit/Core/WidgetMath.h"

#include <vector>

namespace WidgetKit
{
using calvex::Ref;
using calvex::String;
using OrvelEngine::Rect;

namespace
{
// Texture coordinates run from 0 to 1, so this covers a texture of any size.
const Rect kWholeTexture{0, 0, 1, 1};

// Null equals nothing, not even another null. AreRelated relies on this so that two fonts without
// a family name do not count as the same family.
bool SameText(const Ref<String>& a, const Ref<String>& b)
{
    return !a.IsNull() && !b.IsNull() && a->View() == b->View();
}

bool IsEmpty(const Ref<String>& text)
{
    return text.IsNull() || text->Length() == 0;
}

// Walks the chain from font, calling visit on each font once; stops at the first font met twice. Chains
// are short and read per glyph, so the fonts met are found again by walking from the start rather than
// kept.
template <class Visit> void WalkChain(UIFont* start, Visit visit)
{
    // Counts the fonts already visited, which is how far the inner loop walks again. With A to B
    // to C to B, the fourth round has steps 3, finds B at i 1 and returns, so C is the last font
    // visited. Both loops read the redirects live, so visit must not change them.
    int32_t steps = 0;
    for (UIFont* font = start; font != nullptr; font = font->redirect.Get(), ++steps)
    {
        const UIFont* seen = start;
        for (int32_t i = 0; i < steps; ++i, seen = seen->redirect.Get())
            if (seen == font)
                return;
        // A visit that returns false ends the walk early, as IsInChain does on a match.
        if (!visit(*font))
            return;
    }
}

Ref<OrvelEngine::Texture> MainTexture(const Ref<OrvelEngine::Material>& material)
{
    return material ? material->GetTexture(calvex::NewString(std::string_view("_MainTex"))) : nullptr;
}

// -1 unknown is worked out once from the material's shader name.
bool ShaderNameHas(int32_t& state, const Ref<OrvelEngine::Material>& material, const char* marker)
{
    // The answer is written back through the reference, so the shader name is searched once and
    // later calls only compare a number. Whoever needs a fresh answer puts the state back to -1.
    if (state == -1)
    {
        const Ref<OrvelEngine::Shader> shader = material ? material->get_shader() : nullptr;
        const Ref<String> name = shader ? shader->get_name() : nullptr;
        const Ref<String> text = String::FromUtf8(marker);
        // A missing material, shader or name is remembered as 0, the same as a name without the
        // marker.
        state = !name.IsNull() && name->View().find(text->View()) != std::u16string_view::npos ? 1 : 0;
    }
    return state == 1;
}

Ref<String> FirstFamily(const Ref<OrvelEngine::Font>& font)
{
    const auto names = font->get_fontNames();
    return names.IsNull() || names->Length() == 0 ? nullptr : (*names)[0];
}
} // namespace

// Both shader states have to start at -1: a zeroed field would read as an answer already worked
// out, namely no.
void UIFont::Ctor()
{
    glyphArea = kWholeTexture;
    fontData = calvex::New<BitmapFontData>();
    symbols = SymbolList::New();
    engineFontSize = 16;
    premultipliedState = -1;
    packedState = -1;
}

bool UIFont::IsValid() const
{
    return !engineFont.IsNull() || (!fontData.IsNull() && fontData->IsValid());
}

Ref<BitmapFontData> UIFont::GetFontData()
{
    return End()->fontData;
}

void UIFont::SetFontData(const Ref<BitmapFontData>& value)
{
    End()->fontData = value;
}

int32_t UIFont::GetTexWidth()
{
    const Ref<BitmapFontData> data = GetFontData();
    return data ? data->textureWidth : 1;
}

// Without a glyph table there is nowhere to keep the value, and it is dropped.
void UIFont::SetTexWidth(int32_t value)
{
    if (const Ref<BitmapFontData> data = GetFontData())
        data->textureWidth = value;
}

int32_t UIFont::GetTexHeight()
{
    const Ref<BitmapFontData> data = GetFontData();
    return data ? data->textureHeight : 1;
}

void UIFont::SetTexHeight(int32_t value)
{
    if (const Ref<BitmapFontData> data = GetFontData())
        data->textureHeight = value;
}

bool UIFont::HasSymbolList()
{
    const Ref<SymbolList> list = GetSymbolList();
    return list && list->Count() > 0;
}

Ref<UIFont::SymbolList> UIFont::GetSymbolList()
{
    return End()->symbols;
}

Ref<UIAtlas> UIFont::GetAtlas()
{
    return End()->atlas;
}

// The steps build on each other: the look-up needs the new atlas in place and the old sprite
// forgotten, or GetGlyphSprite would return the cached one. With a null atlas the material is left
// as it was, so GetMaterial falls back to whatever the font last held.
void UIFont::SetAtlas(const Ref<UIAtlas>& value)
{
    UIFont& end = *End();
    if (end.atlas.Get() == value.Get())
        return;
    end.premultipliedState = -1;
    end.atlas = value;
    if (value)
    {
        end.material = value->GetMaterial();
        // The sprite is looked up anew, which places the glyph area in it.
        end.cachedSprite = nullptr;
        end.GetGlyphSprite();
    }
    end.NotifyChanged();
}

// Not a pure read: with both a material and an engine font set, each call writes the engine font's
// current texture into the material.
Ref<OrvelEngine::Material> UIFont::GetMaterial()
{
    UIFont& end = *End();
    if (end.atlas)
        return end.atlas->GetMaterial();
    if (end.material)
    {
        // The engine font renders its glyphs into its own material's texture, which the font's
        // material must draw from.
        if (end.engineFont)
        {
            // When both are the same material its texture is already the right one, and the write
            // is skipped.
            const Ref<Material> fontMaterial = end.engineFont->get_material();
            if (fontMaterial && fontMaterial.Get() != end.material.Get())
                end.material->SetTexture(calvex::NewString(std::string_view("_MainTex")),
                                         MainTexture(fontMaterial));
        }
        return end.material;
    }
    return end.engineFont ? end.engineFont->get_material() : nullptr;
}

void UIFont::SetMaterial(const Ref<Material>& value)
{
    UIFont& end = *End();
    if (end.material.Get() == value.Get())
        return;
    end.premultipliedState = -1;
    end.material = value;
    end.NotifyChanged();
}

bool UIFont::IsPremultipliedAlphaShader()
{
    UIFont& end = *End();
    if (end.atlas)
        return end.atlas->UsesPremultipliedShader();
    return ShaderNameHas(end.premultipliedState, end.material, kPremultipliedMarker);
}

// An atlas answers no straight away, without touching the remembered state.
bool UIFont::IsPackedFontShader()
{
    UIFont& end = *End();
    return !end.atlas && ShaderNameHas(end.packedState, end.material, kPackedFontMarker);
}

Ref<OrvelEngine::Texture> UIFont::GetTexture()
{
    const Ref<OrvelEngine::Texture> texture = MainTexture(GetMaterial());
    // A texture of another kind is reported as null, so callers may treat a non-null result as a
    // Texture2D.
    return calvex::IsInstanceOf(texture.Get(), calvex::ClassOf<OrvelEngine::Texture2D>()) ? texture : nullptr;
}

Rect UIFont::GetGlyphArea()
{
    UIFont& end = *End();
    // The sprite is asked for before the area is read, because a first look-up rewrites glyphArea
    // through RecomputeGlyphArea.
    return end.atlas && end.GetGlyphSprite() ? end.glyphArea : kWholeTexture;
}

void UIFont::SetGlyphArea(Rect value)
{
    UIFont& end = *End();
    // The sprite decides the area here, and a value stored by hand would be overwritten at the
    // next look-up.
    if (end.atlas && end.GetGlyphSprite())
        return;
    const Rect& old = end.glyphArea;
    if (old.x == value.x && old.y == value.y && old.width == value.width && old.height == value.height)
        return;
    end.glyphArea = value;
    end.NotifyChanged();
}

Ref<String> UIFont::GetSpriteName()
{
    const Ref<BitmapFontData> data = GetFontData();
    return data ? data->spriteName : nullptr;
}

void UIFont::SetSpriteName(const Ref<String>& value)
{
    const Ref<BitmapFontData> data = GetFontData();
    // The extra null test is needed because SameText says no to two nulls, which would otherwise
    // send a change notice for nothing.
    if (!data || SameText(data->spriteName, value) || (data->spriteName.IsNull() && value.IsNull()))
        return;
    data->spriteName = value;
    NotifyChanged();
}

int32_t UIFont::GetDefaultSize()
{
    // The engine font wins when both sources are set: with engineFontSize 16 and a table size of
    // 24, a wrapper gives 16 and a plain bitmap font 24.
    UIFont& end = *End();
    if (end.engineFont || !end.fontData)
        return end.engineFontSize;
    return end.fontData->size;
}

// Writes only the engine font's size, which GetDefaultSize returns for a wrapper or a font without
// a glyph table; the table's own size is untouched.
void UIFont::SetDefaultSize(int32_t value)
{
    End()->engineFontSize = value;
}

bool UIFont::WrapsEngineFont()
{
    return !End()->engineFont.IsNull();
}

Ref<OrvelEngine::Font> UIFont::GetEngineFont()
{
    return End()->engineFont;
}

void UIFont::SetEngineFont(const Ref<OrvelEngine::Font>& value)
{
    UIFont& end = *End();
    if (end.engineFont.Get() == value.Get())
        return;
    // The material may still carry the old engine font's texture, put there by GetMaterial, so it
    // is dropped before the switch. A first engine font, set where there was none, keeps the
    // material.
    if (end.engineFont)
        end.SetMaterial(nullptr);
    end.engineFont = value;
    end.NotifyChanged();
}

int32_t UIFont::GetEngineFontStyle()
{
    return End()->engineFontStyle;
}

void UIFont::SetEngineFontStyle(int32_t value)
{
    UIFont& end = *End();
    if (end.engineFontStyle == value)
        return;
    end.engineFontStyle = value;
    end.NotifyChanged();
}

Ref<OrvelEngine::Texture> UIFont::GetEngineFontTexture()
{
    const Ref<OrvelEngine::Font> font = GetEngineFont();
    return font ? MainTexture(font->get_material()) : nullptr;
}

Ref<UISpriteData> UIFont::GetGlyphSprite()
{
    UIFont& end = *End();
    if (end.cachedSprite)
        return end.cachedSprite;
    // An empty sprite name ends the look-up here, so the font's own name is tried only after a
    // named sprite was not found.
    if (!end.atlas || !end.fontData || IsEmpty(end.fontData->spriteName))
        return nullptr;
    end.cachedSprite = end.atlas->FindSprite(end.fontData->spriteName);
    // The name is asked of the engine object, hence the check that it still exists.
    if (!end.cachedSprite && OrvelEngine::Object::Exists(Ref<OrvelEngine::Object>(&end)))
        end.cachedSprite = end.atlas->FindSprite(end.get_name());
    // The sprite has to be cached before this call, since RecomputeGlyphArea reads it from the
    // field.
    if (end.cachedSprite)
        end.RecomputeGlyphArea();
    else
        end.fontData->spriteName = nullptr; // so that the next look-ups do not search again
    end.MarkSymbolsChanged();
    return end.cachedSprite;
}

// Works on this font's own fields, so it is to be called on the chain's end, as GetGlyphSprite
// does. Without a texture the old area stays.
void UIFont::RecomputeGlyphArea()
{
    const Ref<OrvelEngine::Texture> texture = atlas ? atlas->GetTexture() : nullptr;
    if (!texture || !cachedSprite)
        return;
    // Stored records may hold any numbers: sums are taken in floats.
    const UISpriteData& s = *cachedSprite;
    const auto f = [](int32_t value) { return static_cast<float>(value); };
    // The area covers the sprite with its padding put back. A sprite at 10, 20 of 100 by 50 with
    // padding left 3, top 2, right 4 and bottom 5 gives 7, 18 and 107 by 57.
    const Rect full{f(s.x) - f(s.paddingLeft), f(s.y) - f(s.paddingTop),
                    f(s.width) + f(s.paddingLeft) + f(s.paddingRight),
                    f(s.height) + f(s.paddingTop) + f(s.paddingBottom)};
    glyphArea = WidgetMath::ConvertToTexCoords(full, texture->get_width(), texture->get_height());
    if (s.HasPadding())
        TrimGlyphs();
}

// Tells the glyph table which part of the padded area the atlas really holds, as left, top, right
// and bottom edges counted from the area's corner. It reads glyphArea, so the area has to be
// computed first.
void UIFont::TrimGlyphs()
{
    const Ref<OrvelEngine::Texture> texture = atlas ? atlas->GetTexture() : nullptr;
    if (!texture || !cachedSprite || !fontData)
        return;
    const Rect full =
        WidgetMath::ConvertToPixels(glyphArea, texture->get_width(), texture->get_height(), true);
    const UISpriteData& s = *cachedSprite;
    const auto at = [](float value) { return WidgetMath::RoundToInt(value); };
    const auto f = [](int32_t value) { return static_cast<float>(value); };
    // For a sprite at 10, 20 of 100 by 50 whose padded area starts at 7, 18, the edges are 3, 2,
    // 103 and 52. Rounding removes the small errors of the trip through texture coordinates.
    fontData->Trim(at(f(s.x) - full.x), at(f(s.y) - full.y), at(f(s.x) + f(s.width) - full.x),
                   at(f(s.y) + f(s.height) - full.y));
}

UIFont* UIFont::End()
{
    // Asked per glyph: most fonts redirect nowhere.
    if (redirect.Get() == nullptr)
        return this;
    UIFont* end = this;
    // The visit keeps overwriting end and never stops the walk, so the last font visited remains.
    // In a closed chain that is the font just before the first repeat.
    WalkChain(this, [&](UIFont& font) { return end = &font, true; });
    return end;
}

bool UIFont::IsInChain(const UIFont* font)
{
    bool found = false;
    WalkChain(this, [&](UIFont& link) { return !(found = &link == font); });
    return font != nullptr && found;
}

// Decides which labels a change reaches. The engine fonts are taken from the ends of both chains,
// so two wrappers that redirect to different fonts of one family still count as related.
bool UIFont::AreRelated(const Ref<UIFont>& a, const Ref<UIFont>& b)
{
    if (!a || !b)
        return false;
    const Ref<OrvelEngine::Font> first = a->GetEngineFont(), second = b->GetEngineFont();
    if (first && second && SameText(FirstFamily(first), FirstFamily(second)))
        return true;
    return a.Get() == b.Get() || a->IsInChain(b.Get()) || b->IsInChain(a.Get());
}

// Leaves the atlas, symbols, size and style in place. What is dropped here does not come back when
// the redirect is removed later.
void UIFont::ClearOwnData()
{
    premultipliedState = -1;
    material = nullptr;
    fontData = nullptr;
    engineFont = nullptr;
}

bool UIFont::SetRedirect(const Ref<UIFont>& font)
{
    Ref<UIFont> target = font.Get() == this ? Ref<UIFont>() : font;
    if (target.Get() == redirect.Get())
        return true;
    // Only a direct link back is undone: with A redirecting to B, pointing B at A clears A's
    // redirect and succeeds. With A to B to C, pointing C at A gets past this test and is refused
    // below, because A's chain reaches C.
    if (!target.IsNull() && target->redirect.Get() == this)
        target->redirect = nullptr;
    // Any longer cycle would make every read of the chain and every change notice run for ever.
    if (!target.IsNull() && target->IsInChain(this))
    {
        OrvelEngine::Debug::LogError(
            Ref<calvex::MObject>(calvex::NewString(std::string_view(kFontRedirectCycleError)).Get()),
            Ref<OrvelEngine::Object>(this));
        return false;
    }
    // The old target is notified while the link still stands, so labels using this font still
    // count as related to it and are rebuilt too.
    if (!redirect.IsNull())
        redirect->NotifyChanged();
    redirect = target;
    // A font that redirects is only a pointer to another one, so its own data goes. Removing a
    // redirect skips this step.
    if (!redirect.IsNull())
        ClearOwnData();
    NotifyChanged();
    return true;
}

// Symbols belong to each font separately, so NotifyChanged calls this for each font of the chain.
void UIFont::MarkSymbolsChanged()
{
    if (symbols.IsNull())
        return;
    for (int32_t i = 0; i < symbols->Count(); ++i)
        if (!symbols->At(i).IsNull())
            symbols->At(i)->MarkAsChanged();
}

void UIFont::NotifyChanged()
{
    // The chain is gathered before anything is rebuilt, which allows walking it backwards. For A
    // to B, B is handled first and then A.
    std::vector<UIFont*> chain;
    WalkChain(this, [&](UIFont& font) { return chain.push_back(&font), true; });
    // The end of the chain first, as each font's change follows its redirect's.
    for (auto font = chain.rbegin(); font != chain.rend(); ++font)
    {
        (*font)->cachedSprite = nullptr;
        const Ref<UIFont> self(*font);
        // Matches more than the labels on this very font: one whose font redirects here from
        // outside the gathered chain is rebuilt too, as its own chain reaches self.
        LabelRebuilds::Rebuild([&](const Ref<UIFont>& labelFont) { return AreRelated(labelFont, self); });
        (*font)->MarkSymbolsChanged();
    }
}

// Creates a missing list even when only searching, so callers may use symbols afterwards without a
// null check. A null sequence matches no entry.
Ref<FontSymbol> UIFont::LookUpSymbol(const Ref<String>& sequence, bool create)
{
    if (symbols.IsNull())
        symbols = SymbolList::New();
    for (int32_t i = 0; i < symbols->Count(); ++i)
        if (!symbols->At(i).IsNull() && SameText(symbols->At(i)->sequence, sequence))
            return symbols->At(i);
    if (!create)
        return nullptr;
    Ref<FontSymbol> symbol = calvex::New<FontSymbol>();
    symbol->sequence = sequence;
    symbols->Add(symbol);
    return symbol;
}

Ref<FontSymbol> UIFont::FindSymbolAt(std::u16string_view text, int32_t offset)
{
    // An offset outside the text finds nothing, which also keeps substr within its range.
    if (symbols.IsNull() || offset < 0 || offset >= static_cast<int32_t>(text.size()))
        return nullptr;
    const std::u16string_view rest = text.substr(static_cast<size_t>(offset));
    // The atlas comes from the chain's end although the symbols are this font's own.
    const Ref<UIAtlas> glyphAtlas = GetAtlas();
    for (int32_t i = 0; i < symbols->Count(); ++i)
    {
        FontSymbol* symbol = symbols->At(i).Get();
        if (symbol == nullptr || IsEmpty(symbol->sequence))
            continue;
        const std::u16string_view sequence = symbol->sequence->View();
        // The text is compared first, so Validate runs only for symbols that really occur here.
        // List order decides between overlapping sequences: with ":" listed before ":)", the text
        // ":)" yields the first as long as its sprite is valid.
        if (sequence.size() <= rest.size() && rest.substr(0, sequence.size()) == sequence &&
            symbol->Validate(glyphAtlas))
            return symbols->At(i);
    }
    return nullptr;
}

void UIFont::DefineSymbol(const Ref<String>& sequence, const Ref<String>& spriteName)
{
    // An existing symbol is given the new sprite and keeps its place in the list.
    LookUpSymbol(sequence, true)->spriteName = spriteName;
    NotifyChanged();
}

void UIFont::DeleteSymbol(const Ref<String>& sequence)
{
    const Ref<FontSymbol> doomed = LookUpSymbol(sequence, false);
    if (doomed)
    {
        // Builds a new list without the symbol, so a list handed out earlier by GetSymbolList
        // still contains it. Entries are compared by identity: a second symbol with the same
        // sequence stays, and so do null entries.
        const Ref<SymbolList> kept = SymbolList::New();
        for (int32_t i = 0; i < symbols->Count(); ++i)
            if (symbols->At(i).Get() != doomed.Get())
                kept->Add(symbols->At(i));
        symbols = kept;
    }
    NotifyChanged();
}

void UIFont::ChangeSymbolSequence(const Ref<String>& from, const Ref<String>& to)
{
    const Ref<FontSymbol> symbol = LookUpSymbol(from, false);
    // The symbol is changed in place and keeps its position, and with it its priority in
    // FindSymbolAt.
    if (!symbol.IsNull())
        symbol->sequence = to;
    NotifyChanged();
}

bool UIFont::ReferencesSprite(const Ref<String>& spriteName)
{
    // Without this test an empty name could match a symbol or table whose sprite name is empty
    // too.
    if (IsEmpty(spriteName))
        return false;
    // The glyph table is the one at the chain's end, while the symbols checked below are this
    // font's own.
    if (SameText(GetSpriteName(), spriteName))
        return true;
    for (int32_t i = 0; !symbols.IsNull() && i < symbols->Count(); ++i)
        if (!symbols->At(i).IsNull() && SameText(symbols->At(i)->spriteName, spriteName))
            return true;
    return false;
}

void UIFont::Reflect(calvex::ClassBuilder<UIFont>& r)
{
    const uint16_t stored = calvex::FA::Public;
    // Cached fields are left out of the stored data, so a loaded font works them out again from
    // its atlas and material.
    const uint16_t cached = calvex::FA::Private | calvex::FA::NotSerialized;
    r.Method(".ctor", &UIFont::Ctor);
    // The stored names come from constants, so a member can be renamed without changing the data
    // format, while changing a constant would detach existing data from its field.
    r.Field(kFontFieldMaterial, &UIFont::material, stored);
    r.Field(kFontFieldGlyphArea, &UIFont::glyphArea, stored);
    r.Field(kFontFieldFontData, &UIFont::fontData, stored);
    r.Field(kFontFieldAtlas, &UIFont::atlas, stored);
    r.Field(kFontFieldRedirect, &UIFont::redirect, stored);
    r.Field(kFontFieldSymbols, &UIFont::symbols, stored);
    r.Field(kFontFieldEngineFont, &UIFont::engineFont, stored);
    r.Field(kFontFieldEngineFontSize, &UIFont::engineFontSize, stored);
    r.Field(kFontFieldEngineFontStyle, &UIFont::engineFontStyle, stored);
    r.Field("cachedSprite", &UIFont::cachedSprite, cached);
    r.Field("premultipliedState", &UIFont::premultipliedState, cached);
    r.Field("packedState", &UIFont::packedState, cached);
    r.Method("IsValid", &UIFont::IsValid);
    r.Method("GetFontData", &UIFont::GetFontData);
    r.Method("SetFontData", &UIFont::SetFontData);
    r.Method("GetTexWidth", &UIFont::GetTexWidth);
    r.Method("SetTexWidth", &UIFont::SetTexWidth);
    r.Method("GetTexHeight", &UIFont::GetTexHeight);
    r.Method("SetTexHeight", &UIFont::SetTexHeight);
    r.Method("HasSymbolList", &UIFont::HasSymbolList);
    r.Method("GetSymbolList", &UIFont::GetSymbolList);
    r.Method("GetAtlas", &UIFont::GetAtlas);
    r.Method("SetAtlas", &UIFont::SetAtlas);
    r.Method("GetMaterial", &UIFont::GetMaterial);
    r.Method("SetMaterial", &UIFont::SetMaterial);
    r.Method("IsPremultipliedAlphaShader", &UIFont::IsPremultipliedAlphaShader);
    r.Method("IsPackedFontShader", &UIFont::IsPackedFontShader);
    r.Method("GetTexture", &UIFont::GetTexture);
    r.Method("GetGlyphArea", &UIFont::GetGlyphArea);
    r.Method("SetGlyphArea", &UIFont::SetGlyphArea);
    r.Method("GetSpriteName", &UIFont::GetSpriteName);
    r.Method("SetSpriteName", &UIFont::SetSpriteName);
    r.Method("GetDefaultSize", &UIFont::GetDefaultSize);
    r.Method("SetDefaultSize", &UIFont::SetDefaultSize);
    r.Method("WrapsEngineFont", &UIFont::WrapsEngineFont);
    r.Method("GetEngineFont", &UIFont::GetEngineFont);
    r.Method("SetEngineFont", &UIFont::SetEngineFont);
    r.Method("GetEngineFontStyle", &UIFont::GetEngineFontStyle);
    r.Method("SetEngineFontStyle", &UIFont::SetEngineFontStyle);
    r.Method("GetEngineFontTexture", &UIFont::GetEngineFontTexture);
    r.Method("GetGlyphSprite", &UIFont::GetGlyphSprite);
    r.Method("GetRedirect", &UIFont::GetRedirect);
    r.Method("SetRedirect", &UIFont::SetRedirect);
    r.Method("AreRelated", &UIFont::AreRelated);
    r.Method("NotifyChanged", &UIFont::NotifyChanged);
    r.Method("LookUpSymbol", &UIFont::LookUpSymbol);
    r.Method("DefineSymbol", &UIFont::DefineSymbol);
    r.Method("DeleteSymbol", &UIFont::DeleteSymbol);
    r.Method("ChangeSymbolSequence", &UIFont::ChangeSymbolSequence);
    r.Method("ReferencesSprite", &UIFont::ReferencesSprite);
}
} // namespace WidgetKit
