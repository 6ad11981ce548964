/*
 * Holds one atlas image's rectangle, borders and paddings as plain integers and registers them,
 * with the methods, for reflection under names from KitTexts. The setters store what they are
 * given without range checks or change notices, so whoever edits a record must refresh its users.
 * CopyFrom builds on SetRect and CopyBorderFrom.
 */
#include "Scripts/WidgetKit/Core/UISpriteData.h"

#include "Scripts/WidgetKit/Core/KitTexts.h"

namespace WidgetKit
{
void UISpriteData::Reflect(calvex::ClassBuilder<UISpriteData>& r)
{
    using calvex::FA::Public;
    r.Field(kSpriteFieldName, &UISpriteData::name, Public);
    r.Field(kSpriteFieldX, &UISpriteData::x, Public);
    r.Field(kSpriteFieldY, &UISpriteData::y, Public);
    r.Field(kSpriteFieldWidth, &UISpriteData::width, Public);
    r.Field(kSpriteFieldHeight, &UISpriteData::height, Public);
    r.Field(kSpriteFieldBorderLeft, &UISpriteData::borderLeft, Public);
    r.Field(kSpriteFieldBorderRight, &UISpriteData::borderRight, Public);
    r.Field(kSpriteFieldBorderTop, &UISpriteData::borderTop, Public);
    r.Field(kSpriteFieldBorderBottom, &UISpriteData::borderBottom, Public);
    r.Field(kSpriteFieldPaddingLeft, &UISpriteData::paddingLeft, Public);
    r.Field(kSpriteFieldPaddingRight, &UISpriteData::paddingRight, Public);
    r.Field(kSpriteFieldPaddingTop, &UISpriteData::paddingTop, Public);
    r.Field(kSpriteFieldPaddingBottom, &UISpriteData::paddingBottom, Public);
    r.Method(".ctor", &UISpriteData::Ctor);
    r.Method("HasBorder", &UISpriteData::HasBorder);
    r.Method("HasPadding", &UISpriteData::HasPadding);
    r.Method("SetRect", &UISpriteData::SetRect);
    r.Method("SetPadding", &UISpriteData::SetPadding);
    r.Method("SetBorder", &UISpriteData::SetBorder);
    r.Method("CopyFrom", &UISpriteData::CopyFrom);
    r.Method("CopyBorderFrom", &UISpriteData::CopyBorderFrom);
}

void UISpriteData::Ctor()
{
    // Only the name gets a value here; the twelve numbers are left as they were before the
    // constructor ran.
    name = calvex::String::FromUtf8(kDefaultSpriteName);
}

bool UISpriteData::HasBorder() const
{
    // The OR is zero only when all four sides are zero. A sum would not do: borders of 3 and -3
    // would cancel out, while their OR stays non-zero.
    return (borderLeft | borderRight | borderTop | borderBottom) != 0;
}

bool UISpriteData::HasPadding() const
{
    return (paddingLeft | paddingRight | paddingTop | paddingBottom) != 0;
}

void UISpriteData::SetRect(int32_t newX, int32_t newY, int32_t newWidth, int32_t newHeight)
{
    x = newX;
    y = newY;
    width = newWidth;
    height = newHeight;
}

// The order goes round the sides (left, bottom, right, top), while the fields are declared left,
// right, top, bottom. All four are plain integers, so a swapped call still compiles.
void UISpriteData::SetPadding(int32_t left, int32_t bottom, int32_t right, int32_t top)
{
    paddingLeft = left;
    paddingBottom = bottom;
    paddingRight = right;
    paddingTop = top;
}

void UISpriteData::SetBorder(int32_t left, int32_t bottom, int32_t right, int32_t top)
{
    borderLeft = left;
    borderBottom = bottom;
    borderRight = right;
    borderTop = top;
}

void UISpriteData::CopyFrom(const calvex::Ref<UISpriteData>& other)
{
    // A null source leaves this record unchanged instead of clearing it.
    if (other.IsNull())
        return;
    name = other->name;
    SetRect(other->x, other->y, other->width, other->height);
    CopyBorderFrom(other);
    // Paddings are assigned by field name, which avoids the differing argument order of
    // SetPadding.
    paddingLeft = other->paddingLeft;
    paddingRight = other->paddingRight;
    paddingTop = other->paddingTop;
    paddingBottom = other->paddingBottom;
}

void UISpriteData::CopyBorderFrom(const calvex::Ref<UISpriteData>& other)
{
    // Tested again because this method is also registered and callable on its own, not just
    // through CopyFrom.
    if (other.IsNull())
        return;
    borderLeft = other->borderLeft;
    borderRight = other->borderRight;
    borderTop = other->borderTop;
    borderBottom = other->borderBottom;
}
} // namespace WidgetKit
