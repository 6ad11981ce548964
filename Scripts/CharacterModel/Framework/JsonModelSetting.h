#pragma once

#include "Scripts/CharacterModel/Framework/IModelSetting.h"
#include "Scripts/CharacterModel/Runtime/JsonValue.h"

#include <string_view>

// The character's description read from its JSON text (keys in
// CharacterTexts.h). The text is parsed when the setting is made: a text the
// JSON reader refuses, or one that is not a JSON object, raises
// JsonException there. Numbers that are not numbers read as 0; texts are the
// members' text forms. Only the parsed root is kept.
namespace Puppet
{
class JsonModelSetting : public calvex::MObject, public IModelSetting
{
    CALVEX_CLASS(JsonModelSetting, calvex::MObject);

    void Ctor(const Text& text);
    static calvex::Ref<JsonModelSetting> New(std::u16string_view text);

    Text GetModelName() override;
    Text GetModelFile() override;
    int32_t GetTextureNum() override;
    Text GetTextureFile(int32_t index) override;
    calvex::Ref<Texts> GetTextureFiles() override;
    int32_t GetHitAreasNum() override;
    Text GetHitAreaID(int32_t index) override;
    Text GetHitAreaName(int32_t index) override;
    Text GetPhysicsFile() override;
    Text GetPoseFile() override;
    int32_t GetExpressionNum() override;
    Text GetExpressionFile(int32_t index) override;
    calvex::Ref<Texts> GetExpressionFiles() override;
    Text GetExpressionName(int32_t index) override;
    calvex::Ref<Texts> GetExpressionNames() override;
    calvex::Ref<Texts> GetMotionGroupNames() override;
    int32_t GetMotionNum(Text group) override;
    Text GetMotionFile(Text group, int32_t index) override;
    Text GetMotionSound(Text group, int32_t index) override;
    int32_t GetMotionFadeIn(Text group, int32_t index) override;
    int32_t GetMotionFadeOut(Text group, int32_t index) override;
    bool GetLayout(calvex::Ref<OrderedMap> layout) override;
    int32_t GetInitParamNum() override;
    float GetInitParamValue(int32_t index) override;
    Text GetInitParamID(int32_t index) override;
    int32_t GetInitPartsVisibleNum() override;
    float GetInitPartsVisibleValue(int32_t index) override;
    Text GetInitPartsVisibleID(int32_t index) override;

private:
    calvex::Ref<JsonValue> Member(const char* key) const;
    // Element i of a root list; raises when the member is no list or i lies outside it.
    calvex::Ref<JsonValue> Element(const char* listKey, int32_t index) const;
    Text TextOfMember(const char* listKey, int32_t index, const char* key) const;
    float NumberOfMember(const char* listKey, int32_t index, const char* key) const;
    int32_t CountOf(const char* listKey) const;
    calvex::Ref<Texts> TextsOf(const char* listKey, const char* key) const;
    // The entry of an existing motions member; raises when the group is absent.
    calvex::Ref<JsonValue> MotionEntry(const Text& group, int32_t index) const;
    int32_t MotionFade(const Text& group, int32_t index, const char* key) const;

    calvex::Ref<JsonValue> m_Root;
};
} // namespace Puppet
