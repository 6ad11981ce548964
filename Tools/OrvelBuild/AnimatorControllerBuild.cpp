// [[animatorControllers]]: controllers written from their manifest tables, after the clips they play.
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimatorController.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoScriptCache.h"
#include "Tools/OrvelBuild/AnimatorControllerManifest.h"
#include "Tools/OrvelBuild/ControllerFormWriter.h"
#include "Tools/OrvelBuild/ManifestKeys.h"
#include "Tools/OrvelBuild/ObjectBuilder.h"

#include <algorithm>
#include <map>

namespace
{
std::string Indexed(const std::string& key, size_t index)
{
    return key + "[" + std::to_string(index) + "]";
}

// Every clip a motion names, depth first, each once in the order first named.
void CollectClips(const MotionSource& motion, std::vector<const MotionSource*>& clips)
{
    // A clip is a leaf, anything else a node whose children are walked in order. A tree naming
    // walk, run and walk again yields walk, run. A clip motion with an empty name adds nothing.
    if (motion.isClip)
    {
        if (!motion.clip.empty() &&
            std::none_of(clips.begin(), clips.end(),
                         [&](const MotionSource* other) { return other->clip == motion.clip; }))
            clips.push_back(&motion);
        return;
    }
    for (const MotionSource& child : motion.children)
        CollectClips(child, clips);
}
} // namespace

// Reads each controller's table in full, gathers the clips it names, compiles the form and then
// attaches the state behaviours. The clips must already be in m_Assets.
void ObjectBuilder::BuildAnimatorControllers(int32_t file)
{
    const toml::array& controllers = ArrayOf(m_Manifest, "animatorControllers", "");
    for (size_t i = 0; i < controllers.size(); ++i)
    {
        const std::string key = Indexed("animatorControllers", i);
        const toml::table& entry = TableOf(controllers[i], key);
        const ControllerSource source = ReadControllerSource(entry, key);
        ClaimAssetName(entry, source.name, key);

        // These pointers lead into source, which therefore has to stay alive and unchanged until
        // the loop below is done with them.
        std::vector<const MotionSource*> named;
        for (const StateMachineSource& machine : source.stateMachines)
            for (const StateSource& state : machine.states)
                for (const MotionSource& motion : state.motions)
                    CollectClips(motion, named);
        // clips and clipNames run in parallel: entry i of one is entry i of the other. The form is
        // written from the names while the controller receives the references, so both must be
        // filled in the same order.
        dynamic_array<PPtr<AnimationClip>> clips(kMemAnimation);
        std::vector<std::string> clipNames;
        for (const MotionSource* motion : named)
        {
            clips.push_back(
                PPtr<AnimationClip>(AnimatorClipNamed(*motion->clipAt, motion->clip, motion->clipKey)));
            clipNames.push_back(motion->clip);
        }

        auto* controller = static_cast<AnimatorController*>(
            Make(file, m_Files[file].nextLocalID++, AnimatorController::kClassID, nullptr, key, true));
        controller->SetName(source.name.c_str());
        // The reader checked every name and kind: a refusal here is the builder's own fault.
        if (!controller->SetControllerForm(WriteControllerForm(source, clipNames), std::move(clips)))
            FailAt(entry, key, "the controller does not compile into a valid constant");
        // Comes after the controller exists, so the behaviours take later local IDs in the same
        // file.
        BuildStateMachineBehaviours(file, source, *controller);
        m_Assets[source.name] = controller->GetInstanceID();
        m_Names.AddObjectAsset(source.name, controller->GetInstanceID(), "AnimatorController");
    }
}

// Goes from name to instance ID to loaded object, then checks the class, so a name that belongs to
// another kind of asset fails just like an unknown one.
int32_t ObjectBuilder::AnimatorClipNamed(const toml::node& at, const std::string& name,
                                         const std::string& key)
{
    const auto asset = m_Assets.find(name);
    Object* object = asset != m_Assets.end() ? m_References.LoadObject(asset->second) : nullptr;
    auto* clip = object != nullptr && object->GetClassID() == AnimationClip::kClassID
                     ? static_cast<AnimationClip*>(object)
                     : nullptr;
    if (clip == nullptr)
        FailAt(at, key, "no clip \"" + name + "\" under [[animationClips]]");
    // A legacy clip has had no muscle clip baked, as BakeAnimatorClip leaves its size at 0.
    if (clip->IsLegacy())
        FailAt(at, key, "clip \"" + name + "\" is legacy: an animator plays clips built with legacy = false");
    return clip->GetInstanceID();
}

