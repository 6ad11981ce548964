// The legacy Animation component sampling 100 transforms with 10 curve
// values each (position, rotation and scale records) under 1, 4 and 33
// enabled states, against a bare loop of EvaluateClamp over the same curves
// writing the same values; one state of 10,000 float curves on the fields of
// 1,000 script components against the bare loop writing those fields; a
// rebind of 1,000 curve paths against resolving the same paths with
// FindRelativePath in a plain loop; 10,000 looping states of four events each
// advanced by UpdateTime against a plain loop adding speed x step and wrapping
// with std::fmod; and one event fired on an object of three script components
// against invoking the same method directly.
#include "Benchmarks/Support/BenchmarkEngineClasses.h"
#include "Benchmarks/Support/BenchmarkScripting.h"
#include "Platform/Calvex/Calvex.h"
#include "Runtime/Animation/Animation.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimationEventFiring.h"
#include "Runtime/Animation/AnimationState.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/BaseClasses/MessageDispatchTable.h"
#include "Runtime/BaseClasses/ObjectRegistry.h"
#include "Runtime/Core/Callbacks/InitializeAndCleanup.h"
#include "Runtime/GameCode/DelayedCallManager.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/ScriptingInvocation.h"
#include "Runtime/Mono/ScriptingMethods.h"
#include "Runtime/Scene/GameObjectUtility.h"
#include "Runtime/Scene/HierarchyPaths.h"
#include "Runtime/Scene/Transform.h"
#include "Runtime/Startup/IncludedClasses.h"
#include "Scripts/EngineAPI/EngineAPI.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace
{
constexpr int32_t kSampledTransforms = 100;
constexpr int32_t kRebindPaths = 1000;
constexpr int32_t kScriptObjects = 1000;
constexpr int32_t kFieldsPerScript = 10;

void SetUpRegistry()
{
    static const bool done = []
    {
        StartEngineClasses();
        return true;
    }();
    (void)done;
}

std::string BoneName(int32_t index)
{
    return "Bone" + std::to_string(index);
}

// A legacy clip moving, turning and scaling each of bones 0 .. count - 1 below the root; variant shifts the
// values so the states differ.
AnimationClip* MakeBoneClip(const std::string& name, int32_t count, float variant)
{
    auto* clip = static_cast<AnimationClip*>(
        Object::Produce(AnimationClip::kClassID, 0, kMemBaseObject, kCreationModeNormal));
    clip->SetName(name.c_str());
    clip->m_Legacy = true;
    const float s = std::sin(0.5f + variant * 0.1f);
    const float c = std::cos(0.5f + variant * 0.1f);
    for (int32_t b = 0; b < count; ++b)
    {
        const String path(BoneName(b).c_str());
        ClipVector3Curve position;
        position.path = path;
        position.curve.GetKeys().push_back(KeyframeTpl<Vector3f>(0.0f, Vector3f(float(b), variant, 0.0f)));
        position.curve.GetKeys().push_back(
            KeyframeTpl<Vector3f>(1.0f, Vector3f(float(b), variant + 1.0f, 2.0f)));
        clip->m_PositionCurves.push_back(position);
        ClipRotationCurve rotation;
        rotation.path = path;
        rotation.curve.GetKeys().push_back(
            KeyframeTpl<Quaternionf>(0.0f, Quaternionf(0.0f, 0.0f, 0.0f, 1.0f)));
        rotation.curve.GetKeys().push_back(KeyframeTpl<Quaternionf>(1.0f, Quaternionf(0.0f, s, 0.0f, c)));
        clip->m_RotationCurves.push_back(rotation);
        ClipVector3Curve scale;
        scale.path = path;
        scale.curve.GetKeys().push_back(KeyframeTpl<Vector3f>(0.0f, Vector3f(1.0f, 1.0f, 1.0f)));
        scale.curve.GetKeys().push_back(KeyframeTpl<Vector3f>(1.0f, Vector3f(1.0f + variant, 2.0f, 1.0f)));
        clip->m_ScaleCurves.push_back(scale);
    }
    clip->MarkModified(false);
    return clip;
}

// A root with bones 0 .. bones - 1 as children and an Animation component playing the clips, every state
// enabled at weight 1.
struct Rig
{
    Orvel::GameObject* root = nullptr;
    Animation* animation = nullptr;
    std::vector<AnimationClip*> clips;
    // Held here, so the timed loops make no lookups.
    std::vector<AnimationState*> states;

    Rig(int32_t bones, int32_t stateCount)
    {
        SetUpRegistry();
        root = CreateGameObject("Rig", {"Transform", "Animation"});
        for (int32_t b = 0; b < bones; ++b)
        {
            Orvel::GameObject* bone = CreateGameObject(BoneName(b).c_str(), {"Transform"});
            bone->GetTransform()->SetParentWithFlags(root->GetTransform(), 0);
        }
        animation = static_cast<Animation*>(root->FindComponentOfClass(Animation::kClassID));
        for (int32_t i = 0; i < stateCount; ++i)
        {
            clips.push_back(MakeBoneClip("Clip" + std::to_string(i), bones, float(i)));
            animation->m_Animations.push_back(PPtr<AnimationClip>(clips.back()->GetInstanceID()));
        }
        for (size_t i = 0; i < animation->GetStateCount(); ++i)
            states.push_back(animation->GetStateAt(i));
        for (AnimationState* state : states)
        {
            state->SetEnabled(true);
            state->SetWeight(1.0f, false);
        }
        animation->Sample(); // the first sample binds
    }
};

Rig& SharedRig(int32_t bones, int32_t states)
{
    static std::map<std::pair<int32_t, int32_t>, std::unique_ptr<Rig>> rigs;
    std::unique_ptr<Rig>& rig = rigs[{bones, states}];
    if (!rig)
        rig = std::make_unique<Rig>(bones, states);
    return *rig;
}

// A script component of ten float fields, the curves' targets.
class Dials : public OrvelEngine::MonoBehaviour
{
    CALVEX_CLASS(Dials, OrvelEngine::MonoBehaviour)
    {
        r.Field("d0", &Dials::d0, calvex::FA::Public), r.Field("d1", &Dials::d1, calvex::FA::Public);
        r.Field("d2", &Dials::d2, calvex::FA::Public), r.Field("d3", &Dials::d3, calvex::FA::Public);
        r.Field("d4", &Dials::d4, calvex::FA::Public), r.Field("d5", &Dials::d5, calvex::FA::Public);
        r.Field("d6", &Dials::d6, calvex::FA::Public), r.Field("d7", &Dials::d7, calvex::FA::Public);
        r.Field("d8", &Dials::d8, calvex::FA::Public), r.Field("d9", &Dials::d9, calvex::FA::Public);
    }

public:
    float d0, d1, d2, d3, d4, d5, d6, d7, d8, d9;
    float* Field(int32_t k) { return &d0 + k; }
};

// A script component with an event function.
class Stepper : public OrvelEngine::MonoBehaviour
{
    CALVEX_CLASS(Stepper, OrvelEngine::MonoBehaviour) { r.Method("OnStep", &Stepper::OnStep); }

public:
    void OnStep(int32_t value) { steps += value; }
    int32_t steps;
};

void RegisterDialsAssembly(calvex::AssemblyBuilder& a)
{
    a.Class<Dials>("", "Dials");
    a.Class<Stepper>("", "Stepper");
}

// The scripting runtime with the engine API and the Dials assembly, and the managers script components
// need.
MonoScript* StartScripting()
{
    static MonoScript* script = []
    {
        static const calvex::AssemblyEntry dials{"DialsBench.dll", &RegisterDialsAssembly};
        StartScriptingForBenchmarks(&dials);
        return MakeBenchmarkScript("Dials", "DialsBench.dll");
    }();
    return script;
}

// A root with 1,000 children of one Dials component each and one state of a clip with a float curve on
// each of their fields.
struct ScriptRig
{
    Orvel::GameObject* root = nullptr;
    Animation* animation = nullptr;
    AnimationClip* clip = nullptr;
    AnimationState* state = nullptr;
    std::vector<float*> fields; // in the clip's curve order

    ScriptRig()
    {
        MonoScript* script = StartScripting();
        root = CreateGameObject("Panel", {"Transform", "Animation"});
        animation = static_cast<Animation*>(root->FindComponentOfClass(Animation::kClassID));
        clip = static_cast<AnimationClip*>(
            Object::Produce(AnimationClip::kClassID, 0, kMemBaseObject, kCreationModeNormal));
        clip->SetName("Dials");
        clip->m_Legacy = true;
        for (int32_t o = 0; o < kScriptObjects; ++o)
        {
            const std::string name = "Dial" + std::to_string(o);
            Orvel::GameObject* child = CreateGameObject(name.c_str(), {"Transform"});
            child->GetTransform()->SetParentWithFlags(root->GetTransform(), 0);
            std::string error;
            auto* behaviour =
                static_cast<MonoBehaviour*>(AddComponent(*child, MonoBehaviour::kClassID, error));
            behaviour->SetScript(PPtr<MonoScript>(script->GetInstanceID()));
            auto* dials = static_cast<Dials*>(behaviour->GetInstance());
            for (int32_t k = 0; k < kFieldsPerScript; ++k)
            {
                ClipFloatCurve record;
                record.path = String(name.c_str());
                record.classID = MonoBehaviour::kClassID;
                record.attribute = String(("d" + std::to_string(k)).c_str());
                record.script = PPtr<MonoScript>(script->GetInstanceID());
                record.curve.GetKeys().push_back(Keyframe(0.0f, float(k)));
                record.curve.GetKeys().push_back(Keyframe(1.0f, float(k + o)));
                clip->m_FloatCurves.push_back(record);
                fields.push_back(dials->Field(k));
            }
        }
        clip->MarkModified(false);
        animation->m_Animations.push_back(PPtr<AnimationClip>(clip->GetInstanceID()));
        state = animation->GetStateAt(0);
        state->SetEnabled(true);
        state->SetWeight(1.0f, false);
        animation->Sample(); // the first sample binds
    }
};

ScriptRig& SharedScriptRig()
{
    static ScriptRig rig;
    return rig;
}

// Times wander over the clip, so neither side evaluates one cached segment only.
float NextTime(float time)
{
    time += 0.0137f;
    return time > 1.0f ? time - 1.0f : time;
}

void LegacySample(benchmark::State& state)
{
    Rig& rig = SharedRig(kSampledTransforms, int32_t(state.range(0)));
    float time = 0.0f;
    for (auto _ : state)
    {
        time = NextTime(time);
        for (AnimationState* animationState : rig.states)
            animationState->SetTime(time);
        rig.animation->Sample();
        benchmark::DoNotOptimize(rig.root->GetTransform()->GetChild(0).GetLocalPosition());
    }
    state.counters["curves"] = double(kSampledTransforms * 3 * state.range(0));
}

// The same clips' curves evaluated one after another into plain arrays of the transforms' values.
void BareEvaluateClamp(benchmark::State& state)
{
    Rig& rig = SharedRig(kSampledTransforms, int32_t(state.range(0)));
    std::vector<Vector3f> positions(kSampledTransforms), scales(kSampledTransforms);
    std::vector<Quaternionf> rotations(kSampledTransforms);
    float time = 0.0f;
    for (auto _ : state)
    {
        time = NextTime(time);
        for (AnimationClip* clip : rig.clips)
            for (int32_t b = 0; b < kSampledTransforms; ++b)
            {
                positions[size_t(b)] = clip->m_PositionCurves[size_t(b)].curve.EvaluateClamp(time);
                rotations[size_t(b)] = clip->m_RotationCurves[size_t(b)].curve.EvaluateClamp(time);
                scales[size_t(b)] = clip->m_ScaleCurves[size_t(b)].curve.EvaluateClamp(time);
            }
        benchmark::DoNotOptimize(positions.data());
        benchmark::DoNotOptimize(rotations.data());
        benchmark::DoNotOptimize(scales.data());
        benchmark::ClobberMemory();
    }
    state.counters["curves"] = double(kSampledTransforms * 3 * state.range(0));
}

void LegacySampleScriptFields(benchmark::State& state)
{
    ScriptRig& rig = SharedScriptRig();
    float time = 0.0f;
    for (auto _ : state)
    {
        time = NextTime(time);
        rig.state->SetTime(time);
        rig.animation->Sample();
        benchmark::DoNotOptimize(*rig.fields[0]);
    }
    state.counters["curves"] = double(rig.fields.size());
}

// The same curves evaluated one after another into the same fields.
void BareEvaluateClampScriptFields(benchmark::State& state)
{
    ScriptRig& rig = SharedScriptRig();
    float time = 0.0f;
    for (auto _ : state)
    {
        time = NextTime(time);
        for (size_t c = 0; c < rig.fields.size(); ++c)
            *rig.fields[c] = rig.clip->m_FloatCurves[c].curve.EvaluateClamp(time);
        benchmark::ClobberMemory();
    }
    state.counters["curves"] = double(rig.fields.size());
}

// One rig of 1,000 bones and a clip with one position curve each.
struct RebindRig
{
    Rig rig{kRebindPaths, 0};
    AnimationClip* clip = nullptr;
    std::vector<std::string> paths;
    RebindRig()
    {
        clip = static_cast<AnimationClip*>(
            Object::Produce(AnimationClip::kClassID, 0, kMemBaseObject, kCreationModeNormal));
        clip->SetName("Paths");
        clip->m_Legacy = true;
        for (int32_t b = 0; b < kRebindPaths; ++b)
        {
            paths.push_back(BoneName(b));
            ClipVector3Curve position;
            position.path = String(paths.back().c_str());
            position.curve.GetKeys().push_back(KeyframeTpl<Vector3f>(0.0f, Vector3f(0.0f, 0.0f, 0.0f)));
            clip->m_PositionCurves.push_back(position);
        }
        clip->MarkModified(false);
        rig.animation->m_Animations.push_back(PPtr<AnimationClip>(clip->GetInstanceID()));
        rig.animation->GetStateAt(0)->SetEnabled(true);
        rig.animation->GetStateAt(0)->SetWeight(1.0f, false);
    }
};

RebindRig& SharedRebindRig()
{
    static RebindRig rig;
    return rig;
}

void LegacyRebind(benchmark::State& state)
{
    RebindRig& rebind = SharedRebindRig();
    for (auto _ : state)
    {
        rebind.rig.animation->RebindCurves();
        benchmark::DoNotOptimize(rebind.rig.animation->GetBoundCurves().data());
    }
    state.counters["curves"] = double(kRebindPaths);
}

void PlainFindRelativePath(benchmark::State& state)
{
    RebindRig& rebind = SharedRebindRig();
    Transform& root = *rebind.rig.root->GetTransform();
    for (auto _ : state)
        for (const std::string& path : rebind.paths)
            benchmark::DoNotOptimize(FindRelativePath(root, path.c_str(), false));
    state.counters["curves"] = double(kRebindPaths);
}
} // namespace

