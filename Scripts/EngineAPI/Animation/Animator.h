#pragma once

#include "Scripts/EngineAPI/Animation/AnimatorRecords.h"
#include "Scripts/EngineAPI/EngineAPI.h"

#include <cstdint>

// The animator component as scripts see it. StringToHash turns a state or
// parameter name into the identifier animators compare: the CRC-32 of its
// UTF-8 bytes, 0 for null or the empty string. An animator without a
// controller takes triggers silently, reports zeroed state information and
// no controller, and ignores Play and Update.
namespace OrvelEngine
{
// The controller asset an animator runs.
class RuntimeAnimatorController : public Object
{
    CALVEX_CLASS(RuntimeAnimatorController, Object);
};

class Animator : public Behaviour
{
    CALVEX_CLASS(Animator, Behaviour);

public:
    void Ctor() {}
    static int32_t StringToHash(calvex::Ref<calvex::String> name);
    // A name the controller does not know is logged by the animator; nothing is raised.
    void SetTrigger(calvex::Ref<calvex::String> name);
    void ResetTrigger(calvex::Ref<calvex::String> name);
    AnimatorStateInfo GetCurrentAnimatorStateInfo(int32_t layerIndex);
    void Play(int32_t stateNameHash, int32_t layer, float normalizedTime);
    void Play(calvex::Ref<calvex::String> stateName, int32_t layer, float normalizedTime);
    calvex::Ref<RuntimeAnimatorController> get_runtimeAnimatorController();
    void Update(float deltaTime);
};
} // namespace OrvelEngine
