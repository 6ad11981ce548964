/*
 * Manages the life of a collider's Box2D fixtures, from the choice of body to their removal. A
 * change normally runs through RecreateFixtures, which wakes the neighbours, destroys the old
 * fixtures and has the subclass build new ones; the subclass asks for the body and matrix, then
 * hands its shapes to CreateFixtures. That step records the matrix and body scale used, and the
 * transform handler compares against them to skip needless rebuilds. Contact pairs are marked
 * before their fixtures go, so the manager can tell a rebuild from a removal.
 */
#include "Runtime/Physics2D/Collider2D.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageDispatchTable.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Physics2D/ClampOrDefault.h"
#include "Runtime/Physics2D/CollisionRecord2D.h"
#include "Runtime/Physics2D/Physics2DManager.h"
#include "Runtime/Physics2D/Physics2DModule.h"
#include "Runtime/Physics2D/Rigidbody2D.h"
#include "Runtime/Scene/Transform.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>

namespace
{
constexpr float kFriction = 0.4f;
constexpr float kBounciness = 0.0f;

Matrix4x4f ZRotationMatrix(float angle)
{
    Matrix4x4f matrix;
    matrix.Get(0, 0) = std::cos(angle);
    matrix.Get(0, 1) = -std::sin(angle);
    matrix.Get(1, 0) = std::sin(angle);
    matrix.Get(1, 1) = std::cos(angle);
    return matrix;
}

bool ActiveAndEnabled(Collider2D& collider)
{
    return collider.GetGameObject() != nullptr && collider.GetGameObject()->IsActiveInHierarchy() &&
           collider.GetEnabled();
}

// Gives null for every static body, so the ground body's user data is never read as a Rigidbody2D.
Rigidbody2D* BodyOwner(b2Body* body)
{
    return body != nullptr && body->GetType() != b2_staticBody
               ? reinterpret_cast<Rigidbody2D*>(body->GetUserData().pointer)
               : nullptr;
}

void HandleTransformChanged(Object* receiver, int32_t, const MessageData& data)
{
    static_cast<Collider2D*>(receiver)->OnTransformChanged(data.GetInt());
}

void HandleLayersChanged(Object* receiver, int32_t, const MessageData&)
{
    static_cast<Collider2D*>(receiver)->Refilter();
}
} // namespace

void Collider2D::Reset()
{
    Behaviour::Reset();
    m_Density = 1.0f;
    m_Material = PPtr<PhysicsMaterial2D>();
    m_Offset = Vector2f();
    m_IsTrigger = false;
    m_UsedByEffector = false;
}

void Collider2D::CheckConsistency()
{
    Behaviour::CheckConsistency();
    // A density of -2 becomes 0, 5e6 becomes 1e6 and NaN becomes 1.
    m_Density = ClampOrDefault(m_Density, 0.0f, 1e6f, 1.0f);
    if (!std::isfinite(m_Offset.x) || !std::isfinite(m_Offset.y))
        m_Offset = Vector2f();
}

void Collider2D::AfterLoad(int32_t mode)
{
    Behaviour::AfterLoad(mode);
    if (GetGameObject() == nullptr || !GetGameObject()->IsActiveInHierarchy())
        return;
    if (mode == 0 || (mode & (4 | 16)) != 0)
    {
        // Only bit 16 keeps the contacts: mode 16 or 20 rebuilds with the pairs marked as
        // re-creating, mode 0 or 4 with them marked as gone.
        RecreateFixtures((mode & 16) != 0, nullptr);
        if (Rigidbody2D* body = GetAttachedRigidbody(false))
            body->WakeUp();
    }
}

void Collider2D::Deactivate(int32_t mode)
{
    Behaviour::Deactivate(mode);
    DestroyFixtures(false);
    Physics2DManager::ForgetColliderContacts(*this);
}

void Collider2D::PrepareForDestroy()
{
    // One destroyed without being deactivated leaves the world here, on the main thread: its fixtures
    // would go on colliding with their user data freed. Its pairs go first, since ending one asks
    // whether the game objects, which may have gone in an earlier batch, are active.
    Physics2DManager::ForgetColliderContacts(*this);
    DestroyFixtures(false);
    Behaviour::PrepareForDestroy();
}

void Collider2D::AddToManager()
{
    // AfterLoad may have built the fixtures already; CreateFixtures appends, so a second call
    // would double them.
    if (m_Fixtures.empty())
        CreateShapes(nullptr);
}

void Collider2D::RemoveFromManager()
{
    DestroyFixtures(false);
}

void Collider2D::RecreateFixtures(bool keepContacts, const Rigidbody2D* excludedBody)
{
    // Must come before the destruction, because the contacts it walks disappear with the fixtures.
    // A sleeping body that rested on this collider would otherwise not notice the change.
    WakeTouchingBodies();
    if (GetGameObject() == nullptr || !GetGameObject()->IsActiveInHierarchy())
    {
        DestroyFixtures(false);
        return;
    }
    // A disabled collider gets no new fixtures, so its pairs cannot be carried over.
    DestroyFixtures(keepContacts && GetEnabled());
    if (GetEnabled())
        CreateShapes(excludedBody);
}