constexpr int32_t kEventStates = 10000;

// One clip of a second with four events, and 10,000 looping states of it at speeds a little apart; their
// events go to a component of an object without scripts, so the walk and the look-up are measured.
struct EventStates
{
    AnimationClip* clip = nullptr;
    Orvel::GameObject* target = nullptr;
    std::vector<std::unique_ptr<AnimationState>> states;
    EventStates()
    {
        SetUpRegistry();
        clip = static_cast<AnimationClip*>(
            Object::Produce(AnimationClip::kClassID, 0, kMemBaseObject, kCreationModeNormal));
        clip->m_Legacy = true;
        ClipFloatCurve record;
        record.curve.GetKeys().push_back(Keyframe(0.0f, 0.0f));
        record.curve.GetKeys().push_back(Keyframe(1.0f, 1.0f));
        clip->m_FloatCurves.push_back(record);
        for (float time : {0.1f, 0.35f, 0.6f, 0.85f})
        {
            AnimationEvent event;
            event.time = time;
            event.functionName = String("OnStep");
            clip->m_Events.push_back(event);
        }
        clip->MarkModified(false);
        target = CreateGameObject("Target", {"Transform"});
        for (int32_t i = 0; i < kEventStates; ++i)
        {
            states.push_back(std::make_unique<AnimationState>());
            states.back()->Init(String("Loop"), clip, kWrapLoop, false, 0.0);
            states.back()->SetSpeed(1.0f + float(i % 7) * 0.01f);
        }
    }
};

