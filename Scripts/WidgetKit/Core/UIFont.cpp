#include "Scripts/WidgetKit/Core/UIFont.h"

#include "Scripts/WidgetKit/Core/KitTexts.h"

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
