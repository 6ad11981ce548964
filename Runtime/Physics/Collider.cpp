/*
 * Keeps a collider's kit shape in step with its game object. The shape hangs on the actor of the
 * nearest active Rigidbody up the hierarchy or, without one, on a static actor of its own.
 * CreateWithGeometry builds the shape and chooses between the two; Cleanup takes it down again.
 * Layer, transform and forced re-creation messages arrive through the handlers and end in new
 * filter data, a new pose or a new shape. A null m_Shape means there is no shape, which entry
 * points such as TransformChanged test first. The body is read back through the shape's actor, so
 * it is known only once the shape is attached.
 */
#include "Runtime/Physics/Collider.h"

#include "Platform/PhysicsKitLinux/Physics.h"
#include "Platform/PhysicsKitLinux/RigidActor.h"
#include "Platform/PhysicsKitLinux/Scene.h"
#include "Platform/PhysicsKitLinux/Shape.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageDispatchTable.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Core/Logging/LogString.h"
#include "Runtime/Physics/PhysicsFilterShader.h"
#include "Runtime/Physics/PhysicsReports.h"
#include "Runtime/Physics/Rigidbody.h"
#include "Runtime/Scene/HierarchyPaths.h"
#include "Runtime/Scene/Transform.h"
#include "Runtime/Transfer/ObjectTransfer.h"

#include <algorithm>

namespace
{
// Bits of a message interest mask, so they combine: 3 asks for both collision kinds.
constexpr uint32_t kInterestCollisionStay = 1;
constexpr uint32_t kInterestCollisionEnterExit = 2;
constexpr uint32_t kInterestTriggerStay = 512;

pkit::Transform ToKitPose(const Vector3f& position, const Quaternionf& rotation)
{
    return pkit::Transform{{position.x, position.y, position.z},
                           {rotation.x, rotation.y, rotation.z, rotation.w}};
}

void HandleLayersChanged(Object* receiver, int32_t, const MessageData&)
{
    static_cast<Collider*>(receiver)->OnLayersChanged();
}

void HandleForceRecreate(Object* receiver, int32_t, const MessageData&)
{
    static_cast<Collider*>(receiver)->OnForceRecreate();
}

// The message carries the change mask as a signed integer; the cast keeps the top bit, which
// TransformChanged tests as 0x80000000.
void HandleTransformChanged(Object* receiver, int32_t, const MessageData& data)
{
    static_cast<Collider*>(receiver)->TransformChanged(uint32_t(data.GetInt()));
}
} // namespace

Collider::Collider(int32_t label, CreationMode mode) : Orvel::Component(label, mode)
{
    // Without a physics manager m_ContactOffset keeps its initial value.
    if (PhysicsManager* manager = GetPhysicsManagerPtr())
        m_ContactOffset = manager->GetDefaultContactOffset();
}

Collider::~Collider() = default;

void Collider::PrepareForDestroy()
{
    // Other colliders hold raw pointers to this one in their ignore lists, so the pairs must be
    // undone before the object goes.
    GetPhysicsReports().RemoveTriggerPairsOfCollider(*this);
    ForgetIgnoredColliders();
    Orvel::Component::PrepareForDestroy();
}

ORVEL_IMPLEMENT_OBJECT_SERIALIZE(Collider)

uint32_t Collider::ReportFlags(uint32_t interestFlags)
{
    // Stay is tested first because its value holds the enter/exit bits plus 0x800: an interest of
    // 3 gives 0x21C00. Both values leave the low byte clear, where WriteFilterData puts the layer.
    if ((interestFlags & kInterestCollisionStay) != 0)
        return 0x21C00;
    if ((interestFlags & kInterestCollisionEnterExit) != 0)
        return 0x21400;
    return 0;
}

Transform& Collider::GetTransformRef() const
{
    return *GetGameObject()->GetTransform();
}

// The attachment test comes first because the next one dereferences the game object.
bool Collider::IsActiveAndEnabled() const
{
    return IsAttached() && GetGameObject()->IsActiveInHierarchy() && m_Enabled;
}