// Stores all behaviours in one flat list, with a range for each state that has some. If the first
// state has two behaviours and the next has one, their ranges start at 0 and 2 with counts 2 and
// 1.
void ObjectBuilder::BuildStateMachineBehaviours(int32_t file, const ControllerSource& source,
                                                AnimatorController& controller)
{
    dynamic_array<PPtr<MonoBehaviour>> behaviours(kMemAnimation);
    dynamic_array<StateMachineBehaviourRange> ranges(kMemAnimation);
    for (size_t l = 0; l < source.layers.size(); ++l)
    {
        const LayerSource& layer = source.layers[l];
        if (layer.motionSet != 0)
            continue; // a synced layer's states and their behaviours are its source layer's
        const StateMachineSource& machine = source.stateMachines[layer.stateMachine];
        for (const StateSource& state : machine.states)
        {
            if (state.behaviours.empty())
                continue;
            // Recorded before the behaviours are added, because the list's present size is the
            // index of this state's first one.
            ranges.push_back(
                {state.fullPathID, int32_t(l), int32_t(behaviours.size()), int32_t(state.behaviours.size())});
            for (size_t b = 0; b < state.behaviours.size(); ++b)
                behaviours.push_back(PPtr<MonoBehaviour>(MakeStateMachineBehaviour(
                    file, state.behaviours[b], *state.behavioursAt->as_array()->get(b),
                    state.behavioursKey + "[" + std::to_string(b) + "]")));
        }
    }
    // Sorted with BehaviourRangeLess, by state ID and layer index. Only the ranges move; the
    // behaviours stay in place, so the start indices remain right.
    std::sort(ranges.begin(), ranges.end(),
              [](const StateMachineBehaviourRange& a, const StateMachineBehaviourRange& b)
              { return BehaviourRangeLess(a, b.m_StateID, b.m_LayerIndex); });
    controller.SetStateMachineBehaviours(std::move(behaviours), std::move(ranges));
}

// Makes one behaviour object in the file for a script name and answers its instance ID. at and key
// serve only to place errors.
int32_t ObjectBuilder::MakeStateMachineBehaviour(int32_t file, const std::string& script,
                                                 const toml::node& at, const std::string& key)
{
    const int32_t scriptID = ScriptFor(script);
    if (scriptID == 0)
        FailAt(at, key, "no script \"" + script + "\" under [[scripts]]");
    auto* behaviour = static_cast<MonoBehaviour*>(
        Make(file, m_Files[file].nextLocalID++, MonoBehaviour::kClassID, nullptr, key, true));
    // The script has to be set before the cache and the instance are asked for, as both are read
    // from the behaviour afterwards.
    behaviour->SetScript(PPtr<MonoScript>(scriptID));
    const MonoScriptCache* cache = behaviour->GetScriptCache();
    // The kind of script is tested only when an instance exists. Without one the behaviour is
    // still kept, and its file record gets script ID 0.
    if (behaviour->GetInstance() != nullptr && (cache == nullptr || !cache->isStateMachineBehaviour))
        FailAt(at, key, "script \"" + script + "\" is not a StateMachineBehaviour");
    // back() is the entry for the behaviour just made, so no other object may be added to this
    // file between Make and this line.
    m_Files[file].objects.back().scriptID = behaviour->GetInstance() != nullptr ? scriptID : 0;
    // Keeps what follows the last dot: "Game.Enemy.Patrol" gives "Patrol". With no dot, rfind
    // gives npos, adding 1 wraps it to 0 and the whole name is used.
    behaviour->SetName(script.substr(script.rfind('.') + 1).c_str());
    return behaviour->GetInstanceID();
}
