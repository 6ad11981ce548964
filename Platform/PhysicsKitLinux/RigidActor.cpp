/*
 * Puts a kit actor on top of one Bullet rigid body whose compound shape holds the simulation
 * shapes, while trigger-only shapes get collision objects of their own that follow the actor.
 * Bullet places a body at its centre of mass, so poses are converted through the mass pose on the
 * way in and out. Changes to shapes, mass pose or kinematic state take the actor out of its scene,
 * alter the body and put it back. Mass, inertia and damping are kept in the kit's own fields and
 * pushed to Bullet from there, so they survive a spell as a kinematic body.
 */
#include "Platform/PhysicsKitLinux/RigidActor.h"

#include "Platform/PhysicsKitLinux/BulletConvert.h"
#include "Platform/PhysicsKitLinux/KitTuning.h"
#include "Platform/PhysicsKitLinux/MassProperties.h"
#include "Platform/PhysicsKitLinux/Material.h"
#include "Platform/PhysicsKitLinux/Scene.h"
#include "Platform/PhysicsKitLinux/Shape.h"

#include <BulletCollision/CollisionShapes/btCompoundShape.h>
#include <BulletDynamics/Dynamics/btRigidBody.h>
#include <LinearMath/btMotionState.h>

#include <atomic>
#include <cmath>

