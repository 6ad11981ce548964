#pragma once

#include "Platform/PhysicsKitLinux/Controller.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Math/Vector3f.h"

class Object;

// The two callbacks the kit's character controllers call while they move.
// Each controller's kit user data is its engine component, whose game object
// gives the layer. The filter answers whether two controllers collide by the
// physics manager's layer matrix and ignore rules; the hit report records
// what a moving controller touched, for its game object's
// "OnControllerColliderHit" receivers. One instance of each per process.

struct ControllerHitRecord
{
    // The hit Collider, or the other controller's component.
    Object* other = nullptr;
    Vector3f point;
    Vector3f normal;
    Vector3f moveDirection;
    float moveLength = 0.0f;
};

class ControllerFilterCallback : public pkit::ControllerFilterCallback
{
public:
    bool filter(const pkit::Controller& a, const pkit::Controller& b) override;
};

class ControllerHitReport : public pkit::UserControllerHitReport
{
public:
    void onShapeHit(const pkit::ControllerShapeHit& hit) override;
    void onControllerHit(const pkit::ControllersHit& hit) override;
    // The records so far; their consumer empties them after delivering.
    dynamic_array<ControllerHitRecord>& GetRecords() { return m_Records; }

private:
    void Record(const pkit::ControllerHit& hit, Object* other);
    dynamic_array<ControllerHitRecord> m_Records{kMemPhysics};
};

ControllerFilterCallback& GetControllerFilterCallback();
ControllerHitReport& GetControllerHitReport();