void LegacyUpdateTimeWithEvents(benchmark::State& state)
{
    static EventStates world;
    Orvel::Component* target = world.target->GetTransform();
    double clock = 0.0;
    for (auto _ : state)
    {
        clock += 1.0 / 30.0;
        for (const std::unique_ptr<AnimationState>& animationState : world.states)
            animationState->UpdateTime(clock, target);
        benchmark::DoNotOptimize(world.states[0]->GetWrappedTime());
    }
    state.counters["states"] = double(kEventStates);
}

// The same times advanced and wrapped in a plain loop.
void PlainTimeLoop(benchmark::State& state)
{
    std::vector<double> times(kEventStates, 0.0);
    std::vector<float> wrapped(kEventStates, 0.0f), speeds(kEventStates);
    for (int32_t i = 0; i < kEventStates; ++i)
        speeds[size_t(i)] = 1.0f + float(i % 7) * 0.01f;
    for (auto _ : state)
    {
        for (size_t i = 0; i < times.size(); ++i)
        {
            times[i] += speeds[i] * (1.0 / 30.0);
            wrapped[i] = float(std::fmod(times[i], 1.0));
        }
        benchmark::DoNotOptimize(wrapped.data());
        benchmark::ClobberMemory();
    }
    state.counters["states"] = double(kEventStates);
}