void Collider::AfterLoad(int32_t mode)
{
    Orvel::Component::AfterLoad(mode);
    if (!IsActiveAndEnabled())
    {
        Cleanup();
        return;
    }
    // A shape that survives loading was built from the earlier values, so the loaded material and
    // trigger state are applied to it; CreateIfMissing then leaves it alone.
    if (m_Shape != nullptr)
    {
        SetMaterial(m_Material);
        SetIsTrigger(m_IsTrigger);
    }
    CreateIfMissing();
    UpdateRigidbodyMass();
}

void Collider::SetMaterial(PPtr<PhysicMaterial> material)
{
    m_Material = material;
    if (m_Shape != nullptr)
        m_Shape->setMaterial(GetDefaultPhysicsMaterial());
}

void Collider::AddIgnoredCollider(Collider& other)
{
    // Both sides hold the pair, so whichever goes first takes it out of the other.
    if (&other == this || IsIgnoring(&other))
        return;
    // The list stays sorted by address, which the binary searches in IsIgnoring and
    // ForgetIgnoredColliders rely on. Testing one side for duplicates is enough because both sides
    // are always inserted together.
    m_IgnoredColliders.insert(std::lower_bound(m_IgnoredColliders.begin(), m_IgnoredColliders.end(), &other),
                              &other);
    dynamic_array<Collider*>& theirs = other.m_IgnoredColliders;
    theirs.insert(std::lower_bound(theirs.begin(), theirs.end(), this), this);
}

bool Collider::IsIgnoring(const Collider* other) const
{
    return std::binary_search(m_IgnoredColliders.begin(), m_IgnoredColliders.end(), other);
}

void Collider::ForgetIgnoredColliders()
{
    // A collider never ignores itself, so the list erased from is never the one being walked; our
    // own list is emptied only afterwards.
    for (Collider* other : m_IgnoredColliders)
    {
        dynamic_array<Collider*>& theirs = other->m_IgnoredColliders;
        auto found = std::lower_bound(theirs.begin(), theirs.end(), this);
        if (found != theirs.end() && *found == this)
            theirs.erase(found);
    }
    m_IgnoredColliders.clear();
}

void Collider::OnMessageInterestFlagsChanged(uint32_t flags)
{
    if (m_Shape == nullptr)
        return;
    // A shape on a body gets its report flags from the body's message.
    if (GetStaticActor() != nullptr && (flags & kInterestTriggerStay) != 0)
        GetPhysicsReports().PromoteTriggerPairsOfCollider(*this);
    // The interest is read again from the game objects here, not taken from the argument.
    WriteFilterData();
}

void Collider::Deactivate(int32_t mode)
{
    Orvel::Component::Deactivate(mode);
    GetPhysicsReports().RemoveTriggerPairsOfCollider(*this);
    Cleanup();
    ForgetIgnoredColliders();
}

void Collider::SetEnabled(bool enabled)
{
    if (enabled == m_Enabled)
        return;
    // Must be set before CreateIfMissing, which reads it through IsActiveAndEnabled: when
    // disabling, Cleanup removes the shape and nothing is built in its place.
    m_Enabled = enabled;
    if (!enabled)
        GetPhysicsReports().RemoveTriggerPairsOfCollider(*this);
    Cleanup();
    CreateIfMissing();
}

void Collider::SetIsTrigger(bool trigger)
{
    m_IsTrigger = trigger;
    if (m_Shape != nullptr)
        ApplyShapeFlags();
}

// Swaps only the role bits and keeps others, such as visualization. Simulation and trigger exclude
// each other, while scene queries find the shape in both roles. Needs a shape.
void Collider::ApplyShapeFlags()
{
    const uint32_t flags = m_Shape->getFlags() &
                           ~uint32_t(pkit::kShapeSimulation | pkit::kShapeSceneQuery | pkit::kShapeTrigger);
    m_Shape->setFlags(m_IsTrigger ? flags | pkit::kShapeSceneQuery | pkit::kShapeTrigger
                                  : flags | pkit::kShapeSceneQuery | pkit::kShapeSimulation);
}

