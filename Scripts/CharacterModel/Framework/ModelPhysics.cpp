/*
 * Reads a physics file into a list of hairs and steps them against a model. Load parses the text
 * and calls ReadHair for each list item, which takes the setup first and then the sources and
 * targets through ReadLink. One FileMembers object travels through all of them and carries the
 * failure, so the readers just return false or null and Load logs the reason. UpdateParam then
 * drives the finished hairs with the time since construction.
 */
#include "Scripts/CharacterModel/Framework/ModelPhysics.h"

#include "Scripts/CharacterModel/CharacterTexts.h"
#include "Scripts/CharacterModel/Framework/FileMembers.h"
#include "Scripts/CharacterModel/Runtime/ModelClock.h"
#include "Scripts/CharacterModel/Runtime/PuppetLog.h"
#include "Scripts/CharacterModel/Runtime/PuppetModel.h"

#include <string>

namespace Puppet
{
namespace
{
using Value = FileMembers::Value;

calvex::Ref<calvex::MObject> TextOf(std::string_view utf8)
{
    return calvex::Ref<calvex::MObject>(calvex::NewString(utf8).Get());
}

// An unknown word is logged but does not refuse the file: the source is then treated as x.
// TargetKind does the same with the angle.
int32_t SourceKind(const calvex::Ref<calvex::String>& word)
{
    const std::string text = word->ToUtf8();
    if (text == kPhysicsKindX)
        return PhysicsSource::kX;
    if (text == kPhysicsKindY)
        return PhysicsSource::kY;
    if (text == kPhysicsKindAngle)
        return PhysicsSource::kAngle;
    PuppetLog::Error(kPhysicsSourceKindTemplate, {calvex::Ref<calvex::MObject>(word.Get())});
    return PhysicsSource::kX;
}

int32_t TargetKind(const calvex::Ref<calvex::String>& word)
{
    const std::string text = word->ToUtf8();
    if (text == kPhysicsKindAngle)
        return PhysicsTarget::kAngle;
    if (text == kPhysicsKindAngleVelocity)
        return PhysicsTarget::kAngularVelocity;
    PuppetLog::Error(kPhysicsTargetKindTemplate, {calvex::Ref<calvex::MObject>(word.Get())});
    return PhysicsTarget::kAngle;
}

// One source or target: id, kind word, scale and weight, each required.
struct Link
{
    calvex::Ref<calvex::String> id;
    calvex::Ref<calvex::String> kind;
    float scale = 0.0f;
    float weight = 0.0f;
};

bool ReadLink(FileMembers& members, const Value& element, const std::string& path, Link& link)
{
    const Value id = members.Required(element, path, kPhysicsIdKey);
    const Value kind = members.Required(element, path, kPhysicsKindKey);
    const Value scale = members.Required(element, path, kPhysicsScaleKey);
    const Value weight = members.Required(element, path, kPhysicsWeightKey);
    // The check must come before the conversions below, because a member that was not found has no
    // value to dereference. Reading all four first lets one check cover them.
    if (members.Failed())
        return false;
    link = Link{id->ToText(), kind->ToText(), scale->ToFloat(), weight->ToFloat()};
    return true;
}

bool ReadSetup(FileMembers& members, const Value& hairValue, const std::string& path, PhysicsHair& hair)
{
    const Value setup = members.Required(hairValue, path, kPhysicsSetupKey);
    // Without a setup object there is nothing to read the three numbers from, so this returns
    // before they are looked up.
    if (setup.IsNull())
        return false;
    const std::string setupPath = FileMembers::PathOf(path, kPhysicsSetupKey);
    const float length = members.FiniteNumber(setup, setupPath, kPhysicsLengthKey);
    const float resistance = members.FiniteNumber(setup, setupPath, kPhysicsResistanceKey);
    const float mass = members.FiniteNumber(setup, setupPath, kPhysicsMassKey);
    // The step divides the force by the mass: 0 (also what a non-number reads as) would put NaN
    // into the pendulum for good.
    if (!members.Failed() && !(mass > 0.0f))
        members.Fail(kMemberNotPositiveFormat, FileMembers::PathOf(setupPath, kPhysicsMassKey));
    // The mass test above is written as a negated comparison so that NaN fails it along with 0 and
    // negative numbers. It is skipped after an earlier failure, which keeps that first reason.
    // Setup therefore runs only with three accepted numbers.
    if (members.Failed())
        return false;
    hair.Setup(length, resistance, mass);
    return true;
}

// Returns null on any failure, with the reason left in members; the partly filled hair is dropped
// and never reaches the physics object.
calvex::Ref<PhysicsHair> ReadHair(FileMembers& members, const Value& hairValue, const std::string& path)
{
    calvex::Ref<PhysicsHair> hair = calvex::New<PhysicsHair>();
    if (!ReadSetup(members, hairValue, path, *hair))
        return {};
    const calvex::Ref<JsonValue::Values> sources = members.RequiredList(hairValue, path, kPhysicsSourcesKey);
    const calvex::Ref<JsonValue::Values> targets = members.RequiredList(hairValue, path, kPhysicsTargetsKey);
    // Both lists are checked before either is walked, so a hair lacking its targets fails before
    // any source is added.
    if (members.Failed())
        return {};
    const std::string sourcesPath = FileMembers::PathOf(path, kPhysicsSourcesKey);
    for (int32_t i = 0; i < sources->Count(); ++i)
    {
        Link link;
        if (!ReadLink(members, sources->At(i), FileMembers::ItemOf(sourcesPath, i), link))
            return {};
        // The kind word is translated only once the link is complete, so an unknown word is not
        // logged for a link that is refused anyway.
        hair->AddSrcParam(SourceKind(link.kind), link.id, link.scale, link.weight);
    }
    const std::string targetsPath = FileMembers::PathOf(path, kPhysicsTargetsKey);
    for (int32_t i = 0; i < targets->Count(); ++i)
    {
        Link link;
        if (!ReadLink(members, targets->At(i), FileMembers::ItemOf(targetsPath, i), link))
            return {};
        hair->AddTargetParam(TargetKind(link.kind), link.id, link.scale, link.weight);
    }
    return hair;
}

// Returns null so that Load can log and leave in one statement.
calvex::Ref<ModelPhysics> NotLoaded(std::string_view fileName, const std::string& reason)
{
    PuppetLog::Error(kPhysicsNotLoadedTemplate, {TextOf(fileName), TextOf(reason)});
    return {};
}
} // namespace

void ModelPhysics::Reflect(calvex::ClassBuilder<ModelPhysics>& r)
{
    using calvex::FA::Public;
    using Bytes = calvex::Ref<calvex::Array<uint8_t>>;
    using Managed = calvex::Ref<ModelPhysics> (*)(const Bytes&, const calvex::Ref<calvex::String>&);
    r.Field("hairs", &ModelPhysics::hairs, Public);
    r.Field("startTimeMillis", &ModelPhysics::startTimeMillis, Public);
    r.Method(".ctor", &ModelPhysics::Ctor);
    r.Method("AddHair", &ModelPhysics::AddHair);
    r.Method("UpdateParam", &ModelPhysics::UpdateParam);
    r.Method("Load", static_cast<Managed>(&ModelPhysics::Load));
}

void ModelPhysics::Ctor()
{
    hairs = Hairs::New();
    // Simulation time counts from here, not from the first update.
    startTimeMillis = ModelClock::GetTimeMillis();
}

void ModelPhysics::AddHair(const calvex::Ref<PhysicsHair>& hair)
{
    hairs->Add(hair);
}

void ModelPhysics::UpdateParam(const calvex::Ref<PuppetModel>& model)
{
    // Read once before the loop, so every hair is stepped to the same moment: a start of 5000 and
    // a clock of 5016 give t = 16 for all of them.
    const int64_t t = ModelClock::GetTimeMillis() - startTimeMillis;
    for (int32_t i = 0; i < hairs->Count(); ++i)
        hairs->At(i)->Update(model, t);
}

// Turns the managed arguments into text for the overload below; a null file name becomes empty and
// affects only the error line.
calvex::Ref<ModelPhysics> ModelPhysics::Load(const calvex::Ref<calvex::Array<uint8_t>>& bytes,
                                             const calvex::Ref<calvex::String>& fileName)
{
    return Load(FileMembers::TextOf(bytes), fileName.IsNull() ? std::string() : fileName->ToUtf8());
}

calvex::Ref<ModelPhysics> ModelPhysics::Load(std::string_view utf8, std::string_view fileName)
{
    std::string refusal;
    const Value root = FileMembers::ParseRoot(utf8, refusal);
    // A text that cannot be parsed is reported with the parser's own refusal, since no FileMembers
    // object exists yet to hold a reason.
    if (root.IsNull())
        return NotLoaded(fileName, refusal);
    FileMembers members;
    const calvex::Ref<JsonValue::Values> list = members.RequiredList(root, "", kPhysicsHairsKey);
    if (members.Failed())
        return NotLoaded(fileName, members.Reason());
    calvex::Ref<ModelPhysics> physics = calvex::New<ModelPhysics>();
    for (int32_t i = 0; i < list->Count(); ++i)
    {
        const calvex::Ref<PhysicsHair> hair =
            ReadHair(members, list->At(i), FileMembers::ItemOf(kPhysicsHairsKey, i));
        // One bad hair refuses the whole file: the hairs already added go with the discarded
        // object, so a caller gets either every hair in the list or null.
        if (hair.IsNull())
            return NotLoaded(fileName, members.Reason());
        physics->AddHair(hair);
    }
    return physics;
}
} // namespace Puppet
