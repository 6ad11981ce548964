// libFuzzer target for the character's text files. The first byte picks the
// reader of the rest; every case gives results or caught errors, never a
// crash, an overrun or a value it should not hold:
// - 'j' (and any byte no case takes): JSON, then its text form and every
//   model-setting getter below its counts;
// - 'e': an expression, then its apply on a fixed model at three weights;
//   every parameter stays inside its range;
// - 'm': a motion, then three updates of a motion queue playing it on the
//   fixed model at fixed clocks; every parameter stays inside its range, and
//   by the last clock, far past any motion's frames, the queue is empty;
// - 'p' and 'o': physics and pose, loaded, then ten updates 16 ms apart on a
//   fresh model of arms and a sleeve; every parameter stays inside its range
//   and every part opacity finite.
// Seeds charactertexts-*: the sample's files and the readers' edge cases.
#include "Platform/Calvex/Calvex.h"
#include "Runtime/Scripting/Bindings/IncludedInternalCalls.h"
#include "Scripts/CharacterModel/CharacterModelAssembly.h"
#include "Scripts/CharacterModel/CharacterTexts.h"
#include "Scripts/CharacterModel/Framework/ExpressionMotion.h"
#include "Scripts/CharacterModel/Framework/JsonModelSetting.h"
#include "Scripts/CharacterModel/Framework/ModelPhysics.h"
#include "Scripts/CharacterModel/Framework/ModelPose.h"
#include "Scripts/CharacterModel/Runtime/ByteReader.h"
#include "Scripts/CharacterModel/Runtime/JsonParser.h"
#include "Scripts/CharacterModel/Runtime/KeyframeMotion.h"
#include "Scripts/CharacterModel/Runtime/ModelClock.h"
#include "Scripts/CharacterModel/Runtime/MotionQueue.h"
#include "Scripts/CharacterModel/Runtime/PuppetModel.h"
#include "Scripts/CharacterModel/Runtime/PuppetState.h"
#include "Scripts/EngineAPI/EngineAPI.h"
#include "Scripts/WidgetKit/Core/KitTexts.h"
#include "Scripts/WidgetKit/Core/WidgetKitAssembly.h"
#include "Tests/Fuzz/FuzzEngineStart.h"
#include "Tools/CharacterModelWriter/RecordEncoder.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace
{
// Runs a reader; a raise is an outcome like any other.
void Caught(const std::function<void()>& call)
{
    try
    {
        calvex::InvocationScope invocation;
        call();
    }
    catch (const calvex::ManagedThrow&)
    {
    }
}

calvex::Ref<calvex::Array<uint8_t>> BytesOf(std::string_view text)
{
    calvex::Ref<calvex::Array<uint8_t>> bytes =
        calvex::Array<uint8_t>::New(static_cast<int64_t>(text.size()));
    if (!text.empty())
        std::memcpy(bytes->Elements(), text.data(), text.size());
    return bytes;
}

// A model of one triangle whose parameters the cases' texts name: "unit" on
// [0, 1], "ten" on [0, 10], "wide" on [-1000, 1000]; made once.
calvex::Ref<Puppet::PuppetModel>& FixedModel()
{
    static calvex::Ref<Puppet::PuppetModel> model;
    if (!model.IsNull())
        return model;
    PuppetWriter::PuppetData data;
    data.parameters = {
        {"unit", 0.0f, 1.0f, 0.0f}, {"ten", 0.0f, 10.0f, 0.0f}, {"wide", -1000.0f, 1000.0f, 0.0f}};
    PuppetWriter::MeshDrawable mesh;
    mesh.id = "a";
    mesh.target = "Canvas";
    mesh.orders = {0};
    mesh.opacities = {1.0f};
    mesh.pointCount = 3;
    mesh.triangleCount = 1;
    mesh.indices = {0, 1, 2};
    mesh.points = {{0, 0, 1, 0, 0, 1}};
    mesh.uvs = {0, 0, 1, 0, 0, 1};
    PuppetWriter::PuppetPart part;
    part.id = "part";
    part.drawables = {mesh};
    data.parts = {part};
    const std::vector<uint8_t> file = PuppetWriter::EncodeModel(data);
    model = calvex::New<Puppet::PuppetModel>();
    calvex::InvocationScope invocation;
    Puppet::PuppetModel::Load(model, Puppet::ByteReader::New(BytesOf(std::string_view(
                                         reinterpret_cast<const char*>(file.data()), file.size()))));
    if (model->data.IsNull())
        __builtin_trap();
    return model;
}

void CheckParametersInRange(Puppet::PuppetModel& model)
{
    Puppet::PuppetState& state = *model.state;
    for (int32_t p = 0; p < state.paramCount; ++p)
    {
        const float value = state.GetParamFloat(p);
        // NaN fails both tests too.
        if (!(value >= state.GetParamMin(p) && value <= state.GetParamMax(p)))
            __builtin_trap();
    }
}

// Every getter below its counts; for each motion group also the entries' members.
void ReadSetting(Puppet::JsonModelSetting& setting)
{
    setting.GetModelName();
    setting.GetModelFile();
    setting.GetPhysicsFile();
    setting.GetPoseFile();
    for (int32_t i = 0; i < setting.GetTextureNum(); ++i)
        setting.GetTextureFile(i);
    setting.GetTextureFiles();
    for (int32_t i = 0; i < setting.GetHitAreasNum(); ++i)
        Caught([&] { setting.GetHitAreaID(i), setting.GetHitAreaName(i); });
    for (int32_t i = 0; i < setting.GetExpressionNum(); ++i)
        Caught([&] { setting.GetExpressionName(i), setting.GetExpressionFile(i); });
    Caught([&] { setting.GetExpressionNames(), setting.GetExpressionFiles(); });
    const calvex::Ref<Puppet::IModelSetting::Texts> groups = setting.GetMotionGroupNames();
    for (uint32_t g = 0; !groups.IsNull() && g < groups->Length(); ++g)
        for (int32_t i = 0; i < setting.GetMotionNum((*groups)[g]); ++i)
        {
            setting.GetMotionFile((*groups)[g], i);
            setting.GetMotionSound((*groups)[g], i);
            setting.GetMotionFadeIn((*groups)[g], i);
            setting.GetMotionFadeOut((*groups)[g], i);
        }
    setting.GetLayout(Puppet::OrderedMap::New());
    for (int32_t i = 0; i < setting.GetInitParamNum(); ++i)
        Caught([&] { setting.GetInitParamID(i), setting.GetInitParamValue(i); });
    for (int32_t i = 0; i < setting.GetInitPartsVisibleNum(); ++i)
        Caught([&] { setting.GetInitPartsVisibleID(i), setting.GetInitPartsVisibleValue(i); });
}

void FuzzJson(std::string_view text)
{
    calvex::Ref<calvex::String> decoded = calvex::NewString(text);
    Caught([&] { Puppet::JsonParser::Parse(decoded->View())->ToText(); });
    Caught(
        [&]
        {
            calvex::Ref<Puppet::JsonModelSetting> setting = Puppet::JsonModelSetting::New(decoded->View());
            ReadSetting(*setting);
        });
}

void FuzzExpression(std::string_view text)
{
    calvex::Ref<Puppet::PuppetModel>& model = FixedModel();
    Caught(
        [&]
        {
            calvex::Ref<Puppet::ExpressionMotion> expression = Puppet::ExpressionMotion::Load(BytesOf(text));
            for (float weight : {0.0f, 0.5f, 1.0f})
                expression->UpdateParamExe(model, 0, weight, {});
        });
    Caught([&] { Puppet::ExpressionMotion::LoadAll(BytesOf(text)); });
    CheckParametersInRange(*model);
    for (int32_t p = 0; p < model->state->paramCount; ++p)
        model->state->SetParamFloat(p, 0.0f);
}

// Motions. Lines of unknown names add parameters to the fixed model, so its
// table starts again once it has grown.
void FuzzMotion(std::string_view text)
{
    calvex::Ref<Puppet::PuppetModel>& model = FixedModel();
    const int64_t savedClock = Puppet::ModelClock::GetOverride();
    calvex::Ref<Puppet::MotionQueue> queue = calvex::New<Puppet::MotionQueue>();
    Caught(
        [&]
        {
            queue->StartMotion(Puppet::KeyframeMotion::Load(BytesOf(text)), false);
            for (int64_t clock : {0LL, 40LL, 1000000000LL})
            {
                Puppet::ModelClock::SetOverride(clock);
                queue->UpdateParam(model);
            }
        });
    Puppet::ModelClock::SetOverride(savedClock);
    if (!queue->IsFinished())
        __builtin_trap();
    CheckParametersInRange(*model);
    if (model->state->paramCount > 256)
        Caught([&] { model->state->Init(); });
    for (int32_t p = 0; p < model->state->paramCount; ++p)
        model->state->SetParamFloat(p, 0.0f);
}

// Physics and pose (frame-physics). A fresh model for every input, so the
// visibility parameters a pose adds do not pile up: parts ArmA, ArmB and
// Sleeve, parameter "unit" on [0, 1] and "wide" on [-1000, 1000].
calvex::Ref<Puppet::PuppetModel> FreshArmsModel()
{
    static std::vector<uint8_t> file;
    if (file.empty())
    {
        PuppetWriter::PuppetData data;
        data.parameters = {{"unit", 0.0f, 1.0f, 0.0f}, {"wide", -1000.0f, 1000.0f, 0.0f}};
        for (const char* id : {"ArmA", "ArmB", "Sleeve"})
        {
            PuppetWriter::PuppetPart part;
            part.id = id;
            data.parts.push_back(part);
        }
        file = PuppetWriter::EncodeModel(data);
    }
    calvex::Ref<Puppet::PuppetModel> model = calvex::New<Puppet::PuppetModel>();
    calvex::InvocationScope invocation;
    Puppet::PuppetModel::Load(model, Puppet::ByteReader::New(BytesOf(std::string_view(
                                         reinterpret_cast<const char*>(file.data()), file.size()))));
    if (model->data.IsNull())
        __builtin_trap();
    return model;
}

void CheckOpacitiesFinite(Puppet::PuppetModel& model)
{
    for (int32_t p = 0; p < model.state->partStates->Count(); ++p)
        if (!std::isfinite(model.GetPartOpacity(p)))
            __builtin_trap();
}

// Ten frames on the model clock from the load; update is the file's per-frame step.
void TenFrames(const std::function<void(const calvex::Ref<Puppet::PuppetModel>&)>& load)
{
    const calvex::Ref<Puppet::PuppetModel> model = FreshArmsModel();
    Puppet::ModelClock::SetOverride(0);
    Caught([&] { load(model); });
    Puppet::ModelClock::SetOverride(Puppet::ModelClock::kNoOverride);
    CheckParametersInRange(*model);
    CheckOpacitiesFinite(*model);
}

void FuzzPhysics(std::string_view text)
{
    TenFrames(
        [&](const calvex::Ref<Puppet::PuppetModel>& model)
        {
            const calvex::Ref<Puppet::ModelPhysics> physics = Puppet::ModelPhysics::Load(text, "fuzz");
            for (int64_t frame = 1; !physics.IsNull() && frame <= 10; ++frame)
            {
                Puppet::ModelClock::SetOverride(frame * 16);
                model->SetParamFloat(0, static_cast<float>(frame % 3) * 0.5f);
                physics->UpdateParam(model);
            }
        });
}

void FuzzPose(std::string_view text)
{
    TenFrames(
        [&](const calvex::Ref<Puppet::PuppetModel>& model)
        {
            const calvex::Ref<Puppet::ModelPose> pose = Puppet::ModelPose::Load(text, "fuzz");
            for (int64_t frame = 1; !pose.IsNull() && frame <= 10; ++frame)
            {
                Puppet::ModelClock::SetOverride(frame * 16);
                if (frame == 4)
                    model->SetParamFloat(
                        calvex::NewString(std::string(Puppet::kPoseVisibilityPrefix) + "ArmA"), 0.0f);
                pose->UpdateParam(model);
            }
        });
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    StartQuietFuzzingWithEngineClasses();
    calvex::StartRuntime(calvex::RuntimeOptions{"CALVEX Root Domain", "v2.0.50727", "", ""});
    RegisterIncludedInternalCalls();
    calvex::LoadAssembly(GetEngineAPIAssemblyEntry());
    calvex::LoadAssembly(WidgetKit::GetWidgetKitAssemblyEntry());
    calvex::LoadAssembly(Puppet::GetCharacterModelAssemblyEntry());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
    switch (data[0])
    {
    // JSON and the model setting, expressions (motion-json).
    case 'e':
        FuzzExpression(text);
        break;
    // Motions.
    case 'm':
        FuzzMotion(text);
        break;
    // Physics and pose (frame-physics).
    case 'p':
        FuzzPhysics(text);
        break;
    case 'o':
        FuzzPose(text);
        break;
    case 'j':
    default:
        FuzzJson(text);
        break;
    }
    calvex::ScriptingFrameSafePoint();
    return 0;
}
