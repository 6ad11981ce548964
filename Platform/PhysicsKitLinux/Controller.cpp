/*
 * Builds character controllers from a capsule shape and a kinematic actor, and moves them by
 * collide and slide. A manager lists its controllers and maps an actor back to one of them, which
 * both the sweep filter and the hit reports depend on. A move reads the actor's pose, sweeps a
 * capsule of its own through the scene's queries and writes the pose back once at the end.
 * Releasing a controller takes it off the manager's list before it is freed.
 */
#include "Platform/PhysicsKitLinux/Controller.h"

#include "Platform/PhysicsKitLinux/BulletConvert.h"
#include "Platform/PhysicsKitLinux/Physics.h"
#include "Platform/PhysicsKitLinux/QueryWorld.h"
#include "Platform/PhysicsKitLinux/RigidActor.h"
#include "Platform/PhysicsKitLinux/Scene.h"
#include "Platform/PhysicsKitLinux/Shape.h"

#include <BulletCollision/CollisionShapes/btCapsuleShape.h>

#include <cmath>

namespace pkit
{
namespace
{
// Sweeps of one move; each slides what is left along the surface it hit.
constexpr int kMaxSweeps = 4;
// A normal this close to up (or down) is ground (or ceiling), else a side.
constexpr float kGroundNormal = 0.7f;

// The kit's capsule lies along x; a controller's stands along y.
const Quat kStanding{0.0f, 0.0f, 0.70710678f, 0.70710678f};

struct MoveFilter
{
    const Controller* self;
    const ControllerManager* manager;
    const ControllerFilters* filters;
};

// The moving controller's own actor is refused first, or a sweep could meet the capsule it starts
// in. Other controllers are settled by the callback alone; filterData's mask does not apply to
// them.
bool AcceptShape(const Shape& shape, void* context)
{
    const MoveFilter& move = *static_cast<const MoveFilter*>(context);
    const RigidActor* actor = shape.getActor();
    if (actor == move.self->getActor())
        return false;
    if (const Controller* other = move.manager->findController(actor))
        return move.filters->cctFilterCallback == nullptr ||
               move.filters->cctFilterCallback->filter(*move.self, *other);
    // With word0 6 a shape whose word0 is 2 is accepted, and one with 1 or 0 is passed through.
    const FilterData* data = move.filters->filterData;
    return data == nullptr || data->word0 == 0 || (shape.getQueryFilterData().word0 & data->word0) != 0;
}
} // namespace

ControllerManager* CreateControllerManager(Scene& scene)
{
    return new ControllerManager(scene);
}

Controller* ControllerManager::createController(Physics& physics, const CapsuleControllerDesc& desc)
{
    const auto finite = [](float v) { return std::isfinite(v); };
    // NaN compares false with 0 either way, so finiteness needs its own test.
    if (!finite(desc.radius) || desc.radius <= 0 || !finite(desc.height) || desc.height < 0 ||
        !finite(desc.contactOffset) || desc.contactOffset < 0)
    {
        ReportError(kErrorInvalidParameter, "createController: radius and height must be positive", __FILE__,
                    __LINE__);
        return nullptr;
    }
    Geometry capsule;
    capsule.type = kGeometryCapsule;
    capsule.radius = desc.radius;
    capsule.halfHeight = 0.5f * desc.height;
    Shape* shape = physics.createShape(capsule, desc.material, kShapeSimulation | kShapeSceneQuery);
    Transform standing;
    standing.q = kStanding;
    // The turn sits on the shape, not the actor: move and setPosition fill in only a pose's
    // position, so a turn kept on the actor would be lost.
    shape->setLocalPose(standing);
    Transform pose;
    pose.p = Vec3{float(desc.position.x), float(desc.position.y), float(desc.position.z)};
    RigidDynamic* actor = physics.createRigidDynamic(pose);
    actor->setRigidBodyFlag(kRigidBodyKinematic, true);
    actor->attachShape(*shape);
    m_Scene.addActor(*actor);
    auto* controller = new Controller(*this, desc, *actor);
    m_Controllers.push_back(controller);
    return controller;
}

Controller* ControllerManager::findController(const RigidActor* actor) const
{
    for (int i = 0; i < m_Controllers.size(); ++i)
        if (m_Controllers[i]->getActor() == actor)
            return m_Controllers[i];
    return nullptr;
}

void ControllerManager::purgeControllers()
{
    // Each release takes the controller off this list, so the size shrinks until the loop ends.
    while (m_Controllers.size() > 0)
        m_Controllers[m_Controllers.size() - 1]->release();
}

void ControllerManager::release()
{
    purgeControllers();
    delete this;
}

Controller::Controller(ControllerManager& manager, const CapsuleControllerDesc& desc, RigidDynamic& actor)
    : userData(desc.userData), m_Manager(manager), m_Actor(&actor), m_Radius(desc.radius),
      m_Height(desc.height), m_ContactOffset(desc.contactOffset), m_Report(desc.reportCallback)
{
}

void Controller::release()
{
    m_Manager.removeController(*this);
    m_Actor->release();
    delete this;
}

ExtendedVec3 Controller::getPosition() const
{
    const Vec3 p = m_Actor->getGlobalPose().p;
    return ExtendedVec3{p.x, p.y, p.z};
}

void Controller::setPosition(const ExtendedVec3& position)
{
    Transform pose;
    pose.p = Vec3{float(position.x), float(position.y), float(position.z)};
    m_Actor->setGlobalPose(pose);
}

uint32_t Controller::move(const Vec3& displacement, float minDistance, float /*elapsedTime*/,
                          const ControllerFilters& filters)
{
    btCapsuleShape capsule(m_Radius, m_Height);
    capsule.setMargin(0.0f);
    const MoveFilter context{this, &m_Manager, &filters};
    btVector3 position = ToBullet(m_Actor->getGlobalPose().p);
    btVector3 left = ToBullet(displacement);
    btAlignedObjectArray<const void*> reported;
    uint32_t flags = 0;
    QueryWorld& queries = m_Manager.getScene().getQueries();
    // The second length test keeps the division below from meeting a zero vector even if
    // minDistance is negative. What is left after the last sweep is dropped.
    for (int sweep = 0; sweep < kMaxSweeps && left.length() > minDistance && left.length2() > 0; ++sweep)
    {
        const btTransform from(btQuaternion::getIdentity(), position);
        const btTransform to(btQuaternion::getIdentity(), position + left);
        QueryWorld::SweepHit hit;
        if (!queries.sweep(capsule, from, to, AcceptShape, const_cast<MoveFilter*>(&context), hit))
        {
            position += left;
            break;
        }
        // Stop the contact offset short of the surface along the move.
        const btScalar length = left.length();
        const btVector3 direction = left / length;
        // With length 2, fraction 0.25 and offset 0.01 the capsule travels 0.49 and 1.51 is left
        // to slide. A hit nearer than the offset gives 0, never a step back.
        const btScalar travel = btMax(btScalar(0), hit.fraction * length - m_ContactOffset);
        position += direction * travel;
        const btScalar up = hit.normal.y();
        // A floor tilted 45 degrees has y near 0.707 and still counts as ground; one tilted 60
        // degrees has 0.5 and counts as a side.
        flags |= up > kGroundNormal ? kCollisionDown : up < -kGroundNormal ? kCollisionUp : kCollisionSides;
        const RigidActor* actor = hit.shape->getActor();
        Controller* other = m_Manager.findController(actor);
        // A controller is its own key, any other hit goes by shape, so two shapes of one actor are
        // reported separately.
        const void* key = other != nullptr ? static_cast<const void*>(other) : hit.shape;
        if (m_Report != nullptr && reported.findLinearSearch(key) == reported.size())
        {
            reported.push_back(key);
            ControllerHit base;
            base.controller = this;
            base.worldPos = ExtendedVec3{hit.point.x(), hit.point.y(), hit.point.z()};
            base.worldNormal = FromBullet(hit.normal);
            // Direction and length are those of this sweep's remaining motion, not of the whole
            // displacement.
            base.dir = FromBullet(direction);
            base.length = float(length);
            if (other != nullptr)
            {
                ControllersHit record;
                static_cast<ControllerHit&>(record) = base;
                record.other = other;
                m_Report->onControllerHit(record);
            }
            else
            {
                ControllerShapeHit record;
                static_cast<ControllerHit&>(record) = base;
                record.shape = hit.shape;
                record.actor = hit.shape->getActor();
                m_Report->onShapeHit(record);
            }
        }
        // Slide what is left along the surface.
        left = direction * (length - travel);
        // Onto a floor with normal (0, 1, 0), a remainder of (1, -1, 0) becomes (1, 0, 0).
        left -= hit.normal * left.dot(hit.normal);
    }
    // Until here the actor stands where the move began, so a hit report that calls getPosition
    // gets the starting position.
    Transform pose;
    pose.p = FromBullet(position);
    m_Actor->setGlobalPose(pose);
    return flags;
}
} // namespace pkit