// Packs what the filter shader needs into four words. Word 0 holds the layer in its low byte and
// the report flags above it: layer 8 with enter/exit interest gives 0x21408. Words 1 and 3 are the
// low and high halves of this collider's address, and word 2 describes the body. The body is found
// through the shape's actor, so for a shape on a body this must run after attachShape, or the
// shape would be marked static.
void Collider::WriteFilterData()
{
    const uint64_t address = reinterpret_cast<uintptr_t>(this);
    const Orvel::GameObject& gameObject = *GetGameObject();
    const Rigidbody* body = GetRigidbody();
    // Messages also go to the body's game object, so its interest counts along with the collider's
    // own.
    uint32_t interest = gameObject.GetMessageInterestFlags();
    if (body != nullptr && body->IsAttached())
        interest |= body->GetGameObject()->GetMessageInterestFlags();
    pkit::FilterData data;
    data.word0 = (gameObject.GetLayer() & 0xFF) | ReportFlags(interest);
    data.word1 = uint32_t(address);
    data.word3 = uint32_t(address >> 32);
    data.word2 = kFilterStatic;
    if (body != nullptr)
    {
        const int32_t mode = body->GetCollisionDetectionMode();
        data.word2 = kFilterDynamic | (mode == 1 ? kFilterContinuous : 0u) |
                     (mode == 2 ? kFilterContinuous | kFilterContinuousDynamic : 0u) |
                     (body->GetDetectCollisions() ? 0u : kFilterCollisionsDisabled);
    }
    m_Shape->setSimulationFilterData(data);
    // Queries get the same layer and address but no body flags.
    data.word2 = 0;
    m_Shape->setQueryFilterData(data);
}

pkit::RigidStatic* Collider::GetStaticActor() const
{
    if (m_Shape == nullptr || m_Shape->getActor() == nullptr ||
        m_Shape->getActor()->getType() != pkit::kActorRigidStatic)
        return nullptr;
    return static_cast<pkit::RigidStatic*>(m_Shape->getActor());
}

// The extent is half the size: a box from 1 to 5 along an axis gives center 3 and extent 2.
// Without a shape the result is a point at the transform's position.
void Collider::GetBounds(Vector3f& center, Vector3f& extent) const
{
    if (m_Shape == nullptr)
    {
        center = GetTransformRef().GetPosition();
        extent = Vector3f(0, 0, 0);
        return;
    }
    const pkit::Bounds3 bounds = m_Shape->getWorldBounds();
    const Vector3f minimum(bounds.minimum.x, bounds.minimum.y, bounds.minimum.z);
    const Vector3f maximum(bounds.maximum.x, bounds.maximum.y, bounds.maximum.z);
    center = (minimum + maximum) * 0.5f;
    extent = (maximum - minimum) * 0.5f;
}

void Collider::Cleanup()
{
    if (m_Shape == nullptr)
        return;
    pkit::RigidActor* actor = m_Shape->getActor();
    if (actor != nullptr && actor->getType() == pkit::kActorRigidStatic)
        actor->release(); // a static actor of our own, released with its shape
    else
        m_Shape->release(); // detached from the body's actor first
    m_Shape = nullptr;
}

void Collider::RecreateShape()
{
    if (m_Shape == nullptr)
        return;
    Cleanup();
    Create(nullptr);
}

void Collider::CreateIfMissing()
{
    if (m_Shape == nullptr && IsActiveAndEnabled())
        Create(nullptr);
}

// CreateWithGeometry sets no userData on a static actor, so a collider without a body yields null
// here.
Rigidbody* Collider::GetRigidbody() const
{
    if (m_Shape == nullptr || m_Shape->getActor() == nullptr)
        return nullptr;
    return static_cast<Rigidbody*>(m_Shape->getActor()->userData);
}

