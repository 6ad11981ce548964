#include "Scripts/WidgetKit/Core/UIFont.h"

#include "Scripts/EngineAPI/Core/Debug.h"
#include "Scripts/WidgetKit/Core/KitTexts.h"

#include <vector>

namespace WidgetKit
{
void UIFont::Ctor()
{
    glyphArea = OrvelEngine::Rect{0, 0, 1, 1};
    fontData = calvex::New<BitmapFontData>();
    symbols = calvex::List<calvex::Ref<FontSymbol>>::New();
    engineFontSize = 16;
    premultipliedState = -1;
    packedState = -1;
}

bool UIFont::IsValid() const
{
    return WrapsEngineFont() || (!fontData.IsNull() && fontData->IsValid());
}

bool UIFont::WrapsEngineFont() const
{
    return !engineFont.IsNull();
}

namespace
{
bool SameText(const calvex::Ref<calvex::String>& a, const calvex::Ref<calvex::String>& b)
{
    return !a.IsNull() && !b.IsNull() && a->View() == b->View();
}

// Walks the chain from font, calling visit on each font once; stops at the first font met twice.
template <class Visit> void WalkChain(UIFont* font, Visit visit)
{
    std::vector<const UIFont*> met;
    for (; font != nullptr; font = font->redirect.Get())
    {
        for (const UIFont* seen : met)
            if (seen == font)
                return;
        met.push_back(font);
        if (!visit(*font))
            return;
    }
}
} // namespace

UIFont* UIFont::End()
{
    UIFont* end = this;
    WalkChain(this, [&](UIFont& font) { return end = &font, true; });
    return end;
}

bool UIFont::IsInChain(const UIFont* font)
{
    bool found = false;
    WalkChain(this, [&](UIFont& link) { return !(found = &link == font); });
    return font != nullptr && found;
}

void UIFont::ClearOwnData()
{
    premultipliedState = -1;
    material = nullptr;
    fontData = nullptr;
    engineFont = nullptr;
}

bool UIFont::SetRedirect(const calvex::Ref<UIFont>& font)
{
    calvex::Ref<UIFont> target = font.Get() == this ? calvex::Ref<UIFont>() : font;
    if (target.Get() == redirect.Get())
        return true;
    if (!target.IsNull() && target->redirect.Get() == this)
        target->redirect = nullptr;
    // Any longer cycle would make every read of the chain and every change notice run for ever.
    if (!target.IsNull() && target->IsInChain(this))
    {
        OrvelEngine::Debug::LogError(
            calvex::Ref<calvex::MObject>(calvex::NewString(std::string_view(kFontRedirectCycleError)).Get()),
            calvex::Ref<OrvelEngine::Object>(this));
        return false;
    }
    if (!redirect.IsNull())
        redirect->NotifyChanged();
    redirect = target;
    if (!redirect.IsNull())
        ClearOwnData();
    NotifyChanged();
    return true;
}

void UIFont::NotifyChanged()
{
    std::vector<UIFont*> chain;
    WalkChain(this, [&](UIFont& font) { return chain.push_back(&font), true; });
    // The end of the chain first, as each font's change follows its redirect's.
    for (auto font = chain.rbegin(); font != chain.rend(); ++font)
    {
        if ((*font)->symbols.IsNull())
            continue;
        for (int32_t i = 0; i < (*font)->symbols->Count(); ++i)
            if (!(*font)->symbols->At(i).IsNull())
                (*font)->symbols->At(i)->MarkAsChanged();
    }
}

calvex::Ref<FontSymbol> UIFont::LookUpSymbol(const calvex::Ref<calvex::String>& sequence, bool create)
{
    if (symbols.IsNull())
        symbols = calvex::List<calvex::Ref<FontSymbol>>::New();
    for (int32_t i = 0; i < symbols->Count(); ++i)
        if (!symbols->At(i).IsNull() && SameText(symbols->At(i)->sequence, sequence))
            return symbols->At(i);
    if (!create)
        return nullptr;
    calvex::Ref<FontSymbol> symbol = calvex::New<FontSymbol>();
    symbol->sequence = sequence;
    symbols->Add(symbol);
    return symbol;
}

void UIFont::ChangeSymbolSequence(const calvex::Ref<calvex::String>& from,
                                  const calvex::Ref<calvex::String>& to)
{
    const calvex::Ref<FontSymbol> symbol = LookUpSymbol(from, false);
    if (!symbol.IsNull())
        symbol->sequence = to;
    NotifyChanged();
}

void UIFont::Reflect(calvex::ClassBuilder<UIFont>& r)
{
    const uint16_t stored = calvex::FA::Public;
    r.Method(".ctor", &UIFont::Ctor);
    r.Field(kFontFieldMaterial, &UIFont::material, stored);
    r.Field(kFontFieldGlyphArea, &UIFont::glyphArea, stored);
    r.Field(kFontFieldFontData, &UIFont::fontData, stored);
    r.Field(kFontFieldRedirect, &UIFont::redirect, stored);
    r.Field(kFontFieldSymbols, &UIFont::symbols, stored);
    r.Field(kFontFieldEngineFont, &UIFont::engineFont, stored);
    r.Field(kFontFieldEngineFontSize, &UIFont::engineFontSize, stored);
    r.Field(kFontFieldEngineFontStyle, &UIFont::engineFontStyle, stored);
    r.Field("premultipliedState", &UIFont::premultipliedState, calvex::FA::Private);
    r.Field("packedState", &UIFont::packedState, calvex::FA::Private);
}
} // namespace WidgetKit
