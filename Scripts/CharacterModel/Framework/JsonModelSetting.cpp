/*
 * Answers questions about a character by looking them up in a parsed JSON tree on each call. The
 * constructor parses the text and insists on an object at the root; afterwards m_Root is the only
 * state, and the getters just read it. Getters for root lists go through CountOf, Element and
 * TextsOf, while motions, nested one level deeper under group names, go through their own lookups.
 * Counts read absent data as 0, but Element raises when its list is absent, so callers should ask
 * for the count first.
 */
#include "Scripts/CharacterModel/Framework/JsonModelSetting.h"

#include "Scripts/CharacterModel/CharacterTexts.h"
#include "Scripts/CharacterModel/Runtime/JsonException.h"
#include "Scripts/CharacterModel/Runtime/JsonParser.h"

#include <string>

namespace Puppet
{
namespace
{
// A motion entry's fade without a fade of its own, a motion's default.
constexpr int32_t kDefaultFadeMillis = 1000;

// The key texts are ASCII.
std::u16string Key(const char* key)
{
    // Each char is widened to one UTF-16 unit, which matches the key only while it stays ASCII.
    return std::u16string(key, key + std::char_traits<char>::length(key));
}

// Callers use the result without a null check: an absent key must come back as a value whose
// IsNull is true, not as a null reference.
calvex::Ref<JsonValue> MemberOf(const JsonValue& value, const char* key)
{
    return value.Get(Key(key));
}

// Tells an absent member from one present with a null value. The kind is tested first, since map
// is only meaningful for an object.
bool Has(const JsonValue& value, const char* key)
{
    return value.GetKind() == JsonValue::kMap && value.map->Contains(Key(key));
}

// Null for an absent member.
calvex::Ref<calvex::String> TextOrNull(const calvex::Ref<JsonValue>& value)
{
    return value->IsNull() ? calvex::Ref<calvex::String>() : value->ToText();
}

// Never returns, so Element and MotionEntry can go straight on to At after their kind checks.
[[noreturn]] void RaiseMissing(const char* format, const std::string& name)
{
    calvex::RaiseFormatted(calvex::ClassOf<JsonException>(), format, name.c_str());
}
} // namespace

void JsonModelSetting::Reflect(calvex::ClassBuilder<JsonModelSetting>& r)
{
    // Virtual lets these methods fill the interface's slots, and Final marks them as not to be
    // overridden further.
    constexpr uint16_t kSlot = calvex::MA::Public | calvex::MA::Virtual | calvex::MA::Final;
    r.Implements<IModelSetting>();
    r.Field("m_Root", &JsonModelSetting::m_Root, calvex::FA::Private);
    r.Method(".ctor", &JsonModelSetting::Ctor);
    r.Method("GetModelName", &JsonModelSetting::GetModelName, kSlot);
    r.Method("GetModelFile", &JsonModelSetting::GetModelFile, kSlot);
    r.Method("GetTextureNum", &JsonModelSetting::GetTextureNum, kSlot);
    r.Method("GetTextureFile", &JsonModelSetting::GetTextureFile, kSlot);
    r.Method("GetTextureFiles", &JsonModelSetting::GetTextureFiles, kSlot);
    r.Method("GetHitAreasNum", &JsonModelSetting::GetHitAreasNum, kSlot);
    r.Method("GetHitAreaID", &JsonModelSetting::GetHitAreaID, kSlot);
    r.Method("GetHitAreaName", &JsonModelSetting::GetHitAreaName, kSlot);
    r.Method("GetPhysicsFile", &JsonModelSetting::GetPhysicsFile, kSlot);
    r.Method("GetPoseFile", &JsonModelSetting::GetPoseFile, kSlot);
    r.Method("GetExpressionNum", &JsonModelSetting::GetExpressionNum, kSlot);
    r.Method("GetExpressionFile", &JsonModelSetting::GetExpressionFile, kSlot);
    r.Method("GetExpressionFiles", &JsonModelSetting::GetExpressionFiles, kSlot);
    r.Method("GetExpressionName", &JsonModelSetting::GetExpressionName, kSlot);
    r.Method("GetExpressionNames", &JsonModelSetting::GetExpressionNames, kSlot);
    r.Method("GetMotionGroupNames", &JsonModelSetting::GetMotionGroupNames, kSlot);
    r.Method("GetMotionNum", &JsonModelSetting::GetMotionNum, kSlot);
    r.Method("GetMotionFile", &JsonModelSetting::GetMotionFile, kSlot);
    r.Method("GetMotionSound", &JsonModelSetting::GetMotionSound, kSlot);
    r.Method("GetMotionFadeIn", &JsonModelSetting::GetMotionFadeIn, kSlot);
    r.Method("GetMotionFadeOut", &JsonModelSetting::GetMotionFadeOut, kSlot);
    r.Method("GetLayout", &JsonModelSetting::GetLayout, kSlot);
    r.Method("GetInitParamNum", &JsonModelSetting::GetInitParamNum, kSlot);
    r.Method("GetInitParamValue", &JsonModelSetting::GetInitParamValue, kSlot);
    r.Method("GetInitParamID", &JsonModelSetting::GetInitParamID, kSlot);
    r.Method("GetInitPartsVisibleNum", &JsonModelSetting::GetInitPartsVisibleNum, kSlot);
    r.Method("GetInitPartsVisibleValue", &JsonModelSetting::GetInitPartsVisibleValue, kSlot);
    r.Method("GetInitPartsVisibleID", &JsonModelSetting::GetInitPartsVisibleID, kSlot);
}

void JsonModelSetting::Ctor(const Text& text)
{
    // Checked before text is dereferenced, so a null argument raises an argument error rather than
    // a JSON one.
    if (text.IsNull())
        calvex::RaiseFormatted(calvex::SystemExceptionClass("ArgumentNullException"), "%s",
                               "Value cannot be null.\nParameter name: text");
    m_Root = JsonParser::Parse(text->View());
    // Well-formed JSON such as [1, 2] parses but is refused here; the getters look members up by
    // key and need an object.
    if (m_Root->GetKind() != JsonValue::kMap)
        RaiseJsonError(kSettingNotObjectMessage);
}

calvex::Ref<JsonModelSetting> JsonModelSetting::New(std::u16string_view text)
{
    return calvex::New<JsonModelSetting>(calvex::NewString(text));
}

calvex::Ref<JsonValue> JsonModelSetting::Member(const char* key) const
{
    return MemberOf(*m_Root, key);
}

// The kind check gives an absent or mistyped list an error that names its key; the index is left
// to At.
calvex::Ref<JsonValue> JsonModelSetting::Element(const char* listKey, int32_t index) const
{
    const calvex::Ref<JsonValue> list = Member(listKey);
    if (list->GetKind() != JsonValue::kList)
        RaiseMissing(kSettingNoListFormat, listKey);
    return list->At(index);
}

// Index 1 with the id key reads the id of the list's second object, or null when that object has
// none.
IModelSetting::Text JsonModelSetting::TextOfMember(const char* listKey, int32_t index, const char* key) const
{
    return TextOrNull(MemberOf(*Element(listKey, index), key));
}

float JsonModelSetting::NumberOfMember(const char* listKey, int32_t index, const char* key) const
{
    return MemberOf(*Element(listKey, index), key)->ToFloat();
}

// A member of another kind, such as a single text, also counts as 0.
int32_t JsonModelSetting::CountOf(const char* listKey) const
{
    const calvex::Ref<JsonValue> list = Member(listKey);
    return list->GetKind() == JsonValue::kList ? list->list->Count() : 0;
}

// A null key means the elements are texts themselves; otherwise each element is an object and the
// key picks its member. An absent list gives an empty array, not null.
calvex::Ref<IModelSetting::Texts> JsonModelSetting::TextsOf(const char* listKey, const char* key) const
{
    const int32_t count = CountOf(listKey);
    calvex::Ref<Texts> texts = Texts::New(count);
    // The count bounds i, so Element does not raise in this loop.
    for (int32_t i = 0; i < count; ++i)
        (*texts)[static_cast<uint32_t>(i)] =
            key ? TextOfMember(listKey, i, key) : TextOrNull(Element(listKey, i));
    return texts;
}

IModelSetting::Text JsonModelSetting::GetModelName()
{
    return TextOrNull(Member(kSettingNameKey));
}

IModelSetting::Text JsonModelSetting::GetModelFile()
{
    return TextOrNull(Member(kSettingModelKey));
}

int32_t JsonModelSetting::GetTextureNum()
{
    return CountOf(kSettingTexturesKey);
}

// Raises when the description has no texture list, whereas GetTextureFiles then returns an empty
// array.
IModelSetting::Text JsonModelSetting::GetTextureFile(int32_t index)
{
    return TextOrNull(Element(kSettingTexturesKey, index));
}

calvex::Ref<IModelSetting::Texts> JsonModelSetting::GetTextureFiles()
{
    // Textures are listed as plain texts, hence no key; expressions are objects and need one.
    return TextsOf(kSettingTexturesKey, nullptr);
}

int32_t JsonModelSetting::GetHitAreasNum()
{
    return CountOf(kSettingHitAreasKey);
}

IModelSetting::Text JsonModelSetting::GetHitAreaID(int32_t index)
{
    return TextOfMember(kSettingHitAreasKey, index, kSettingIdKey);
}

IModelSetting::Text JsonModelSetting::GetHitAreaName(int32_t index)
{
    return TextOfMember(kSettingHitAreasKey, index, kSettingNameKey);
}

IModelSetting::Text JsonModelSetting::GetPhysicsFile()
{
    return TextOrNull(Member(kSettingPhysicsKey));
}

IModelSetting::Text JsonModelSetting::GetPoseFile()
{
    return TextOrNull(Member(kSettingPoseKey));
}

int32_t JsonModelSetting::GetExpressionNum()
{
    return CountOf(kSettingExpressionsKey);
}

IModelSetting::Text JsonModelSetting::GetExpressionFile(int32_t index)
{
    return TextOfMember(kSettingExpressionsKey, index, kSettingFileKey);
}

// Element i of this array and of GetExpressionNames come from the same entry, so the two can be
// paired by index. An entry lacking the member leaves a null in its place.
calvex::Ref<IModelSetting::Texts> JsonModelSetting::GetExpressionFiles()
{
    return TextsOf(kSettingExpressionsKey, kSettingFileKey);
}

IModelSetting::Text JsonModelSetting::GetExpressionName(int32_t index)
{
    return TextOfMember(kSettingExpressionsKey, index, kSettingNameKey);
}

calvex::Ref<IModelSetting::Texts> JsonModelSetting::GetExpressionNames()
{
    return TextsOf(kSettingExpressionsKey, kSettingNameKey);
}

// An empty motions object gives null just as an absent one does, so callers must test for null
// before reading the length.
calvex::Ref<IModelSetting::Texts> JsonModelSetting::GetMotionGroupNames()
{
    const calvex::Ref<JsonValue> motions = Member(kSettingMotionsKey);
    if (motions->GetKind() != JsonValue::kMap || motions->map->Count() == 0)
        return {};
    calvex::Ref<Texts> names = Texts::New(motions->map->Count());
    for (int32_t i = 0; i < motions->map->Count(); ++i)
        (*names)[static_cast<uint32_t>(i)] = motions->map->KeyAt(i);
    return names;
}

// An unknown group and a description without motions both count as 0.
int32_t JsonModelSetting::GetMotionNum(Text group)
{
    const calvex::Ref<JsonValue> entries = Member(kSettingMotionsKey)->Get(group);
    return entries->GetKind() == JsonValue::kList ? entries->list->Count() : 0;
}

// Strict lookup behind the sound and fade getters. Both first check that motions exist, so the
// error raised here concerns the group.
calvex::Ref<JsonValue> JsonModelSetting::MotionEntry(const Text& group, int32_t index) const
{
    const calvex::Ref<JsonValue> entries = Member(kSettingMotionsKey)->Get(group);
    if (entries->GetKind() != JsonValue::kList)
        RaiseMissing(kSettingNoMotionGroupFormat, group.IsNull() ? std::string() : group->ToUtf8());
    // A null group is reported as an empty name, since it cannot be converted.
    return entries->At(index);
}

IModelSetting::Text JsonModelSetting::GetMotionFile(Text group, int32_t index)
{
    const calvex::Ref<JsonValue> entries = Member(kSettingMotionsKey)->Get(group);
    // Unlike the sound and fade getters, an unknown group gives null here instead of raising.
    if (entries->GetKind() != JsonValue::kList)
        return {};
    return TextOrNull(MemberOf(*entries->At(index), kSettingFileKey));
}

IModelSetting::Text JsonModelSetting::GetMotionSound(Text group, int32_t index)
{
    // Without this test a description with no motions would raise in MotionEntry instead of giving
    // null.
    if (!Has(*m_Root, kSettingMotionsKey))
        return {};
    return TextOrNull(MemberOf(*MotionEntry(group, index), kSettingSoundKey));
}

// No motions at all, or an entry without the key, gives 1000; an entry holding 250 gives 250. An
// unknown group among existing motions raises.
int32_t JsonModelSetting::MotionFade(const Text& group, int32_t index, const char* key) const
{
    if (!Has(*m_Root, kSettingMotionsKey))
        return kDefaultFadeMillis;
    const calvex::Ref<JsonValue> entry = MotionEntry(group, index);
    // Testing for presence rather than for 0 lets an entry ask for a fade of 0.
    return Has(*entry, key) ? MemberOf(*entry, key)->ToInt() : kDefaultFadeMillis;
}

int32_t JsonModelSetting::GetMotionFadeIn(Text group, int32_t index)
{
    return MotionFade(group, index, kSettingFadeInKey);
}

int32_t JsonModelSetting::GetMotionFadeOut(Text group, int32_t index)
{
    return MotionFade(group, index, kSettingFadeOutKey);
}

// Names already in the caller's map but not in the layout stay, so defaults can be filled in
// beforehand.
bool JsonModelSetting::GetLayout(calvex::Ref<OrderedMap> layout)
{
    if (layout.IsNull())
        calvex::RaiseFormatted(calvex::SystemExceptionClass("ArgumentNullException"), "%s",
                               "Value cannot be null.\nParameter name: layout");
    const calvex::Ref<JsonValue> members = Member(kSettingLayoutKey);
    // Decided before the first Set, which is what keeps the map untouched on false.
    if (members->GetKind() != JsonValue::kMap)
        return false;
    for (int32_t i = 0; i < members->map->Count(); ++i)
        layout->Set(members->map->KeyAt(i),
                    calvex::Boxed<float>::New(members->Get(members->map->KeyAt(i))->ToFloat()));
    return true;
}

int32_t JsonModelSetting::GetInitParamNum()
{
    return CountOf(kSettingInitParametersKey);
}

// Pairs with GetInitParamID: the same index reads the value and the id of one entry.
float JsonModelSetting::GetInitParamValue(int32_t index)
{
    return NumberOfMember(kSettingInitParametersKey, index, kSettingValueKey);
}

IModelSetting::Text JsonModelSetting::GetInitParamID(int32_t index)
{
    return TextOfMember(kSettingInitParametersKey, index, kSettingIdKey);
}

int32_t JsonModelSetting::GetInitPartsVisibleNum()
{
    return CountOf(kSettingInitPartsVisibleKey);
}

// An entry without a value reads as 0, the same as one that states 0.
float JsonModelSetting::GetInitPartsVisibleValue(int32_t index)
{
    return NumberOfMember(kSettingInitPartsVisibleKey, index, kSettingValueKey);
}

IModelSetting::Text JsonModelSetting::GetInitPartsVisibleID(int32_t index)
{
    return TextOfMember(kSettingInitPartsVisibleKey, index, kSettingIdKey);
}
} // namespace Puppet
