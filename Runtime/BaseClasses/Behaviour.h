#pragma once

#include "Runtime/BaseClasses/BehaviourManager.h"
#include "Runtime/BaseClasses/Component.h"

// A component that can be switched on and off and takes part in the
// per-frame update: it is attached to its managers exactly while it is
// enabled and its game object is active in the hierarchy. Subclasses say
// which managers they join (AddToManager / RemoveFromManager).
class Behaviour : public Orvel::Component
{
public:
    static constexpr int32_t kClassID = 8;

    Behaviour(int32_t label, CreationMode mode) : Component(label, mode) {}
    ~Behaviour() override = default;

    int32_t GetClassID() const override { return kClassID; }
    void AfterLoad(int32_t mode) override;
    void Deactivate(int32_t mode) override;

    virtual void Update() {}
    virtual void FixedUpdate() {}
    virtual void LateUpdate() {}
    virtual void SetEnabled(bool enabled);
    virtual void AddToManager() = 0;
    virtual void RemoveFromManager() = 0;

    bool GetEnabled() const { return m_Enabled != 0; }
    bool IsAddedToManager() const { return m_AttachedToManagers != 0; }
    // Attaches or detaches so that attached == (active and enabled).
    void UpdateManagerState(bool active);

    template <typename TransferFunction> void Transfer(TransferFunction& transfer);
    ORVEL_DECLARE_OBJECT_SERIALIZE()

private:
    bool IsOwnerActive() const;

    uint8_t m_Enabled = 1;
    uint8_t m_AttachedToManagers = 0;
};

// Class 8 (abstract, base 2) with the initialiser and clean-up that create
// and destroy the four managers; subclasses' registrations call it first.
void RegisterClass_Behaviour();
void InitializeBehaviourClass();
void CleanupBehaviourClass();

template <typename TransferFunction> void Behaviour::Transfer(TransferFunction& transfer)
{
    Component::Transfer(transfer);
    transfer.Transfer(m_Enabled, "m_Enabled", 0x101);
    transfer.Align();
}
