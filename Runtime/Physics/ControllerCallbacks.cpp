/*
 * Decides whether two character controllers block each other and collects the hits of moving ones.
 * The filter goes from the game objects' layers to the filter records of the actors' first shapes,
 * and lets the pair collide when something needed for a test is absent. Both hit callbacks feed
 * one shared list, which grows until its consumer empties it.
 */
#include "Runtime/Physics/ControllerCallbacks.h"

#include "Platform/PhysicsKitLinux/RigidActor.h"
#include "Platform/PhysicsKitLinux/Shape.h"
#include "Runtime/BaseClasses/Component.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Physics/Collider.h"
#include "Runtime/Physics/PhysicsManager.h"

namespace
{
// Valid only if the user data was stored as a component pointer, since the cast from void cannot
// check it.
Orvel::Component* ComponentOf(const pkit::Controller& controller)
{
    return static_cast<Orvel::Component*>(controller.userData);
}

// The query filter record of the controller actor's first shape.
bool FirstShapeFilter(const pkit::Controller& controller, pkit::FilterData& data)
{
    // Asks for one shape from index 0; without an actor or a shape the record stays untouched.
    pkit::Shape* shape = nullptr;
    if (controller.getActor() == nullptr || controller.getActor()->getShapes(&shape, 1, 0) == 0)
        return false;
    data = shape->getQueryFilterData();
    return true;
}
} // namespace

bool ControllerFilterCallback::filter(const pkit::Controller& a, const pkit::Controller& b)
{
    Orvel::Component* first = ComponentOf(a);
    Orvel::Component* second = ComponentOf(b);
    PhysicsManager* manager = GetPhysicsManagerPtr();
    if (first == nullptr || second == nullptr || first->GetGameObject() == nullptr ||
        second->GetGameObject() == nullptr || manager == nullptr)
        return true;
    // The mask keeps the row index and the shift below 32. Layers 8 and 10 test row 8 against 1 <<
    // 10.
    const uint32_t layerA = first->GetGameObject()->GetLayer() & 31;
    const uint32_t layerB = second->GetGameObject()->GetLayer() & 31;
    if ((manager->GetLayerCollisionMatrix()[layerA] & (1u << layerB)) == 0)
        return false;
    pkit::FilterData dataA, dataB;
    if (!FirstShapeFilter(a, dataA) || !FirstShapeFilter(b, dataB))
        return true;
    // These layers come from the low byte of the shapes' own records, not from the game objects.
    if (manager->GetIgnoreLayerCollision(int32_t(dataA.word0 & 0xFF), int32_t(dataB.word0 & 0xFF)))
        return false;
    return !PhysicsManager::IsCollisionIgnored(dataA, dataB);
}

void ControllerHitReport::Record(const pkit::ControllerHit& hit, Object* other)
{
    // The receiver test is on the mover, so hits nobody listens for never enter the list.
    Orvel::Component* mover = hit.controller != nullptr ? ComponentOf(*hit.controller) : nullptr;
    if (mover == nullptr || mover->GetGameObject() == nullptr ||
        !mover->GetGameObject()->HasMessageReceiver(kControllerColliderHit))
        return;
    // The other object is held by plain pointer, possibly null, and the mover is not stored; the
    // consumer must know whose move it is delivering.
    ControllerHitRecord record;
    record.other = other;
    record.point = Vector3f(float(hit.worldPos.x), float(hit.worldPos.y), float(hit.worldPos.z));
    record.normal = Vector3f(hit.worldNormal.x, hit.worldNormal.y, hit.worldNormal.z);
    record.moveDirection = Vector3f(hit.dir.x, hit.dir.y, hit.dir.z);
    record.moveLength = hit.length;
    m_Records.push_back(record);
}

void ControllerHitReport::onShapeHit(const pkit::ControllerShapeHit& hit)
{
    // The cast goes to the collider first, so the conversion to the base pointer is done from the
    // right type.
    Record(hit, hit.shape != nullptr ? static_cast<Collider*>(hit.shape->userData) : nullptr);
}

void ControllerHitReport::onControllerHit(const pkit::ControllersHit& hit)
{
    Record(hit, hit.other != nullptr ? ComponentOf(*hit.other) : nullptr);
}

ControllerFilterCallback& GetControllerFilterCallback()
{
    static ControllerFilterCallback s_Filter;
    return s_Filter;
}

ControllerHitReport& GetControllerHitReport()
{
    static ControllerHitReport s_Report;
    return s_Report;
}
