#pragma once

#include "Platform/Calvex/Calvex.h"

#include <cstdint>

// One named image of an atlas: where it lies in the atlas texture (pixels,
// y measured down from the texture's top edge), its nine-slice borders
// inside that rectangle and the transparent margins cut away around it when
// the atlas was packed. A plain stored record, not an engine object.
namespace WidgetKit
{
class UISpriteData : public calvex::MObject
{
    CALVEX_CLASS(UISpriteData, calvex::MObject);

public:
    calvex::Ref<calvex::String> name;
    int32_t x;
    int32_t y;
    int32_t width;
    int32_t height;
    int32_t borderLeft;
    int32_t borderRight;
    int32_t borderTop;
    int32_t borderBottom;
    int32_t paddingLeft;
    int32_t paddingRight;
    int32_t paddingTop;
    int32_t paddingBottom;

    void Ctor();

    bool HasBorder() const;
    bool HasPadding() const;
    void SetRect(int32_t newX, int32_t newY, int32_t newWidth, int32_t newHeight);
    // Both take left, bottom, right, top, unlike the fields' order.
    void SetPadding(int32_t left, int32_t bottom, int32_t right, int32_t top);
    void SetBorder(int32_t left, int32_t bottom, int32_t right, int32_t top);
    // The name and all twelve numbers.
    void CopyFrom(const calvex::Ref<UISpriteData>& other);
    void CopyBorderFrom(const calvex::Ref<UISpriteData>& other);
};
} // namespace WidgetKit
