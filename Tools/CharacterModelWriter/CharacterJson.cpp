/*
 * Serialises the character records to JSON text, one function per kind of file. Each public
 * function builds its own JsonText from the outer object inwards and returns the finished string,
 * while the helpers append a member to an object their caller has already opened. SettingJson
 * alone also takes file names, and it pairs them with the records by index. Optional members are
 * left out when the records hold nothing for them.
 */
#include "Tools/CharacterModelWriter/CharacterJson.h"

#include "Scripts/CharacterModel/CharacterTexts.h"
#include "Tools/CharacterModelWriter/JsonText.h"

namespace PuppetWriter
{
namespace
{
// Appends one array of id and value pairs under the key, for both initial parameters and initial
// part opacities. An empty list writes no key at all.
void IdValues(JsonText& json, const char* key, const std::vector<InitialValue>& values)
{
    if (values.empty())
        return;
    json.Key(key).BeginArray();
    for (const InitialValue& value : values)
        json.BeginObject()
            .Key(Puppet::kSettingIdKey)
            .String(value.id)
            .Key(Puppet::kSettingValueKey)
            .Number(value.value)
            .EndObject();
    json.EndArray();
}

void Motions(JsonText& json, const CharacterRecords& records, const SettingFiles& files)
{
    if (records.motionGroups.empty())
        return;
    json.Key(Puppet::kSettingMotionsKey).BeginObject();
    for (size_t g = 0; g < records.motionGroups.size(); ++g)
    {
        const MotionGroup& group = records.motionGroups[g];
        json.Key(group.name).BeginArray();
        for (size_t i = 0; i < group.motions.size(); ++i)
        {
            const Motion& motion = group.motions[i];
            json.BeginObject().Key(Puppet::kSettingFileKey).String(files.motions[g][i]);
            // Sounds are looked up by the motion's own index, so a silent motion must be present
            // as an empty string rather than skipped.
            if (!files.sounds[g][i].empty())
                json.Key(Puppet::kSettingSoundKey).String(files.sounds[g][i]);
            // The test is whether a fade was given, not its value: a fade of 0 is written as 0,
            // and an absent one leaves the key out.
            if (motion.fadeIn)
                json.Key(Puppet::kSettingFadeInKey).Integer(*motion.fadeIn);
            if (motion.fadeOut)
                json.Key(Puppet::kSettingFadeOutKey).Integer(*motion.fadeOut);
            json.EndObject();
        }
        json.EndArray();
    }
    json.EndObject();
}

// Unlike IdValues, this writes the key even for an empty list, so a hair always has both its
// sources and its targets array.
void Inputs(JsonText& json, const char* key, const std::vector<PendulumInput>& inputs)
{
    json.Key(key).BeginArray();
    for (const PendulumInput& input : inputs)
        json.BeginObject()
            .Key(Puppet::kPhysicsIdKey)
            .String(input.id)
            .Key(Puppet::kPhysicsKindKey)
            .String(input.kind)
            .Key(Puppet::kPhysicsScaleKey)
            .Number(input.scale)
            .Key(Puppet::kPhysicsWeightKey)
            .Number(input.weight)
            .EndObject();
    json.EndArray();
}
} // namespace

// Expects files.expressions to hold a name for every expression record, in the same order. The
// model and the textures array are written unconditionally; textures keep their order, because
// their position is their number.
std::string SettingJson(const CharacterRecords& records, const SettingFiles& files)
{
    JsonText json;
    json.BeginObject();
    if (!records.name.empty())
        json.Key(Puppet::kSettingNameKey).String(records.name);
    json.Key(Puppet::kSettingModelKey).String(files.model);
    json.Key(Puppet::kSettingTexturesKey).BeginArray();
    for (const std::string& texture : files.textures)
        json.String(texture);
    json.EndArray();
    if (!records.hitAreas.empty())
    {
        json.Key(Puppet::kSettingHitAreasKey).BeginArray();
        // The area's id is the drawable it covers; its name is the label from the description.
        for (const HitArea& area : records.hitAreas)
            json.BeginObject()
                .Key(Puppet::kSettingIdKey)
                .String(area.drawable)
                .Key(Puppet::kSettingNameKey)
                .String(area.name)
                .EndObject();
        json.EndArray();
    }
    // Physics and pose are decided by the file names and not by the records, so a caller that
    // writes either file must also fill in its name here.
    if (!files.physics.empty())
        json.Key(Puppet::kSettingPhysicsKey).String(files.physics);
    if (!files.pose.empty())
        json.Key(Puppet::kSettingPoseKey).String(files.pose);
    if (!records.expressions.empty())
    {
        json.Key(Puppet::kSettingExpressionsKey).BeginArray();
        for (size_t i = 0; i < records.expressions.size(); ++i)
            json.BeginObject()
                .Key(Puppet::kSettingNameKey)
                .String(records.expressions[i].name)
                .Key(Puppet::kSettingFileKey)
                .String(files.expressions[i])
                .EndObject();
        json.EndArray();
    }
    Motions(json, records, files);
    if (!records.layout.empty())
    {
        json.Key(Puppet::kSettingLayoutKey).BeginObject();
        // Members come out in the order of the records' list, under the key texts stored there.
        for (const auto& [member, value] : records.layout)
            json.Key(member).Number(value);
        json.EndObject();
    }
    IdValues(json, Puppet::kSettingInitParametersKey, records.initialParameters);
    IdValues(json, Puppet::kSettingInitPartsVisibleKey, records.initialParts);
    return json.EndObject().Text();
}

// Both fades are always written, defaults included, so an expression without changes still yields
// an object with its two fade times.
std::string ExpressionJson(const Expression& expression)
{
    JsonText json;
    json.BeginObject()
        .Key(Puppet::kSettingFadeInKey)
        .Integer(expression.fadeIn)
        .Key(Puppet::kSettingFadeOutKey)
        .Integer(expression.fadeOut);
    if (!expression.changes.empty())
    {
        json.Key(Puppet::kExpressionParamsKey).BeginArray();
        for (const ExpressionChange& change : expression.changes)
        {
            json.BeginObject()
                .Key(Puppet::kSettingIdKey)
                .String(change.id)
                .Key(Puppet::kSettingValueKey)
                .Number(change.value)
                .Key(Puppet::kExpressionCalcKey)
                .String(change.calc);
            // Written only when the change carries its own def; a def of 0 counts as given.
            if (change.def)
                json.Key(Puppet::kExpressionDefKey).Number(*change.def);
            json.EndObject();
        }
        json.EndArray();
    }
    return json.EndObject().Text();
}

// An empty list is valid and gives an object with an empty hairs array. That differs from a
// character without physics, for which WriteCharacterFiles does not call this at all.
std::string PhysicsJson(const std::vector<Hair>& hairs)
{
    JsonText json;
    json.BeginObject().Key(Puppet::kPhysicsHairsKey).BeginArray();
    for (const Hair& hair : hairs)
    {
        json.BeginObject()
            .Key(Puppet::kPhysicsSetupKey)
            .BeginObject()
            .Key(Puppet::kPhysicsLengthKey)
            .Number(hair.length)
            .Key(Puppet::kPhysicsResistanceKey)
            .Number(hair.resistance)
            .Key(Puppet::kPhysicsMassKey)
            .Number(hair.mass)
            .EndObject();
        Inputs(json, Puppet::kPhysicsSourcesKey, hair.sources);
        Inputs(json, Puppet::kPhysicsTargetsKey, hair.targets);
        json.EndObject();
    }
    return json.EndArray().EndObject().Text();
}

// Each group becomes an object holding one array of parts. With groups {A, B} and {C}, the outer
// array has two objects, the first listing A and B, the second C. The fade is left out when none
// was given.
std::string PoseJson(const Pose& pose)
{
    JsonText json;
    json.BeginObject();
    if (pose.fade)
        json.Key(Puppet::kPoseFadeKey).Integer(*pose.fade);
    json.Key(Puppet::kPosePartsVisibleKey).BeginArray();
    for (const std::vector<PosePart>& group : pose.groups)
    {
        json.BeginObject().Key(Puppet::kPoseGroupKey).BeginArray();
        for (const PosePart& part : group)
        {
            json.BeginObject().Key(Puppet::kPoseIdKey).String(part.id);
            // The link array appears only for a part that has linked parts.
            if (!part.link.empty())
            {
                json.Key(Puppet::kPoseLinkKey).BeginArray();
                for (const std::string& link : part.link)
                    json.String(link);
                json.EndArray();
            }
            json.EndObject();
        }
        json.EndArray().EndObject();
    }
    return json.EndArray().EndObject().Text();
}
} // namespace PuppetWriter
