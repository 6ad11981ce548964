/*
 * Keeps a group's alpha within range and tells the hierarchy below when it may have changed.
 * Loading, SetAlpha and the parent and children messages all end in NotifyChanged, which only
 * announces the change. The combined alpha isn't stored here: GetGroupAlpha computes it afresh by
 * walking up the parents.
 */
#include "Runtime/GUI/CanvasGroup.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageDispatchTable.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Scene/Transform.h"
#include "Runtime/Transfer/ObjectTransfer.h"

#include <cmath>

namespace
{
float Clamp01(float value)
{
    // NaN is kept out too: it would poison every renderer's alpha below.
    if (!(value > 0.0f))
        return 0.0f;
    return value > 1.0f ? 1.0f : value;
}

void HandleHierarchyMessage(Object* receiver, int32_t, const MessageData&)
{
    static_cast<UI::CanvasGroup*>(receiver)->NotifyChanged();
}
} // namespace

namespace UI
{
void CanvasGroup::AfterLoad(int32_t mode)
{
    Behaviour::AfterLoad(mode);
    // Skipped only when bits 1 and 4 are both set in mode; either bit alone still notifies.
    if ((mode & 5) != 5)
        NotifyChanged();
}

void CanvasGroup::CheckConsistency()
{
    m_Alpha = Clamp01(m_Alpha);
}

void CanvasGroup::SetAlpha(float alpha)
{
    if (alpha == m_Alpha)
        return;
    m_Alpha = Clamp01(alpha);
    NotifyChanged();
}

void CanvasGroup::NotifyChanged()
{
    Orvel::GameObject* gameObject = GetGameObject();
    if (gameObject == nullptr || !gameObject->IsActiveInHierarchy())
        return;
    if (Transform* transform = gameObject->GetTransform())
        transform->SendMessageToHierarchy(kCanvasGroupChanged, MessageData());
}

float GetGroupAlpha(Transform* transform, const Transform* stop, float inherited)
{
    float alpha = 1.0f;
    // With alphas 0.5 and 0.8 on the way up and 0.5 inherited, the result is 0.5 * 0.8 * 0.5 =
    // 0.2. If the first group ignores its parents, the walk ends there with 0.5.
    for (; transform != nullptr && transform != stop; transform = transform->GetParent())
    {
        Orvel::GameObject* gameObject = transform->GetGameObject();
        auto* group =
            gameObject != nullptr
                ? static_cast<CanvasGroup*>(gameObject->GetComponentExactClass(CanvasGroup::kClassID))
                : nullptr;
        // A disabled group is passed over entirely, so its ignore-parents setting doesn't stop the
        // walk either.
        if (group == nullptr || !group->GetEnabled())
            continue;
        alpha *= group->GetAlpha();
        if (group->GetIgnoreParentGroups())
            return alpha;
    }
    return alpha * inherited;
}
} // namespace UI

ORVEL_IMPLEMENT_OBJECT_SERIALIZE(UI::CanvasGroup)

void RegisterClass_CanvasGroup()
{
    if (Object::ClassIDToClassInfo(Behaviour::kClassID) == nullptr)
        RegisterClass_Behaviour();
    Object::RegisterClass(UI::CanvasGroup::kClassID, Behaviour::kClassID, "CanvasGroup",
                          sizeof(UI::CanvasGroup), &ProduceObject<UI::CanvasGroup>, false);
}

void InitializeCanvasGroupClass()
{
    RegisterClassMessageHandler(UI::CanvasGroup::kClassID, kTransformParentChanged, &HandleHierarchyMessage,
                                0);
    RegisterClassMessageHandler(UI::CanvasGroup::kClassID, kTransformChildrenChanged, &HandleHierarchyMessage,
                                0);
}
