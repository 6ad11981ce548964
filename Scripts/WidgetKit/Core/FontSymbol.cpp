#include "Scripts/WidgetKit/Core/FontSymbol.h"

#include "Scripts/WidgetKit/Core/KitTexts.h"

namespace WidgetKit
{
int32_t FontSymbol::GetLength()
{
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

void FontSymbol::Reflect(calvex::ClassBuilder<FontSymbol>& r)
{
    r.Flags(calvex::TA::Serializable);
    r.Field(kSymbolFieldSequence, &FontSymbol::sequence, calvex::FA::Public);
    r.Field(kSymbolFieldSpriteName, &FontSymbol::spriteName, calvex::FA::Public);
    const uint16_t cached = calvex::FA::Private | calvex::FA::NotSerialized;
    r.Field("valid", &FontSymbol::valid, cached);
    r.Field("length", &FontSymbol::length, cached);
    r.Field("offsetX", &FontSymbol::offsetX, cached);
    r.Field("offsetY", &FontSymbol::offsetY, cached);
    r.Field("width", &FontSymbol::width, cached);
    r.Field("height", &FontSymbol::height, cached);
    r.Field("advance", &FontSymbol::advance, cached);
    r.Field("uvRect", &FontSymbol::uvRect, cached);
}
} // namespace WidgetKit
