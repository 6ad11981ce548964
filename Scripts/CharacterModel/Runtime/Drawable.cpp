/*
 * Implements the steps drawable kinds have in common, from loading to each frame's values.
 * ReadHeader fills the record from the stream, and Commit later lets its draw orders widen the
 * range shared by the process. Each frame InterpolateOrderAndOpacity writes its results into the
 * DrawableState passed to it, and GetDrawOrder and GetOpacity read them back from there, so the
 * frame values belong to the state and not to the record.
 */
#include "Scripts/CharacterModel/Runtime/Drawable.h"

#include "Scripts/CharacterModel/CharacterTexts.h"
#include "Scripts/CharacterModel/Runtime/DrawSettings.h"
#include "Scripts/CharacterModel/Runtime/DrawableState.h"
#include "Scripts/CharacterModel/Runtime/KeyGrid.h"
#include "Scripts/CharacterModel/Runtime/PuppetReader.h"
#include "Scripts/CharacterModel/Runtime/PuppetState.h"

#include <string>
#include <vector>

using calvex::Array;
using calvex::Ref;

namespace Puppet
{
namespace
{
constexpr int32_t kFirstVersionWithClipList = 11;
constexpr int32_t kStartOrder = 500;
} // namespace

int32_t Drawable::s_TotalMinOrder = kStartOrder;
int32_t Drawable::s_TotalMaxOrder = kStartOrder;

void Drawable::Reflect(calvex::ClassBuilder<Drawable>& r)
{
    using calvex::FA::Public;
    r.Field("id", &Drawable::id, Public);
    r.Field("targetId", &Drawable::targetId, Public);
    r.Field("keyGrid", &Drawable::keyGrid, Public);
    r.Field("baseOrder", &Drawable::baseOrder, Public);
    r.Field("orders", &Drawable::orders, Public);
    r.Field("opacities", &Drawable::opacities, Public);
    r.Field("clipIds", &Drawable::clipIds, Public);
    r.Property("TotalMinOrder", &Drawable::get_TotalMinOrder);
    r.Property("TotalMaxOrder", &Drawable::get_TotalMaxOrder);
    r.Method("CreateState", &Drawable::CreateState);
    r.Method("SetupInterpolate", &Drawable::SetupInterpolate);
    r.Method("SetupTransform", &Drawable::SetupTransform);
    r.Method("PrepareDraw", &Drawable::PrepareDraw);
    r.Method("Draw", &Drawable::Draw);
    r.Method("GetId", &Drawable::GetId);
    r.Method("SetId", &Drawable::SetId);
    r.Method("GetTargetId", &Drawable::GetTargetId);
    r.Method("GetClipIds", &Drawable::GetClipIds);
    r.Method("GetDrawOrder", &Drawable::GetDrawOrder);
    r.Method("GetOpacity", &Drawable::GetOpacity);
    r.Method("HasParent", &Drawable::HasParent);
    r.Method("ToString", &Drawable::ToString, calvex::MA::Public | calvex::MA::Virtual);
}

void Drawable::PrepareDraw(const Settings&, const State&, const ItsState&)
{
}

void Drawable::PrefetchDraw(const DrawableState& own) const
{
    // Only the addresses are taken here, and a prefetch does not fault on a bad address, so a null
    // outside array or id does no harm.
    __builtin_prefetch(own.outside.Get());
    __builtin_prefetch(id.Get());
}

int32_t Drawable::GetDrawOrder(const State&, const ItsState& own) const
{
    return own->drawOrder;
}

float Drawable::GetOpacity(const State&, const ItsState& own) const
{
    return own->opacity;
}

bool Drawable::HasParent() const
{
    // Compares object identity, not text: an identifier that reads like the root but is another
    // object counts as a parent.
    return !targetId.IsNull() && targetId.Get() != DeformerId::Root().Get();
}

int32_t Drawable::InterpolateOrderAndOpacity(const State& state, const ItsState& own)
{
    (*own->outside)[0] = false;
    // Has to run before both blends: they take the axis count it returns, and it receives the
    // flag's array itself, so what it writes there decides through IsOutside whether the opacity
    // is blended.
    const int32_t blending = KeyGrid::Prepare(state, keyGrid, own->outside);
    own->drawOrder = KeyGrid::BlendInt(state, blending, orders);
    if (!own->IsOutside())
        own->opacity = KeyGrid::BlendFloat(state, blending, opacities);
    return blending;
}

std::string Drawable::DescribeHeader() const
{
    std::string text = kDrawableIdLabel;
    // A null identifier adds nothing after its label, so a record that is only partly filled can
    // still be described.
    text += id.IsNull() ? std::string() : id->text->ToUtf8();
    text += kDrawableTargetLabel;
    text += targetId.IsNull() ? std::string() : targetId->text->ToUtf8();
    text += kDrawableClipsLabel;
    for (uint32_t i = 0; !clipIds.IsNull() && i < clipIds->Length(); ++i)
    {
        // The comma depends on the position, not on the entry, so a null entry stays visible: A,
        // null, B gives "A,,B".
        if (i != 0)
            text += ',';
        const Ref<DrawableId>& clip = (*clipIds)[i];
        text += clip.IsNull() ? std::string() : clip->text->ToUtf8();
    }
    return text;
}

Ref<calvex::String> Drawable::ToString()
{
    return calvex::NewString(std::string_view(DescribeHeader()));
}

void Drawable::ReadHeader(PuppetReader& reader)
{
    // Each read advances the same stream, so swapping or skipping one would make the reads after
    // it take the wrong data.
    id = reader.ReadObjectOf<DrawableId>();
    targetId = reader.ReadObjectOf<DeformerId>();
    keyGrid = reader.ReadObjectOf<KeyGrid>();
    baseOrder = reader.ReadInt();
    orders = reader.ReadIntArray();
    opacities = reader.ReadFloatArray();
    // For a version below 11 no clip object is read, and clipIds is left as it was.
    if (reader.get_FormatVersion() >= kFirstVersionWithClipList)
        clipIds = ParseClipList(reader.ReadObject());
}

void Drawable::Commit()
{
    // A drawable without orders leaves the range as it is.
    if (orders.IsNull())
        return;
    for (int32_t i = orders->GetLength() - 1; i >= 0; --i)
    {
        // One else-if is enough because the minimum never exceeds the maximum: both start at 500
        // and only move apart. Orders {400, 650} are taken from the end, so 650 raises the maximum
        // first, then 400 lowers the minimum, giving [400, 650].
        const int32_t order = (*orders)[static_cast<uint32_t>(i)];
        if (order < s_TotalMinOrder)
            s_TotalMinOrder = order;
        else if (order > s_TotalMaxOrder)
            s_TotalMaxOrder = order;
    }
}

Ref<Array<Ref<DrawableId>>> Drawable::ParseClipList(const Ref<calvex::MObject>& clip)
{
    // The type test must come before the cast below; an object of another class gives the same
    // null as no clip at all.
    if (clip.IsNull() || !calvex::IsInstanceOf(clip.Get(), calvex::ClassOf<DrawableId>()))
        return nullptr;
    // This view and the pieces cut from it point into the clip's own string, so that string must
    // live until the identifiers have been made from them.
    const std::u16string_view text = static_cast<DrawableId*>(clip.Get())->text->View();
    if (text.empty())
        return nullptr;
    std::vector<std::u16string_view> pieces;
    if (text.find(kClipListSeparator) == std::u16string_view::npos)
        pieces.push_back(text);
    else
    {
        size_t start = 0;
        // For "A,,B" the loop adds "A" and an empty piece, and the line after it adds "B": two
        // commas, three pieces.
        for (size_t comma = text.find(u','); comma != std::u16string_view::npos;
             comma = text.find(u',', start))
        {
            pieces.push_back(text.substr(start, comma - start));
            start = comma + 1;
        }
        // When the text ends in a comma, start equals its length; substr accepts that and gives an
        // empty last piece.
        pieces.push_back(text.substr(start));
    }
    auto list = Array<Ref<DrawableId>>::New(static_cast<int64_t>(pieces.size()));
    for (size_t i = 0; i < pieces.size(); ++i)
        (*list)[static_cast<uint32_t>(i)] = DrawableId::Get(calvex::String::FromUtf16(pieces[i]));
    return list;
}
} // namespace Puppet
