/*
 * Creates, replaces and removes the one model shown at an attachment point. prefab remembers what
 * was last asked for and child the copy made from it; Attach changes them together, so comparing
 * prefabs is enough to tell whether the copy can stay.
 */
#include "Scripts/WidgetKit/Examples/ItemAttachmentPoint.h"

#include "Scripts/EngineAPI/Core/Transform.h"

using calvex::Ref;
using OrvelEngine::GameObject;

namespace WidgetKit
{
void ItemAttachmentPoint::Reflect(calvex::ClassBuilder<ItemAttachmentPoint>& r)
{
    const uint16_t runTime = calvex::FA::Private | calvex::FA::NotSerialized;
    r.Field("slot", &ItemAttachmentPoint::slot, calvex::FA::Public);
    r.Field("mPrefab", &ItemAttachmentPoint::prefab, runTime);
    r.Field("mChild", &ItemAttachmentPoint::child, runTime);
    r.Method("Attach", &ItemAttachmentPoint::Attach);
}

Ref<GameObject> ItemAttachmentPoint::Attach(const Ref<GameObject>& newPrefab)
{
    if (prefab.Get() == newPrefab.Get())
        return child;
    if (OrvelEngine::Object::Exists(Ref<OrvelEngine::Object>(child.Get())))
        OrvelEngine::Object::Destroy(Ref<OrvelEngine::Object>(child.Get()));
    // Recorded even when no copy follows, so that the old prefab, if attached again later, is
    // instantiated anew and not taken as still shown.
    prefab = newPrefab;
    child = Ref<GameObject>();
    if (!OrvelEngine::Object::Exists(Ref<OrvelEngine::Object>(newPrefab.Get())))
        return child;
    Ref<OrvelEngine::Transform> here = get_transform();
    child = CheckedCast<GameObject>(
        OrvelEngine::Object::InstantiateSingle(Ref<OrvelEngine::Object>(newPrefab.Get()),
                                               here->get_position(), here->get_rotation())
            .Get());
    Ref<OrvelEngine::Transform> placed = child->get_transform();
    // The parent is set first because the local values below are relative to it; they put the copy
    // exactly on the point.
    placed->set_parent(here);
    placed->set_localPosition(OrvelEngine::Vector3{0.0f, 0.0f, 0.0f});
    placed->set_localRotation(OrvelEngine::Quaternion::Identity());
    placed->set_localScale(OrvelEngine::Vector3{1.0f, 1.0f, 1.0f});
    return child;
}
} // namespace WidgetKit