// The search starts at the collider's own game object, so a body there wins over one on a parent.
// Bodies on inactive objects are passed over, as is the one to ignore.
Rigidbody* Collider::FindAttachedRigidbody(const Rigidbody* ignore) const
{
    for (const Transform* transform = &GetTransformRef(); transform != nullptr;
         transform = transform->GetParent())
    {
        Orvel::GameObject* gameObject = transform->GetGameObject();
        auto* body = static_cast<Rigidbody*>(gameObject->GetComponentExactClass(Rigidbody::kClassID));
        if (body != nullptr && body != ignore && gameObject->IsActiveInHierarchy())
            return body;
    }
    return nullptr;
}

// Passing the body on as the one to ignore makes the search settle on the next body further up, or
// on a static actor.
void Collider::RecreateWithout(Rigidbody* body)
{
    if (IsActiveAndEnabled())
        Create(body);
}

void Collider::UpdateRigidbodyMass()
{
    if (Rigidbody* body = GetRigidbody())
        body->UpdateMassDistribution();
}

// Gives the collider's pose relative to the body, leaving out scale: with an unrotated body at
// (10, 0, 0), a collider at (12, 1, 0) gets (2, 1, 0). If an element is not finite it logs an
// error and returns false with the outputs untouched, so callers must not use them then.
bool Collider::ComputeShapeMatrix(const Transform& bodyTransform, Vector3f& position,
                                  Quaternionf& rotation) const
{
    const Matrix4x4f matrix = bodyTransform.GetWorldToLocalMatrixNoScale() * GetColliderWorldMatrix();
    for (int column = 0; column < 4; ++column)
        for (int row = 0; row < 3; ++row)
            if (!std::isfinite(matrix.Get(row, column)))
            {
                LogString(("Infinity or NaN floating point numbers appear when calculating the transform "
                           "matrix for "
                           "a Collider. " +
                           FormatSceneHierarchyPath(this))
                              .c_str(),
                          0, "", 0, kLogModeError, GetInstanceID(), 0, nullptr);
                return false;
            }
    position = matrix.GetPosition();
    rotation = MatrixToQuaternion(matrix);
    return true;
}

void Collider::CreateWithGeometry(const pkit::Geometry& geometry, Rigidbody* ignore)
{
    pkit::Physics* physics = GetPhysicsSDK();
    pkit::Scene* scene = GetPhysicsScene();
    if (physics == nullptr || scene == nullptr)
        return;
    m_Shape =
        physics->createShape(geometry, GetDefaultPhysicsMaterial(),
                             pkit::kShapeSimulation | pkit::kShapeSceneQuery | pkit::kShapeVisualization);
    if (m_Shape == nullptr)
        return;
    m_Shape->userData = this;
    // The shape was created as a simulated one; this turns it into a trigger where m_IsTrigger
    // asks for that.
    ApplyShapeFlags();
    m_Shape->setRestOffset(0.0f);
    m_Shape->setContactOffset(m_ContactOffset);
    if (Rigidbody* body = FindAttachedRigidbody(ignore))
    {
        // A failed attachment leaves the collider without a shape; it does not fall back to a
        // static actor.
        if (!AttachToBody(*body))
            Cleanup();
        return;
    }
    WriteFilterData();
    pkit::RigidStatic* actor = physics->createRigidStatic(pkit::Transform{});
    // Attaching comes before posing because UpdateStaticActorPose finds the actor through the
    // shape. The actor enters the scene last, with filter data and pose already in place.
    actor->attachShape(*m_Shape);
    UpdateStaticActorPose();
    scene->addActor(*actor);
}

