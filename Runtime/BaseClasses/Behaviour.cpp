/*
 * Keeps a behaviour's membership in its managers in step with its enabled flag and its game
 * object's active state. Loading and enabling go through UpdateManagerState, which acts only on a
 * change, while Deactivate detaches whatever the two states are.
 */
#include "Runtime/BaseClasses/Behaviour.h"

#include "Runtime/BaseClasses/BehaviourActivations.h"
#include "Runtime/BaseClasses/GameObject.h"

namespace
{
uint32_t s_Activations = 0;
} // namespace

uint32_t GetBehaviourActivationCount()
{
    return s_Activations;
}

bool Behaviour::IsOwnerActive() const
{
    return IsAttached() && GetGameObject()->IsActiveInHierarchy();
}

void Behaviour::AfterLoad(int32_t mode)
{
    Component::AfterLoad(mode);
    UpdateManagerState(IsOwnerActive());
}

void Behaviour::Deactivate(int32_t)
{
    if (!m_AttachedToManagers)
        return;
    // m_Enabled is left alone, so a later UpdateManagerState(true) attaches an enabled behaviour
    // again.
    m_AttachedToManagers = 0;
    ++s_Activations;
    RemoveFromManager();
}

void Behaviour::SetEnabled(bool enabled)
{
    if (enabled == (m_Enabled != 0))
        return;
    m_Enabled = enabled ? 1 : 0;
    UpdateManagerState(IsOwnerActive());
}

void Behaviour::UpdateManagerState(bool active)
{
    const bool should = active && m_Enabled != 0;
    if (should == (m_AttachedToManagers != 0))
        return;
    // Set before the virtual call, so that a nested call with the same state returns at the test
    // above.
    m_AttachedToManagers = should ? 1 : 0;
    ++s_Activations;
    if (should)
        AddToManager();
    else
        RemoveFromManager();
}

ORVEL_IMPLEMENT_OBJECT_SERIALIZE(Behaviour)

void RegisterClass_Behaviour()
{
    // RegisterClass resolves the base at once, so the base has to be there first.
    if (Object::ClassIDToClassInfo(Orvel::Component::kClassID) == nullptr)
        Orvel::RegisterClass_Component();
    Object::RegisterClass(Behaviour::kClassID, Orvel::Component::kClassID, "Behaviour", sizeof(Behaviour),
                          &ProduceNothing, true);
}

void InitializeBehaviourClass()
{
    CreateBehaviourManagers();
}

void CleanupBehaviourClass()
{
    DestroyBehaviourManagers();
}
