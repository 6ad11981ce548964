#pragma once

#include "Platform/Calvex/Calvex.h"
#include "Runtime/Mono/EngineValueTypes.h"
#include "Scripts/WidgetKit/Core/UIAtlas.h"

#include <cstdint>

// A bitmap font's symbol: a text sequence (an emoticon, say) drawn as an
// atlas sprite in place of its characters. The sequence and sprite name are
// stored; the sprite's metrics (from Validate) and the sequence's length are
// cached, and MarkAsChanged forgets both, so a changed sequence is measured
// again.
namespace WidgetKit
{
class FontSymbol : public calvex::MObject
{
    CALVEX_CLASS(FontSymbol, calvex::MObject);

public:
    calvex::Ref<calvex::String> sequence;
    calvex::Ref<calvex::String> spriteName;

    // The cached sprite metrics, current while valid: paddings, rectangle
    // size, the advance (left padding + width + right padding) and the
    // rectangle in texture coordinates.
    calvex::Ref<UISpriteData> sprite;
    bool valid;
    int32_t length; // 0 until measured
    int32_t offsetX, offsetY;
    int32_t width, height;
    int32_t advance;
    OrvelEngine::Rect uvRect;

    // The sequence's length in UTF-16 units, measured once until the next change.
    int32_t GetLength();
    void MarkAsChanged();
    // Whether the atlas draws the symbol: its sprite is found there and the atlas has a texture. The
    // metrics are filled on the first success and kept until MarkAsChanged; a failure tries again.
    bool Validate(const calvex::Ref<UIAtlas>& atlas);
};
} // namespace WidgetKit