void Collider2D::DestroyFixtures(bool keepContacts)
{
    if (m_Fixtures.empty())
        return;
    // Re-made fixtures that touch again go on staying; the others' pairs end without a message.
    Physics2DManager::MarkColliderContacts(*this, keepContacts ? CollisionRecord2D::kRecreating
                                                               : CollisionRecord2D::kGone);
    // Read before the loop, which leaves the fixture pointers dangling. One body is enough, as all
    // the fixtures share it.
    b2Body* body = m_Fixtures[0]->GetBody();
    {
        // Box2D recomputes a body's mass on each fixture removal; the scope spans the loop so that
        // one explicit reset after it does the work.
        MassResetSuspension suspension;
        for (b2Fixture* fixture : m_Fixtures)
            body->DestroyFixture(fixture);
    }
    if (body->GetType() != b2_staticBody)
        body->ResetMassData();
    m_Fixtures.clear();
    m_CreationTransform = Matrix4x4f();
}

void Collider2D::CreateFixtures(const Matrix4x4f& matrix, const b2FixtureDef& fixtureDef, b2Body* body,
                                const dynamic_array<const void*>* shapes)
{
    if (!ActiveAndEnabled(*this) || body == nullptr)
        return;
    // The caller's definition supplies the shape, but its friction, restitution, density, user
    // data and sensor flag are overwritten below.
    b2FixtureDef def = fixtureDef;
    // No material class exists, so neither the collider's nor the settings' default resolves.
    def.friction = kFriction;
    def.restitution = kBounciness;
    const Rigidbody2D* owner = BodyOwner(body);
    def.density = owner != nullptr && owner->GetUseAutoMass() ? m_Density : 1.0f;
    def.userData.pointer = reinterpret_cast<uintptr_t>(this);
    def.isSensor = m_IsTrigger;
    {
        MassResetSuspension suspension;
        if (shapes == nullptr)
            m_Fixtures.push_back(body->CreateFixture(&def));
        else
            for (const void* shape : *shapes)
            {
                def.shape = static_cast<const b2Shape*>(shape);
                m_Fixtures.push_back(body->CreateFixture(&def));
            }
    }
    body->ResetMassData();
    // The reference state for OnTransformChanged, so it must match what the fixtures were just
    // built with.
    m_CreationTransform = matrix;
    m_BodyScaleReference = owner != nullptr ? owner->GetGameObject()->GetTransform()->GetLocalScale()
                                            : Vector3f(1.0f, 1.0f, 1.0f);
}

// Walks up from the collider's own transform to the first usable body, then removes that body's
// position and Z rotation from the world matrix. Scale stays in, since Box2D bodies have none.
// With the collider at (5, 2) and a body above it at (3, 2) turned by 90 degrees, the difference
// (2, 0) turns back to (0, -2).
b2Body* Collider2D::CalculateBodyRelativeTransform(const Rigidbody2D* excludedBody, Matrix4x4f& matrix) const
{
    Transform& transform = *GetGameObject()->GetTransform();
    Matrix4x4f world;
    transform.CalculateTransformMatrix(world);
    for (Transform* holder = &transform; holder != nullptr; holder = holder->GetParent())
    {
        auto* body =
            static_cast<Rigidbody2D*>(holder->GetGameObject()->GetComponentExactClass(Rigidbody2D::kClassID));
        if (body == nullptr || body == excludedBody || !holder->GetGameObject()->IsActiveInHierarchy() ||
            body->GetBody() == nullptr)
            continue;
        Vector3f position;
        Quaternionf rotation;
        holder->GetPositionAndRotation(position, rotation);
        const Matrix4x4f unturn = ZRotationMatrix(-ZAngleOf(rotation));
        Matrix4x4f relative = world;
        // On the body's own game object the translation is zero by definition; setting it avoids
        // the rounding of a subtraction.
        if (holder == &transform)
            relative.Get(0, 3) = relative.Get(1, 3) = relative.Get(2, 3) = 0.0f;
        else
            for (int row = 0; row < 3; ++row)
                relative.Get(row, 3) -= position[row];
        MultiplyMatrices4x4(unturn, relative, matrix);
        return body->GetBody();
    }
    // Without a body, the fixtures are placed in world coordinates on the ground body.
    matrix = world;
    return Physics2DManager::GetGroundBody();
}