namespace pkit
{
// While an actor is kinematic, Bullet reads its pose for the next step from
// this state and derives the body's velocity from the move.
class KinematicState : public btMotionState
{
public:
    BT_DECLARE_ALIGNED_ALLOCATOR();
    explicit KinematicState(const btTransform& pose) : target(pose) {}
    void getWorldTransform(btTransform& pose) const override { pose = target; }
    // Left empty so that the target changes only through RigidDynamic's calls.
    void setWorldTransform(const btTransform&) override {}
    // The pose of the body, at the centre of mass, not that of the actor.
    btTransform target;
    // Tells a target set by the caller from the resting pose that target holds otherwise.
    bool hasTarget = false;
};

namespace
{
void SetMaterial(btCollisionObject& object, const Shape& shape)
{
    // A shape without a material leaves the object's earlier friction and restitution in place.
    if (const Material* material = shape.getMaterial())
    {
        object.setFriction(material->getDynamicFriction());
        object.setRestitution(material->getRestitution());
    }
}
} // namespace

RigidActor::RigidActor(ActorType type, const Transform& pose) : m_Type(type)
{
    // Atomic, so actors created on different threads still get distinct ids. Relaxed order is
    // enough because only uniqueness matters.
    static std::atomic<uint64_t> s_NextId{1};
    m_Id = s_NextId.fetch_add(1, std::memory_order_relaxed);
    m_Compound = new btCompoundShape(false, 0);
    // Zero mass makes a static body; RigidDynamic's constructor turns it into a dynamic one
    // through applyMass.
    btRigidBody::btRigidBodyConstructionInfo info(0.0f, nullptr, m_Compound);
    info.m_startWorldTransform = ToBullet(pose);
    info.m_linearDamping = 0.0f;
    info.m_angularDamping = 0.0f;
    m_Body = new btRigidBody(info);
    m_Body->setUserPointer(this);
}

RigidActor::~RigidActor()
{
    clearFollowers();
    delete m_Body;
    delete m_Compound;
}

// Also releases the attached shapes, and ends the actor itself, so no pointer to it may be used
// afterwards. The scene lets go first, while the shapes are still listed, and each shape is
// unlinked before its own release.
void RigidActor::release()
{
    if (m_Scene != nullptr)
        m_Scene->removeActor(*this);
    for (int i = 0; i < m_Shapes.size(); ++i)
    {
        m_Shapes[i]->m_Actor = nullptr;
        m_Shapes[i]->release();
    }
    m_Shapes.clear();
    delete this;
}

// The body's pose is actor * mass pose, so the inverse mass pose on the right recovers the actor.
// With the actor at x = 10 and the mass centre at x = 2, unrotated, the body is at 12 and 12 - 2
// gives 10 back.
Transform RigidActor::getGlobalPose() const
{
    if (m_CMassIsIdentity)
        return FromBullet(m_Body->getWorldTransform());
    return FromBullet(m_Body->getWorldTransform() * m_BodyToActor);
}

// Updates only the stored pose, its inverse and the shortcut flag. The body and the compound's
// children still match the old mass pose until setCMassLocalPose rebuilds and repositions them.
void RigidActor::setCMassPose(const Transform& pose)
{
    m_CMassPose = pose;
    m_BodyToActor = ToBullet(pose).inverse();
    m_CMassIsIdentity = pose.p.x == 0 && pose.p.y == 0 && pose.p.z == 0 && pose.q.x == 0 && pose.q.y == 0 &&
                        pose.q.z == 0 && pose.q.w == 1;
}

void RigidActor::setGlobalPose(const Transform& pose)
{
    const btTransform body = ToBullet(pose) * ToBullet(m_CMassPose);
    m_Body->setWorldTransform(body);
    // Bullet derives a kinematic body's velocity from this second transform; left at the old pose,
    // it would make a teleport look like fast motion.
    m_Body->setInterpolationWorldTransform(body);
    if (m_Type == kActorRigidDynamic)
        m_Body->activate(true);
    syncFollowers();
    if (m_Scene != nullptr)
        m_Scene->updateBounds(*this);
}

void RigidActor::attachShape(Shape& shape)
{
    if (shape.m_Actor != nullptr)
    {
        ReportError(kErrorInvalidOperation, "RigidActor::attachShape: the shape belongs to an actor",
                    __FILE__, __LINE__);
        return;
    }
    // Only simulation shapes are tested, so a triangle mesh used for triggers or queries can join
    // a moving actor.
    if ((shape.getFlags() & kShapeSimulation) != 0 && !acceptsSimulationGeometry(shape.getGeometry().type))
    {
        ReportError(
            kErrorInvalidOperation,
            "RigidActor::attachShape: a triangle-mesh simulation shape needs a static or kinematic actor",
            __FILE__, __LINE__);
        return;
    }
    shape.m_Actor = this;
    m_Shapes.push_back(&shape);
    shapesChanged();
}

bool RigidActor::acceptsSimulationGeometry(GeometryType type) const
{
    if (type != kGeometryTriangleMesh || m_Type != kActorRigidDynamic)
        return true;
    // The cast holds because only kActorRigidDynamic gets here, the type RigidDynamic passes to
    // the base constructor.
    return (static_cast<const RigidDynamic*>(this)->getRigidBodyFlags() & kRigidBodyKinematic) != 0;
}

// A shape of another actor, or of none, is ignored. The detached shape is not released, so it
// outlives the actor's own release().
void RigidActor::detachShape(Shape& shape)
{
    if (shape.m_Actor != this)
        return;
    // Out of the scene while the shape is still listed, so that its query object leaves with it (a
    // query object left behind would point at the shape once it is freed).
    Scene* scene = m_Scene;
    if (scene != nullptr)
        scene->removeActor(*this);
    shape.m_Actor = nullptr;
    m_Shapes.remove(&shape);
    shapesChanged();
    if (scene != nullptr)
        scene->addActor(*this);
}

// Copies a page of the list: with five shapes, size 2 and start 4, one pointer is written and 1
// returned. A start past the end returns 0.
uint32_t RigidActor::getShapes(Shape** buffer, uint32_t size, uint32_t start) const
{
    uint32_t written = 0;
    for (uint32_t i = start; i < uint32_t(m_Shapes.size()) && written < size; ++i)
        buffer[written++] = m_Shapes[int(i)];
    return written;
}

void RigidActor::setActorFlag(ActorFlag flag, bool on)
{
    m_ActorFlags = on ? m_ActorFlags | flag : m_ActorFlags & ~uint32_t(flag);
    if (flag != kActorDisableGravity)
        return;
    int bodyFlags = m_Body->getFlags();
    // Without this flag Bullet overwrites the body's gravity with the world's when the body enters
    // a world or the world's gravity changes.
    m_Body->setFlags(on ? bodyFlags | BT_DISABLE_WORLD_GRAVITY : bodyFlags & ~BT_DISABLE_WORLD_GRAVITY);
    m_Body->setGravity(on || m_Scene == nullptr ? btVector3(0, 0, 0) : ToBullet(m_Scene->getGravity()));
}

void RigidActor::clearFollowers()
{
    for (int i = 0; i < m_Followers.size(); ++i)
        delete m_Followers[i];
    m_Followers.clear();
}

// Builds the compound and the followers anew from the shape list. It deletes followers, so
// shapesChanged calls it only after taking the actor out of its scene.
void RigidActor::rebuild()
{
    while (m_Compound->getNumChildShapes() > 0)
        m_Compound->removeChildShapeByIndex(m_Compound->getNumChildShapes() - 1);
    clearFollowers();
    // Children are placed relative to the centre of mass: a shape at x = 3 with the mass centre at
    // x = 1, unrotated, becomes a child at x = 2.
    const btTransform toMass = ToBullet(m_CMassPose).inverse();
    bool materialSet = false;
    for (int i = 0; i < m_Shapes.size(); ++i)
    {
        Shape& shape = *m_Shapes[i];
        if ((shape.getFlags() & kShapeSimulation) != 0)
        {
            m_Compound->addChildShape(toMass * shape.getBulletLocalPose(), shape.getBulletShape());
            // Bullet keeps one friction and restitution per body, so the first simulation shape
            // decides for the whole compound.
            if (!materialSet)
                SetMaterial(*m_Body, shape);
            materialSet = true;
        }
        else if ((shape.getFlags() & kShapeTrigger) != 0)
        {
            // Reached only without the simulation flag; a shape with both flags goes into the
            // compound alone. The follower borrows the shape's Bullet shape and reports overlaps
            // without pushing anything.
            btCollisionObject* follower = new btCollisionObject();
            follower->setCollisionShape(shape.getBulletShape());
            follower->setCollisionFlags(btCollisionObject::CF_NO_CONTACT_RESPONSE |
                                        (m_Type == kActorRigidStatic
                                             ? btCollisionObject::CF_STATIC_OBJECT
                                             : btCollisionObject::CF_KINEMATIC_OBJECT));
            follower->setUserPointer(this);
            m_Followers.push_back(follower);
        }
    }
    syncFollowers();
}

// Followers carry no link to their shape and are matched by order, so the flag test here must pick
// the same shapes as rebuild. For shapes listed as simulation, trigger, query, trigger, followers
// 0 and 1 belong to shapes 1 and 3.
void RigidActor::syncFollowers()
{
    if (m_Followers.size() == 0)
        return;
    const btTransform pose = ToBullet(getGlobalPose());
    int next = 0;
    for (int i = 0; i < m_Shapes.size(); ++i)
    {
        const Shape& shape = *m_Shapes[i];
        if ((shape.getFlags() & (kShapeSimulation | kShapeTrigger)) == kShapeTrigger)
            m_Followers[next++]->setWorldTransform(pose * shape.getBulletLocalPose());
    }
}

// Follows rebuild's rule that the first simulation shape sets the material, but needs no rebuild
// or re-entry.
void RigidActor::materialsChanged()
{
    for (int i = 0; i < m_Shapes.size(); ++i)
        if ((m_Shapes[i]->getFlags() & kShapeSimulation) != 0)
        {
            SetMaterial(*m_Body, *m_Shapes[i]);
            return;
        }
}

void RigidActor::shapesChanged()
{
    Scene* scene = m_Scene;
    if (scene != nullptr)
        scene->removeActor(*this);
    rebuild();
    // Pushes the stored mass and inertia again before re-entry. They are not recomputed from the
    // new shapes; setMassAndUpdateInertia does that.
    massChanged();
    if (scene != nullptr)
        scene->addActor(*this);
}

void RigidActor::filterChanged()
{
    // New broadphase pairs are filtered again only when the objects re-enter the world.
    if (m_Scene == nullptr)
        return;
    Scene* scene = m_Scene;
    scene->removeActor(*this);
    scene->addActor(*this);
}

RigidDynamic::RigidDynamic(const Transform& pose)
    : RigidActor(kActorRigidDynamic, pose), m_Mass(tuning::kDefaultMass),
      m_LinearDamping(tuning::kDefaultLinearDamping), m_AngularDamping(tuning::kDefaultAngularDamping),
      m_SleepThreshold(tuning::kDefaultSleepEnergy)
{
    setSleepThreshold(m_SleepThreshold);
    applyMass();
}

RigidDynamic::~RigidDynamic()
{
    // The base destructor deletes the body after this one has run, so the body must not keep a
    // pointer to the freed state.
    getBody()->setMotionState(nullptr);
    delete m_Kinematic;
}

void RigidDynamic::applyMass()
{
    btRigidBody& body = *getBody();
    const bool kinematic = (m_BodyFlags & kRigidBodyKinematic) != 0;
    // Bullet takes a zero mass for a static body; the kit keeps a dynamic one
    // (a kinematic body has no mass in Bullet's solver).
    body.setMassProps(kinematic ? 0.0f : m_Mass, kinematic ? btVector3(0, 0, 0) : ToBullet(m_Inertia));
    // Must follow setMassProps, which marks a zero-mass body static. Clearing the mark keeps a
    // kinematic body, or a dynamic one of zero mass, from being treated as static.
    int flags = body.getCollisionFlags() & ~btCollisionObject::CF_STATIC_OBJECT;
    flags = kinematic ? flags | btCollisionObject::CF_KINEMATIC_OBJECT
                      : flags & ~btCollisionObject::CF_KINEMATIC_OBJECT;
    body.setCollisionFlags(flags);
    // setMassProps changes only the local inverse inertia; the world-space tensor has to be
    // refreshed from it.
    body.updateInertiaTensor();
}

void RigidDynamic::massChanged()
{
    applyMass();
}

void RigidDynamic::setMass(float mass)
{
    m_Mass = mass;
    applyMass();
}

void RigidDynamic::setMassSpaceInertiaTensor(const Vec3& inertia)
{
    m_Inertia = inertia;
    applyMass();
}

void RigidDynamic::setCMassLocalPose(const Transform& pose)
{
    // Read before the mass pose changes, since getGlobalPose would then combine the old body pose
    // with the new offset. For an unrotated actor at x = 10, moving the mass centre from 0 to 2
    // would read as 8; restoring the saved pose puts the body at 12 instead.
    const Transform actorPose = getGlobalPose();
    setCMassPose(pose);
    shapesChanged();
    setGlobalPose(actorPose);
}

void RigidDynamic::setMassAndUpdateInertia(float mass, const Vec3* massLocalPosition)
{
    // Each simulation shape's solid moved into the actor's frame; the mass
    // spreads over their volume at one density.
    MassProperties solid;
    for (uint32_t i = 0; i < getNbShapes(); ++i)
    {
        Shape* shape = nullptr;
        getShapes(&shape, 1, i);
        if ((shape->getFlags() & kShapeSimulation) != 0)
            solid = Combined(solid, Transformed(GeometryMassProperties(shape->getGeometry()),
                                                ToBullet(shape->getLocalPose())));
    }
    m_Mass = mass;
    // Written as a negation so that a NaN volume also lands here, along with an actor that has no
    // simulation shapes. The mass is kept, with unit inertia and the mass frame on the actor's
    // origin.
    if (!(solid.volume > 0))
    {
        m_Inertia = Vec3{1, 1, 1};
        setCMassLocalPose(Transform{});
        return;
    }
    const btVector3 centre =
        massLocalPosition != nullptr
            ? ToBullet(*massLocalPosition)
            : btVector3(btScalar(solid.centre[0]), btScalar(solid.centre[1]), btScalar(solid.centre[2]));
    btVector3 moments;
    btQuaternion axes;
    // Bullet takes only the diagonal of an inertia tensor, so the mass frame is turned onto the
    // principal axes. The tensor is taken about the chosen centre, including one supplied by the
    // caller.
    PrincipalAxes(InertiaAbout(solid, mass, centre), moments, axes);
    // Stored before the mass pose is set, because setCMassLocalPose runs shapesChanged, which
    // pushes mass and inertia to the body.
    m_Inertia = FromBullet(moments);
    setCMassLocalPose(Transform{FromBullet(centre), FromBullet(axes)});
}

void RigidDynamic::setLinearDamping(float damping)
{
    m_LinearDamping = damping;
    // Marks the body's damping as stale, so the next applyDamping with a nonzero step converts it
    // again.
    m_DampingStep = 0.0f;
}

void RigidDynamic::setAngularDamping(float damping)
{
    m_AngularDamping = damping;
    m_DampingStep = 0.0f;
}

// The conversion to Bullet's damping depends on the step length, so it is repeated only when the
// step or a damping value has changed.
void RigidDynamic::applyDamping(float dt)
{
    if (dt == m_DampingStep)
        return;
    m_DampingStep = dt;
    getBody()->setDamping(tuning::BulletDamping(m_LinearDamping, dt),
                          tuning::BulletDamping(m_AngularDamping, dt));
}

Vec3 RigidDynamic::getLinearVelocity() const
{
    return FromBullet(getBody()->getLinearVelocity());
}

void RigidDynamic::setLinearVelocity(const Vec3& velocity)
{
    getBody()->setLinearVelocity(ToBullet(velocity));
    getBody()->activate(true);
}

Vec3 RigidDynamic::getAngularVelocity() const
{
    return FromBullet(getBody()->getAngularVelocity());
}

void RigidDynamic::setAngularVelocity(const Vec3& velocity)
{
    getBody()->setAngularVelocity(ToBullet(velocity));
    getBody()->activate(true);
}

// For mass 2 and a value of 10, before damping: kForce adds a speed of 0.5 over a step of 0.1 s,
// kImpulse adds 5 at once, kVelocityChange adds 10 at once, and kAcceleration adds 1 over that
// step, as its factor m_Mass cancels out. A kinematic actor ignores the call and is not woken.
void RigidDynamic::addForce(const Vec3& force, ForceMode mode)
{
    btRigidBody& body = *getBody();
    if ((m_BodyFlags & kRigidBodyKinematic) != 0)
        return;
    const btVector3 f = ToBullet(force);
    switch (mode)
    {
    case kForce:
        body.applyCentralForce(f);
        break;
    case kImpulse:
        body.applyCentralImpulse(f);
        break;
    case kVelocityChange:
        body.setLinearVelocity(body.getLinearVelocity() + f);
        break;
    case kAcceleration:
        body.applyCentralForce(f * m_Mass);
        break;
    }
    body.activate(true);
}

void RigidDynamic::addTorque(const Vec3& torque, ForceMode mode)
{
    btRigidBody& body = *getBody();
    if ((m_BodyFlags & kRigidBodyKinematic) != 0)
        return;
    const btVector3 t = ToBullet(torque);
    switch (mode)
    {
    case kForce:
        body.applyTorque(t);
        break;
    case kImpulse:
        body.applyTorqueImpulse(t);
        break;
    case kVelocityChange:
        body.setAngularVelocity(body.getAngularVelocity() + t);
        break;
    case kAcceleration:
        // The torque for a wanted angular acceleration is inertia times acceleration. Bullet
        // stores the inverse world tensor, so it is inverted back here.
        body.applyTorque(body.getInvInertiaTensorWorld().inverse() * t);
        break;
    }
    body.activate(true);
}

void RigidDynamic::setRigidBodyFlag(RigidBodyFlag flag, bool on)
{
    // Keeps the rule of acceptsSimulationGeometry from being broken after attachment; the refusal
    // comes before any state changes.
    if (flag == kRigidBodyKinematic && !on)
        for (int i = 0; i < int(getNbShapes()); ++i)
        {
            Shape* shape = nullptr;
            getShapes(&shape, 1, uint32_t(i));
            if ((shape->getFlags() & kShapeSimulation) != 0 &&
                shape->getGeometry().type == kGeometryTriangleMesh)
            {
                ReportError(
                    kErrorInvalidOperation,
                    "RigidDynamic::setRigidBodyFlag: an actor with a triangle-mesh simulation shape stays "
                    "kinematic",
                    __FILE__, __LINE__);
                return;
            }
        }
    const uint32_t old = m_BodyFlags;
    m_BodyFlags = on ? m_BodyFlags | flag : m_BodyFlags & ~uint32_t(flag);
    btRigidBody& body = *getBody();
    if (flag == kRigidBodyCCD)
    {
        btVector3 minimum, maximum;
        body.getCollisionShape()->getAabb(btTransform::getIdentity(), minimum, maximum);
        const btVector3 size = maximum - minimum;
        // Half the thinnest side of the compound's box, scaled, measured from the shapes attached
        // at this call. Zero for both values turns Bullet's continuous detection off.
        const float radius = tuning::kCcdThresholdPart * 0.5f * btMax(size[size.minAxis()], btScalar(0));
        body.setCcdMotionThreshold(on ? radius : 0.0f);
        body.setCcdSweptSphereRadius(on ? radius : 0.0f);
        return;
    }
    // Setting the kinematic flag to the value it already has stops here; otherwise a second
    // KinematicState would replace the first without freeing it.
    if (flag != kRigidBodyKinematic || old == m_BodyFlags)
        return;
    // The body changes kind outside the scene, so its broadphase pairs are filtered afresh with
    // the new collision flags.
    Scene* scene = getScene();
    if (scene != nullptr)
        scene->removeActor(*this);
    if (on)
    {
        // Starts from the current pose because setMotionState reads the state at once; any other
        // pose would make the body jump.
        m_Kinematic = new KinematicState(body.getWorldTransform());
        body.setMotionState(m_Kinematic);
        body.setLinearVelocity(btVector3(0, 0, 0));
        body.setAngularVelocity(btVector3(0, 0, 0));
    }
    else
    {
        body.setMotionState(nullptr);
        delete m_Kinematic;
        m_Kinematic = nullptr;
    }
    // Reads the flags updated above: zero mass on becoming kinematic, the stored mass and inertia
    // on becoming dynamic again.
    applyMass();
    body.activate(true);
    if (scene != nullptr)
        scene->addActor(*this);
}

void RigidDynamic::setKinematicTarget(const Transform& target)
{
    if (m_Kinematic == nullptr)
    {
        ReportError(kErrorInvalidOperation, "RigidDynamic::setKinematicTarget: the actor is not kinematic",
                    __FILE__, __LINE__);
        return;
    }
    // Converted to the body's pose, since Bullet reads the state directly; getKinematicTarget
    // undoes this.
    m_Kinematic->target = ToBullet(target) * ToBullet(m_CMassPose);
    m_Kinematic->hasTarget = true;
    getBody()->activate(true);
}

bool RigidDynamic::getKinematicTarget(Transform& target) const
{
    if (m_Kinematic == nullptr || !m_Kinematic->hasTarget)
        return false;
    target = FromBullet(m_Kinematic->target * ToBullet(m_CMassPose).inverse());
    return true;
}

void RigidDynamic::clearKinematicTarget()
{
    if (m_Kinematic == nullptr)
        return;
    // Holding the current pose makes the next step see no move, and so no velocity.
    m_Kinematic->target = getBody()->getWorldTransform();
    m_Kinematic->hasTarget = false;
}

bool RigidDynamic::isSleeping() const
{
    // A body that Bullet merely considers ready for sleep still counts as awake.
    return getBody()->getActivationState() == ISLAND_SLEEPING;
}

void RigidDynamic::wakeUp()
{
    getBody()->activate(true);
}

void RigidDynamic::putToSleep()
{
    btRigidBody& body = *getBody();
    // Cleared first, so the body does not resume its old motion when woken.
    body.setLinearVelocity(btVector3(0, 0, 0));
    body.setAngularVelocity(btVector3(0, 0, 0));
    body.setActivationState(ISLAND_SLEEPING);
}

void RigidDynamic::setSleepThreshold(float energy)
{
    m_SleepThreshold = energy;
    // Bullet compares speeds, not energy, so the threshold is converted and the result used for
    // both linear and angular speed.
    const float speed = tuning::SleepSpeed(energy);
    getBody()->setSleepingThresholds(speed, speed);
}

void RigidDynamic::setSolverIterationCounts(uint32_t position, uint32_t /*velocity*/)
{
    // Only the position count is kept; the velocity count has no effect.
    m_SolverIterations = position;
}
} // namespace pkit
