#pragma once

#include "Platform/PhysicsKitLinux/Foundation.h"
#include "Platform/PhysicsKitLinux/KitTypes.h"

#include <LinearMath/btAlignedObjectArray.h>

#include <cstdint>

// Character controllers: a capsule standing along y on a kinematic actor of
// the scene, moved by `move` through convex sweeps against the scene's query
// shapes (collide and slide). While it moves, a controller calls its hit
// report once per shape or controller it runs into, and asks the filters'
// controller filter whether it collides with another controller at all.
namespace pkit
{
class Controller;
class Material;
class Physics;
class RigidActor;
class RigidDynamic;
class Scene;
class Shape;

// Positions of controllers are kept in double precision.
struct ExtendedVec3
{
    double x = 0, y = 0, z = 0;
};

struct ControllerHit
{
    Controller* controller = nullptr;
    ExtendedVec3 worldPos;
    Vec3 worldNormal;
    Vec3 dir;
    float length = 0.0f;
};

struct ControllerShapeHit : ControllerHit
{
    Shape* shape = nullptr;
    RigidActor* actor = nullptr;
};

struct ControllersHit : ControllerHit
{
    Controller* other = nullptr;
};

class UserControllerHitReport
{
public:
    virtual ~UserControllerHitReport() = default;
    virtual void onShapeHit(const ControllerShapeHit& hit) = 0;
    virtual void onControllerHit(const ControllersHit& hit) = 0;
};

class ControllerFilterCallback
{
public:
    virtual ~ControllerFilterCallback() = default;
    // Whether the two controllers collide.
    virtual bool filter(const Controller& a, const Controller& b) = 0;
};

// What a move collides with: shapes whose query word0 shares a bit with
// filterData's word0 (every shape without filterData or with word0 0), and
// other controllers the controller filter accepts (all without one).
struct ControllerFilters
{
    const FilterData* filterData = nullptr;
    ControllerFilterCallback* cctFilterCallback = nullptr;
};

enum ControllerCollisionFlag : uint32_t
{
    kCollisionSides = 1,
    kCollisionUp = 2,
    kCollisionDown = 4,
};

// A capsule of radius and height (between the centres of its caps) around
// position, its axis along y.
struct CapsuleControllerDesc
{
    ExtendedVec3 position;
    float radius = 0.5f;
    float height = 1.0f;
    // The gap the controller keeps from what it touches.
    float contactOffset = 0.01f;
    Material* material = nullptr;
    UserControllerHitReport* reportCallback = nullptr;
    void* userData = nullptr;
};

class Controller : public KitAllocated
{
public:
    // Moves by displacement, sliding along what it hits, for at most a few
    // sweeps; stops once what is left is shorter than minDistance. Answers
    // the ControllerCollisionFlags of the hits.
    uint32_t move(const Vec3& displacement, float minDistance, float elapsedTime,
                  const ControllerFilters& filters);
    ExtendedVec3 getPosition() const;
    // A teleport: no sweep, no hit.
    void setPosition(const ExtendedVec3& position);
    float getRadius() const { return m_Radius; }
    float getHeight() const { return m_Height; }
    RigidDynamic* getActor() const { return m_Actor; }
    // Removes the controller and its actor from the scene and frees them.
    void release();
    void* userData = nullptr;

private:
    friend class ControllerManager;
    Controller(class ControllerManager& manager, const CapsuleControllerDesc& desc, RigidDynamic& actor);
    ~Controller() = default;
    class ControllerManager& m_Manager;
    RigidDynamic* m_Actor;
    float m_Radius, m_Height, m_ContactOffset;
    UserControllerHitReport* m_Report;
};

class ControllerManager : public KitAllocated
{
public:
    // Null for a radius or height that is not finite and positive (height may be 0).
    Controller* createController(Physics& physics, const CapsuleControllerDesc& desc);
    uint32_t getNbControllers() const { return uint32_t(m_Controllers.size()); }
    Controller* getController(uint32_t index) const { return m_Controllers[int(index)]; }
    void purgeControllers();
    // Frees the manager with its controllers; before its scene goes.
    void release();
    Scene& getScene() const { return m_Scene; }

    // Kit-internal.
    Controller* findController(const RigidActor* actor) const;
    void removeController(Controller& controller) { m_Controllers.remove(&controller); }

private:
    friend ControllerManager* CreateControllerManager(Scene&);
    explicit ControllerManager(Scene& scene) : m_Scene(scene) {}
    Scene& m_Scene;
    btAlignedObjectArray<Controller*> m_Controllers;
};

ControllerManager* CreateControllerManager(Scene& scene);
} // namespace pkit