Rigidbody2D* Collider2D::GetAttachedRigidbody(bool searchHierarchy) const
{
    // The body that carries the fixtures wins over the hierarchy. The search below takes the
    // nearest component even if it is inactive or has no Box2D body, unlike
    // CalculateBodyRelativeTransform.
    if (!m_Fixtures.empty())
        if (Rigidbody2D* owner = BodyOwner(m_Fixtures[0]->GetBody()))
            return owner;
    if (!searchHierarchy || GetGameObject() == nullptr)
        return nullptr;
    for (Transform* holder = GetGameObject()->GetTransform(); holder != nullptr; holder = holder->GetParent())
        if (auto* body = static_cast<Rigidbody2D*>(
                holder->GetGameObject()->GetComponentExactClass(Rigidbody2D::kClassID)))
            return body;
    return nullptr;
}

bool Collider2D::OverlapPoint(Vector2f point) const
{
    if (GetGameObject() == nullptr || !GetGameObject()->IsActiveInHierarchy())
        return false;
    // Takes a world-space point; a hit on one fixture is enough.
    for (const b2Fixture* fixture : m_Fixtures)
        if (fixture->TestPoint(b2Vec2(point.x, point.y)))
            return true;
    return false;
}

void Collider2D::Refilter()
{
    // Box2D applies the new filtering at its next step, to existing contacts and to new pairs.
    for (b2Fixture* fixture : m_Fixtures)
        fixture->Refilter();
    if (!m_Fixtures.empty())
        m_Fixtures[0]->GetBody()->SetAwake(true);
}

void Collider2D::WakeTouchingBodies()
{
    if (m_Fixtures.empty())
        return;
    // The list belongs to the body, so contacts of other colliders on it count too. Waking both
    // sides saves finding out which one is the neighbour.
    for (b2ContactEdge* edge = m_Fixtures[0]->GetBody()->GetContactList(); edge != nullptr; edge = edge->next)
        if (edge->contact->IsEnabled())
        {
            edge->contact->GetFixtureA()->GetBody()->SetAwake(true);
            edge->contact->GetFixtureB()->GetBody()->SetAwake(true);
        }
}

void Collider2D::OnTransformChanged(int32_t mask)
{
    Physics2DManager* manager = GetPhysics2DManager();
    if (!IsAddedToManager() || manager == nullptr || !manager->GetTransformMessagesEnabled())
        return;
    if (mask & kParentChanged)
    {
        // The rebuild already uses the new matrix, so the comparison below is not needed after it.
        // With the same body, control falls through to it.
        if (GetAttachedRigidbody(false) != FindRigidbody2DInParents(*GetGameObject(), nullptr))
        {
            RecreateFixtures(true, nullptr);
            return;
        }
    }
    // Moving a body together with its colliders leaves this matrix unchanged and rebuilds nothing,
    // whereas moving a collider by 0.5 relative to its body exceeds the 1e-5 tolerance and does.
    Matrix4x4f matrix;
    b2Body* body = CalculateBodyRelativeTransform(nullptr, matrix);
    const Rigidbody2D* owner = BodyOwner(body);
    const Vector3f scale = owner != nullptr ? owner->GetGameObject()->GetTransform()->GetLocalScale()
                                            : Vector3f(1.0f, 1.0f, 1.0f);
    const Vector3f scaleChange = scale - m_BodyScaleReference;
    bool same =
        scaleChange.x * scaleChange.x + scaleChange.y * scaleChange.y + scaleChange.z * scaleChange.z <=
        1e-10f;
    for (int i = 0; same && i < 16; ++i)
        same = std::fabs(matrix.m_Data[i] - m_CreationTransform.m_Data[i]) <= 1e-5f;
    if (!same && (mask & (kPositionChanged | kRotationChanged | kScaleChanged)) != 0)
        RecreateFixtures(true, nullptr);
}

void Collider2D::SetIsTrigger(bool trigger)
{
    if (trigger == m_IsTrigger)
        return;
    m_IsTrigger = trigger;
    RecreateFixtures(true, nullptr);
}

void Collider2D::SetOffset(Vector2f offset)
{
    const float dx = offset.x - m_Offset.x;
    const float dy = offset.y - m_Offset.y;
    // The limit is on the squared distance, so a move of up to 0.00001 is dropped without being
    // stored.
    if (dx * dx + dy * dy <= 1e-10f)
        return;
    m_Offset = offset;
    RecreateFixtures(true, nullptr);
}

void RegisterClass_Collider2D()
{
    if (Object::ClassIDToClassInfo(Behaviour::kClassID) == nullptr)
        RegisterClass_Behaviour();
    // Abstract, hence the zero size and a producer that makes nothing.
    Object::RegisterClass(Collider2D::kClassID, Behaviour::kClassID, "Collider2D", 0, &ProduceNothing, true);
}

void InitializeCollider2DClass()
{
    // The transform message carries its change mask as an int, which the handler reads; the layer
    // message has no parameter.
    RegisterClassMessageHandler(Collider2D::kClassID, kTransformChanged, &HandleTransformChanged,
                                kMessageParameterInt);
    RegisterClassMessageHandler(Collider2D::kClassID, kLayersChanged, &HandleLayersChanged, 0);
}
