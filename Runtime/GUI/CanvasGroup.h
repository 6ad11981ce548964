#pragma once

#include "Runtime/BaseClasses/Behaviour.h"

class Transform;

namespace UI
{
// The component (class 225, "CanvasGroup") that fades and gates a branch of a
// canvas hierarchy: its alpha multiplies into every canvas renderer below it.
// Alpha is always kept in 0..1. Whenever the result may have changed it sends
// "OnCanvasGroupChanged" to its game object and every descendant, so the
// renderers below re-read their inherited alpha. Main thread only.
class CanvasGroup : public Behaviour
{
public:
    static constexpr int32_t kClassID = 225;

    CanvasGroup(int32_t label, CreationMode mode) : Behaviour(label, mode) {}
    ~CanvasGroup() override = default;

    int32_t GetClassID() const override { return kClassID; }
    void AfterLoad(int32_t mode) override;
    void CheckConsistency() override;
    void AddToManager() override { NotifyChanged(); }
    void RemoveFromManager() override { NotifyChanged(); }

    float GetAlpha() const { return m_Alpha; }
    // Clamped into 0..1; an unchanged value sends nothing.
    void SetAlpha(float alpha);
    bool GetInteractable() const { return m_Interactable; }
    bool GetBlocksRaycasts() const { return m_BlocksRaycasts; }
    bool GetIgnoreParentGroups() const { return m_IgnoreParentGroups; }

    // Sends "OnCanvasGroupChanged" down the hierarchy while the game object is active.
    void NotifyChanged();

    template <typename TransferFunction> void Transfer(TransferFunction& transfer);
    ORVEL_DECLARE_OBJECT_SERIALIZE()

private:
    float m_Alpha = 1.0f;
    bool m_Interactable = true;
    bool m_BlocksRaycasts = true;
    bool m_IgnoreParentGroups = false;
};

// The product of the enabled groups' alphas from transform up to, excluding,
// stop (the root when null), times inherited. A group that ignores its
// parents ends the walk there and the inherited factor is not applied.
float GetGroupAlpha(Transform* transform, const Transform* stop, float inherited);
} // namespace UI

void RegisterClass_CanvasGroup();
// Registers the group's message handlers.
void InitializeCanvasGroupClass();

template <typename TransferFunction> void UI::CanvasGroup::Transfer(TransferFunction& transfer)
{
    Behaviour::Transfer(transfer);
    transfer.Transfer(m_Alpha, "m_Alpha", 0x800);
    transfer.Transfer(m_Interactable, "m_Interactable", 0x800);
    transfer.Transfer(m_BlocksRaycasts, "m_BlocksRaycasts", 0x800);
    transfer.Transfer(m_IgnoreParentGroups, "m_IgnoreParentGroups", 0x800);
    transfer.Align();
}
