#include "Runtime/Animation/RuntimeAnimatorController.h"

bool BehaviourRangeLess(const StateMachineBehaviourRange& a, uint32_t stateID, int32_t layerIndex)
{
    return a.m_StateID != stateID ? a.m_StateID < stateID : a.m_LayerIndex < layerIndex;
}

void RegisterClass_RuntimeAnimatorController()
{
    if (Object::ClassIDToClassInfo(NamedObject::kClassID) == nullptr)
        RegisterClass_NamedObject();
    Object::RegisterClass(RuntimeAnimatorController::kClassID, NamedObject::kClassID,
                          "RuntimeAnimatorController", sizeof(RuntimeAnimatorController), nullptr, true);
}
