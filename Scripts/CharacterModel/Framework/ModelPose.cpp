/*
 * Fades a character's alternative parts against each other on the model clock. Load builds the
 * pose from JSON and gives up at the first member that cannot be read. Each UpdateParam sets the
 * parts up if the model has changed, measures the time since the last update, then settles each
 * group's own opacities before copying them to linked parts. That order matters, because the
 * copies read the opacities just written.
 */
#include "Scripts/CharacterModel/Framework/ModelPose.h"

#include "Scripts/CharacterModel/CharacterTexts.h"
#include "Scripts/CharacterModel/Framework/FileMembers.h"
#include "Scripts/CharacterModel/Runtime/ModelClock.h"
#include "Scripts/CharacterModel/Runtime/PuppetLog.h"
#include "Scripts/CharacterModel/Runtime/PuppetModel.h"

#include <algorithm>
#include <string>

namespace Puppet
{
namespace
{
using Value = FileMembers::Value;

// A part behind the visible one fades out at least as fast as that one fades in, and shows at most
// this much through it.
constexpr float kFadeThreshold = 0.5f;
constexpr float kLargestBehindOpacity = 0.15f;

calvex::Ref<calvex::MObject> TextOf(std::string_view utf8)
{
    return calvex::Ref<calvex::MObject>(calvex::NewString(utf8).Get());
}

calvex::Ref<ModelPose> NotLoaded(std::string_view fileName, const std::string& reason)
{
    PuppetLog::Error(kPoseNotLoadedTemplate, {TextOf(fileName), TextOf(reason)});
    return {};
}

// The opacity a part behind the visible one may keep while that one is at newOpacity.
float BehindLimit(float newOpacity)
{
    // Both branches work out to 1 - newOpacity at a threshold of 0.5. Another threshold would bend
    // the line at that point, still running from 1 down to 0.
    float a = newOpacity < kFadeThreshold ? newOpacity * (kFadeThreshold - 1.0f) / kFadeThreshold + 1.0f
                                          : (1.0f - newOpacity) * kFadeThreshold / (1.0f - kFadeThreshold);
    // (1 - a) * (1 - newOpacity) is the background seen through both parts, and a is raised where
    // that would pass the limit. At newOpacity 0.5, a starts as 0.5 and lets 0.25 through, so it
    // becomes 1 - 0.15 / 0.5 = 0.7. At newOpacity 1 the product is 0, so the division by 0 is not
    // reached.
    if ((1.0f - a) * (1.0f - newOpacity) > kLargestBehindOpacity)
        a = 1.0f - kLargestBehindOpacity / (1.0f - newOpacity);
    return a;
}

calvex::Ref<PosePart> ReadPart(FileMembers& members, const Value& partValue, const std::string& path)
{
    const Value id = members.Required(partValue, path, kPoseIdKey);
    if (id.IsNull())
        return {};
    calvex::Ref<PosePart> part = calvex::New<PosePart>(id->ToText());
    // No link member leaves link null, which CopyOpacityOtherParts skips; one that is present but
    // cannot be read as a list fails the part.
    if (!FileMembers::Has(partValue, kPoseLinkKey))
        return part;
    const calvex::Ref<JsonValue::Values> links = members.RequiredList(partValue, path, kPoseLinkKey);
    if (links.IsNull())
        return {};
    part->link = PosePart::Parts::New();
    // Linked parts get an id and no links of their own, so opacity is passed on one level deep.
    for (int32_t i = 0; i < links->Count(); ++i)
        part->link->Add(calvex::New<PosePart>(links->At(i)->ToText()));
    return part;
}

calvex::Ref<ModelPose::Group> ReadGroup(FileMembers& members, const Value& groupValue,
                                        const std::string& path)
{
    const calvex::Ref<JsonValue::Values> parts = members.RequiredList(groupValue, path, kPoseGroupKey);
    if (parts.IsNull())
        return {};
    const std::string partsPath = FileMembers::PathOf(path, kPoseGroupKey);
    calvex::Ref<ModelPose::Group> group = ModelPose::Group::New(parts->Count());
    for (int32_t i = 0; i < parts->Count(); ++i)
    {
        // The item's path, such as partsVisible[0].group[2], is handed on so that a missing id is
        // reported where it stands.
        calvex::Ref<PosePart> part = ReadPart(members, parts->At(i), FileMembers::ItemOf(partsPath, i));
        if (part.IsNull())
            return {};
        (*group)[static_cast<uint32_t>(i)] = part;
    }
    return group;
}
} // namespace

void ModelPose::Reflect(calvex::ClassBuilder<ModelPose>& r)
{
    using calvex::FA::Public;
    using Bytes = calvex::Ref<calvex::Array<uint8_t>>;
    using Managed = calvex::Ref<ModelPose> (*)(const Bytes&, const calvex::Ref<calvex::String>&);
    r.Field("partsGroups", &ModelPose::partsGroups, Public);
    r.Field("fadeTimeMs", &ModelPose::fadeTimeMs, Public);
    r.Field("lastTimeMillis", &ModelPose::lastTimeMillis, Public);
    r.Field("clockStarted", &ModelPose::clockStarted, Public);
    r.Field("lastModel", &ModelPose::lastModel, Public);
    r.Method(".ctor", &ModelPose::Ctor);
    r.Method("AddPartsGroup",
             static_cast<void (ModelPose::*)(const calvex::Ref<Group>&)>(&ModelPose::AddPartsGroup));
    r.Method("AddPartsGroup",
             static_cast<void (ModelPose::*)(const calvex::Ref<Ids>&)>(&ModelPose::AddPartsGroup));
    r.Method("UpdateParam", &ModelPose::UpdateParam);
    r.Method("InitParam", &ModelPose::InitParam);
    r.Method("NormalizePartsOpacityGroup", &ModelPose::NormalizePartsOpacityGroup);
    r.Method("CopyOpacityOtherParts", &ModelPose::CopyOpacityOtherParts);
    r.Method("Load", static_cast<Managed>(&ModelPose::Load));
}

void ModelPose::Ctor()
{
    partsGroups = Groups::New();
    fadeTimeMs = kDefaultFadeMillis;
}

void ModelPose::AddPartsGroup(const calvex::Ref<Group>& group)
{
    partsGroups->Add(group);
}

void ModelPose::AddPartsGroup(const calvex::Ref<Ids>& ids)
{
    calvex::Ref<Group> group = Group::New(ids->Length());
    for (uint32_t i = 0; i < ids->Length(); ++i)
        (*group)[i] = calvex::New<PosePart>((*ids)[i]);
    AddPartsGroup(group);
}

void ModelPose::UpdateParam(const calvex::Ref<PuppetModel>& model)
{
    if (model.IsNull())
        return;
    // Compared by identity. lastModel is null until the first update, so that one runs InitParam
    // too.
    if (model.Get() != lastModel.Get())
        InitParam(model);
    lastModel = model;
    // A flag, not a time of 0, marks the start: the model clock reads 0 in its first millisecond.
    const int64_t now = ModelClock::GetTimeMillis();
    const float dt = clockStarted ? static_cast<float>(now - lastTimeMillis) / 1000.0f : 0.0f;
    clockStarted = true;
    lastTimeMillis = now;
    for (int32_t i = 0; i < partsGroups->Count(); ++i)
    {
        const calvex::Ref<Group>& group = partsGroups->At(i);
        // A clock that steps back counts as no time, since a negative step would fade the visible
        // part out.
        NormalizePartsOpacityGroup(model, group, std::max(dt, 0.0f));
        CopyOpacityOtherParts(model, group);
    }
}

void ModelPose::InitParam(const calvex::Ref<PuppetModel>& model)
{
    for (int32_t g = 0; g < partsGroups->Count(); ++g)
    {
        const calvex::Ref<Group>& group = partsGroups->At(g);
        for (uint32_t i = 0; i < group->Length(); ++i)
        {
            PosePart& part = *(*group)[i];
            part.Init(model);
            if (part.partsIndex < 0)
                continue;
            // Init has just written 1 to this parameter, so a part the model has starts at opacity
            // 1. The NormalizePartsOpacityGroup call that follows in UpdateParam keeps the first
            // at 1 and takes the rest to 0, as BehindLimit(1) is 0.
            const bool visible = model->GetParamFloat(part.paramIndex) != 0.0f;
            model->SetPartOpacity(part.partsIndex, visible ? 1.0f : 0.0f);
            model->SetParamFloat(part.paramIndex, visible ? 1.0f : 0.0f);
        }
    }
}

void ModelPose::NormalizePartsOpacityGroup(const calvex::Ref<PuppetModel>& model,
                                           const calvex::Ref<Group>& group, float seconds)
{
    int64_t visible = -1;
    float newOpacity = 1.0f;
    for (uint32_t i = 0; i < group->Length(); ++i)
    {
        const PosePart& part = *(*group)[i];
        if (part.partsIndex < 0 || model->GetParamFloat(part.paramIndex) == 0.0f)
            continue;
        if (visible >= 0)
            break;
        // With a 500 ms fade, a step of 0.1 s and a current opacity of 0.2, the new opacity is 0.2
        // + 0.1 / 0.5 = 0.4.
        visible = i;
        // No fade time shows the part at once, without dividing by it.
        newOpacity = fadeTimeMs <= 0
                         ? 1.0f
                         : std::min(1.0f, model->GetPartOpacity(part.partsIndex) +
                                              seconds / (static_cast<float>(fadeTimeMs) / 1000.0f));
    }
    // newOpacity is still 1 here, so the first part shows at once and the rest drop to 0. If the
    // model lacks that first part, the loop below skips it and the rest still drop to 0.
    if (visible < 0)
        visible = 0;
    const float behind = BehindLimit(newOpacity);
    for (uint32_t i = 0; i < group->Length(); ++i)
    {
        const PosePart& part = *(*group)[i];
        if (part.partsIndex < 0)
            continue;
        // The min lets a part behind fall or stay but not rise. With newOpacity 0.4 the limit is 1
        // - 0.15 / 0.6 = 0.75, so a part at 1 drops to 0.75 and one at 0.3 stays.
        const float opacity =
            i == visible ? newOpacity : std::min(model->GetPartOpacity(part.partsIndex), behind);
        model->SetPartOpacity(part.partsIndex, opacity);
    }
}

void ModelPose::CopyOpacityOtherParts(const calvex::Ref<PuppetModel>& model, const calvex::Ref<Group>& group)
{
    for (uint32_t i = 0; i < group->Length(); ++i)
    {
        const PosePart& part = *(*group)[i];
        if (part.partsIndex < 0 || part.link.IsNull())
            continue;
        const float opacity = model->GetPartOpacity(part.partsIndex);
        for (int32_t j = 0; j < part.link->Count(); ++j)
        {
            PosePart& linked = *part.link->At(j);
            // InitParam does not look up linked parts, so their lookup happens here. An id the
            // model lacks is searched for again on each update.
            if (linked.partsIndex < 0)
                linked.Init(model);
            if (linked.partsIndex >= 0)
                model->SetPartOpacity(linked.partsIndex, opacity);
        }
    }
}

calvex::Ref<ModelPose> ModelPose::Load(const calvex::Ref<calvex::Array<uint8_t>>& bytes,
                                       const calvex::Ref<calvex::String>& fileName)
{
    return Load(FileMembers::TextOf(bytes), fileName.IsNull() ? std::string() : fileName->ToUtf8());
}

calvex::Ref<ModelPose> ModelPose::Load(std::string_view utf8, std::string_view fileName)
{
    std::string refusal;
    const Value root = FileMembers::ParseRoot(utf8, refusal);
    if (root.IsNull())
        return NotLoaded(fileName, refusal);
    FileMembers members;
    const calvex::Ref<JsonValue::Values> groups = members.RequiredList(root, "", kPosePartsVisibleKey);
    if (groups.IsNull())
        return NotLoaded(fileName, members.Reason());
    calvex::Ref<ModelPose> pose = calvex::New<ModelPose>();
    if (FileMembers::Has(root, kPoseFadeKey))
        pose->fadeTimeMs = root->Get(calvex::Utf8ToUtf16(kPoseFadeKey))->ToInt();
    for (int32_t i = 0; i < groups->Count(); ++i)
    {
        calvex::Ref<Group> group =
            ReadGroup(members, groups->At(i), FileMembers::ItemOf(kPosePartsVisibleKey, i));
        // One bad group discards the whole pose, including the groups already added.
        if (group.IsNull())
            return NotLoaded(fileName, members.Reason());
        pose->AddPartsGroup(group);
    }
    return pose;
}
} // namespace Puppet