bool Collider::AttachToBody(Rigidbody& body)
{
    // The body may not have its actor yet, so it is asked to create one before the actor is
    // fetched.
    body.Create(true);
    pkit::RigidDynamic* actor = body.GetActor();
    if (actor == nullptr)
    {
        LogString(
            "Could not create actor. Maybe you are using too many colliders or rigidbodies in your scene?", 0,
            "", 0, kLogModeError, GetInstanceID(), 0, nullptr);
        return false;
    }
    actor->setRigidBodyFlag(pkit::kRigidBodyCCD, body.GetCollisionDetectionMode() != 0);
    Vector3f position;
    Quaternionf rotation;
    // With an unusable matrix the shape is still attached, at the local pose it already has.
    if (ComputeShapeMatrix(*body.GetGameObject()->GetTransform(), position, rotation))
        m_Shape->setLocalPose(ToKitPose(position, rotation));
    actor->attachShape(*m_Shape);
    // Runs after attachShape so that the filter data sees the body; the mass distribution follows
    // once the new shape and its pose are in place.
    WriteFilterData();
    body.UpdateMassDistribution();
    body.MarkVehicleDirty();
    return true;
}

void Collider::GetColliderWorldPose(Vector3f& position, Quaternionf& rotation) const
{
    GetTransformRef().GetPositionAndRotation(position, rotation);
}

Matrix4x4f Collider::GetColliderWorldMatrix() const
{
    Vector3f position;
    Quaternionf rotation;
    GetColliderWorldPose(position, rotation);
    Matrix4x4f matrix;
    matrix.SetTR(position, rotation);
    return matrix;
}

void Collider::UpdateStaticActorPose()
{
    pkit::RigidStatic* actor = GetStaticActor();
    if (actor == nullptr)
        return;
    Vector3f position;
    Quaternionf rotation;
    GetColliderWorldPose(position, rotation);
    actor->setGlobalPose(ToKitPose(position, rotation));
}

void Collider::TransformChanged(uint32_t mask)
{
    if (m_Shape == nullptr)
        return;
    // The two differ when the new parent chain leads to another body, to none, or to a first one;
    // each case needs the shape on a different actor. Creation can fail, hence the second null
    // test.
    if ((mask & kParentChanged) != 0 && FindAttachedRigidbody(nullptr) != GetRigidbody())
    {
        RecreateShape();
        if (m_Shape == nullptr)
            return;
    }
    if ((mask & kScaleChanged) != 0)
        ScaleChanged();
    Rigidbody* body = GetRigidbody();
    if (body == nullptr)
    {
        UpdateStaticActorPose();
        return;
    }
    Vector3f position;
    Quaternionf rotation;
    if (ComputeShapeMatrix(*body->GetGameObject()->GetTransform(), position, rotation))
    {
        m_Shape->setLocalPose(ToKitPose(position, rotation));
        body->WakeUp();
    }
    // A collider on the body's own object moves along with it, so moving or turning that object
    // leaves the mass distribution alone. On a child object the same change shifts the shape
    // relative to the body and the distribution is computed anew.
    if ((mask & (kScaleChanged | 0x80000000u)) != 0 || body->GetGameObject() != GetGameObject())
        body->UpdateMassDistribution();
}

void Collider::OnLayersChanged()
{
    if (m_Shape != nullptr)
        WriteFilterData();
}

void Collider::OnForceRecreate()
{
    if (IsActiveAndEnabled())
        Create(nullptr);
}

void RegisterClass_Collider()
{
    // The base class must be registered first, since Collider names it as its parent.
    if (Object::ClassIDToClassInfo(Orvel::Component::kClassID) == nullptr)
        Orvel::RegisterClass_Component();
    Object::RegisterClass(Collider::kClassID, Orvel::Component::kClassID, "Collider", sizeof(Collider),
                          nullptr, true);
}

void InitializeColliderClass()
{
    RegisterClassMessageHandler(Collider::kClassID, kLayersChanged, &HandleLayersChanged, 0);
    RegisterClassMessageHandler(Collider::kClassID, kForceRecreateCollider, &HandleForceRecreate, 0);
    // Declared with an integer parameter because its handler reads the change mask from the
    // message.
    RegisterClassMessageHandler(Collider::kClassID, kTransformChanged, &HandleTransformChanged,
                                kMessageParameterInt);
}