// An object with three Stepper components.
struct EventTarget
{
    Orvel::GameObject* object = nullptr;
    std::vector<MonoBehaviour*> scripts;
    AnimationEvent event;
    EventTarget()
    {
        StartScripting();
        MonoScript* script = MakeBenchmarkScript("Stepper", "DialsBench.dll");
        object = CreateGameObject("Stepped", {"Transform"});
        for (int i = 0; i < 3; ++i)
        {
            std::string error;
            auto* behaviour =
                static_cast<MonoBehaviour*>(AddComponent(*object, MonoBehaviour::kClassID, error));
            behaviour->SetScript(PPtr<MonoScript>(script->GetInstanceID()));
            scripts.push_back(behaviour);
        }
        event.functionName = String("OnStep");
        event.intParameter = 1;
    }
};

EventTarget& SharedEventTarget()
{
    static EventTarget target;
    return target;
}

void FireOneEventOnThreeScripts(benchmark::State& state)
{
    EventTarget& target = SharedEventTarget();
    for (auto _ : state)
        benchmark::DoNotOptimize(FireAnimationEvent(target.event, *target.scripts[0], nullptr));
}

// The same method invoked on the same three instances, found once.
void InvokeTheMethodDirectly(benchmark::State& state)
{
    EventTarget& target = SharedEventTarget();
    ScriptingMethodPtr method = GetScriptingMethodByName(target.scripts[0]->GetClass(), "OnStep", 1);
    for (auto _ : state)
        for (MonoBehaviour* behaviour : target.scripts)
        {
            ScriptingInvocation invocation(method);
            invocation.target = behaviour->GetInstance();
            invocation.arguments.AddInt(1);
            benchmark::DoNotOptimize(invocation.InvokeLogged());
        }
}

BENCHMARK(LegacySample)->Arg(1)->Arg(4)->Arg(33);
BENCHMARK(BareEvaluateClamp)->Arg(1)->Arg(4)->Arg(33);
BENCHMARK(LegacySampleScriptFields);
BENCHMARK(BareEvaluateClampScriptFields);
BENCHMARK(LegacyRebind);
BENCHMARK(PlainFindRelativePath);
BENCHMARK(LegacyUpdateTimeWithEvents);
BENCHMARK(PlainTimeLoop);
BENCHMARK(FireOneEventOnThreeScripts);
BENCHMARK(InvokeTheMethodDirectly);
