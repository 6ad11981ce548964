/*
 * Gives scripts control of an animator by passing each call to the engine through a named slot.
 * Triggers travel as strings and are resolved on the engine's side, while states are played by
 * hash, so the overload of Play that takes a name hashes it first and joins the other one. Nothing
 * is checked or stored here; null names and layer indices go through as given.
 */
#include "Scripts/EngineAPI/Animation/Animator.h"

#include "Scripts/EngineAPI/Core/InternalCallSlot.h"

using calvex::MObject;
using calvex::Ref;
using calvex::String;
using calvex::MA::Public;
using calvex::MA::Static;

namespace OrvelEngine
{
namespace
{
// The only slot here without an object argument, matching the static method it serves: a name's
// hash does not depend on any animator.
InternalCall<int32_t(String*)> s_StringToHash{"OrvelEngine.Animator::StringToHash(System.String)"};
InternalCall<void(MObject*, String*)> s_SetTrigger{"OrvelEngine.Animator::SetTriggerString(System.String)"};
InternalCall<void(MObject*, String*)> s_ResetTrigger{
    "OrvelEngine.Animator::ResetTriggerString(System.String)"};
// The engine returns the whole record by value, so this type's layout must be the one the native
// side fills.
InternalCall<ManagedAnimatorStateInfo(MObject*, int32_t)> s_GetCurrentStateInfo{
    "OrvelEngine.Animator::GetCurrentAnimatorStateInfo(System.Int32)"};
InternalCall<void(MObject*, int32_t, int32_t, float)> s_Play{
    "OrvelEngine.Animator::Play(System.Int32,System.Int32,System.Single)"};
InternalCall<MObject*(MObject*)> s_GetController{"OrvelEngine.Animator::get_runtimeAnimatorController()"};
InternalCall<void(MObject*, float)> s_Update{"OrvelEngine.Animator::Update(System.Single)"};
} // namespace

void RuntimeAnimatorController::Reflect(calvex::ClassBuilder<RuntimeAnimatorController>&)
{
}

void Animator::Reflect(calvex::ClassBuilder<Animator>& r)
{
    using Self = Animator;
    r.Method(".ctor", &Self::Ctor);
    r.Method("StringToHash", &Self::StringToHash, Public | Static);
    r.Method("SetTrigger", &Self::SetTrigger, Public);
    r.Method("ResetTrigger", &Self::ResetTrigger, Public);
    r.Method("GetCurrentAnimatorStateInfo", &Self::GetCurrentAnimatorStateInfo, Public);
    // Play is overloaded, so its address is ambiguous until a cast names the parameter list. Both
    // overloads register under one name and are told apart by their first parameter.
    r.Method("Play", static_cast<void (Self::*)(int32_t, int32_t, float)>(&Self::Play), Public);
    r.Method("Play", static_cast<void (Self::*)(Ref<String>, int32_t, float)>(&Self::Play), Public);
    r.Property("runtimeAnimatorController", &Self::get_runtimeAnimatorController);
    r.Method("Update", &Self::Update, Public);
}

int32_t Animator::StringToHash(Ref<String> name)
{
    return s_StringToHash(name.Get());
}

void Animator::SetTrigger(Ref<String> name)
{
    s_SetTrigger(this, name.Get());
}

void Animator::ResetTrigger(Ref<String> name)
{
    s_ResetTrigger(this, name.Get());
}

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int32_t layerIndex)
{
    AnimatorStateInfo info;
    // The slot yields the native base record. It is assigned into the base part of the script
    // type, which adds no data of its own, so no field is left unset.
    static_cast<ManagedAnimatorStateInfo&>(info) = s_GetCurrentStateInfo(this, layerIndex);
    return info;
}

void Animator::Play(int32_t stateNameHash, int32_t layer, float normalizedTime)
{
    s_Play(this, stateNameHash, layer, normalizedTime);
}

void Animator::Play(Ref<String> stateName, int32_t layer, float normalizedTime)
{
    // The hash is an int32_t, so overload resolution picks the version above and this does not
    // recurse. A null name becomes hash 0 and is passed on like any other.
    Play(StringToHash(stateName), layer, normalizedTime);
}

Ref<RuntimeAnimatorController> Animator::get_runtimeAnimatorController()
{
    return Ref<RuntimeAnimatorController>(static_cast<RuntimeAnimatorController*>(s_GetController(this)));
}

void Animator::Update(float deltaTime)
{
    s_Update(this, deltaTime);
}
} // namespace OrvelEngine
