/*
 * Looks up a stored sprite name in an atlas, caches that sprite's metrics, and measures the stored
 * sequence on demand. Validate sets valid only after the metrics are filled, and later calls
 * answer from them. Code that assigns sequence or spriteName must call MarkAsChanged, since
 * nothing here notices the assignment.
 */
#include "Scripts/WidgetKit/Core/FontSymbol.h"

#include "Scripts/WidgetKit/Core/KitTexts.h"
#include "Scripts/WidgetKit/Core/WidgetMath.h"

namespace WidgetKit
{
int32_t FontSymbol::GetLength()
{
    // Zero doubles as "not measured": an empty sequence is measured again on each call, and a null
    // one gives 0.
    if (length == 0 && !sequence.IsNull())
        length = sequence->Length();
    return length;
}

void FontSymbol::MarkAsChanged()
{
    valid = false;
    // A length kept over a change of sequence would make layout skip the old sequence's characters.
    length = 0;
}

bool FontSymbol::Validate(const calvex::Ref<UIAtlas>& atlas)
{
    if (!atlas)
        return false;
    // The atlas is not compared with the one that filled the cache; another atlas gets the same
    // answer until MarkAsChanged.
    if (valid)
        return !sprite.IsNull();
    if (spriteName.IsNull() || spriteName->Length() == 0)
        return false;
    sprite = atlas->FindSprite(spriteName);
    if (!sprite)
        return false;
    const calvex::Ref<OrvelEngine::Texture> texture = atlas->GetTexture();
    if (!texture)
    {
        // Without this, the sprite just found would sit beside metrics not taken from it.
        sprite = nullptr;
        return false;
    }
    const UISpriteData& s = *sprite;
    const auto f = [](int32_t value) { return static_cast<float>(value); };
    uvRect = WidgetMath::ConvertToTexCoords(OrvelEngine::Rect{f(s.x), f(s.y), f(s.width), f(s.height)},
                                            texture->get_width(), texture->get_height());
    // Paddings of 2 and 3 around a width of 20 give an advance of 25, while width stays 20.
    offsetX = s.paddingLeft;
    offsetY = s.paddingTop;
    width = s.width;
    height = s.height;
    // Stored records may hold any numbers: the sum saturates.
    advance = WidgetMath::SaturateToInt(static_cast<double>(s.paddingLeft) + s.width + s.paddingRight);
    valid = true;
    return true;
}

void FontSymbol::Reflect(calvex::ClassBuilder<FontSymbol>& r)
{
    r.Flags(calvex::TA::Serializable);
    r.Field(kSymbolFieldSequence, &FontSymbol::sequence, calvex::FA::Public);
    r.Field(kSymbolFieldSpriteName, &FontSymbol::spriteName, calvex::FA::Public);
    // Were valid stored, a loaded symbol could skip the lookup and answer from old metrics.
    const uint16_t cached = calvex::FA::Private | calvex::FA::NotSerialized;
    r.Field("sprite", &FontSymbol::sprite, cached);
    r.Field("valid", &FontSymbol::valid, cached);
    r.Field("length", &FontSymbol::length, cached);
    r.Field("offsetX", &FontSymbol::offsetX, cached);
    r.Field("offsetY", &FontSymbol::offsetY, cached);
    r.Field("width", &FontSymbol::width, cached);
    r.Field("height", &FontSymbol::height, cached);
    r.Field("advance", &FontSymbol::advance, cached);
    r.Field("uvRect", &FontSymbol::uvRect, cached);
    r.Method("GetLength", &FontSymbol::GetLength);
    r.Method("MarkAsChanged", &FontSymbol::MarkAsChanged);
    r.Method("Validate", &FontSymbol::Validate);
}
} // namespace WidgetKit
