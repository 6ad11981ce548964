/*
 * Turns a size and offset into a four-cornered Box2D polygon on the body the base class picks. The
 * corners are laid out in the game object's space, taken through the collider-to-body matrix and
 * checked, and then the base makes the fixture. A new size does not touch the live fixture but
 * rebuilds it through RecreateFixtures, which calls back into CreateShapes.
 */
#include "Runtime/Physics2D/BoxCollider2D.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Camera/Culling/RendererLocalBounds.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>

void BoxCollider2D::Reset()
{
    Collider2D::Reset();
    m_Size = Vector2f(1.0f, 1.0f);
}

void BoxCollider2D::ResetFull()
{
    Collider2D::ResetFull();
    Vector3f center, extent;
    if (GetGameObject() == nullptr || !GetRendererLocalBounds(*GetGameObject(), center, extent))
        return;
    // Extents are half sizes, so (0.5, 1) gives the size (1, 2).
    SetSize(Vector2f(extent.x * 2.0f, extent.y * 2.0f));
    SetOffset(Vector2f(center.x, center.y));
}

void BoxCollider2D::CheckConsistency()
{
    Collider2D::CheckConsistency();
    // Tested before the minimum is applied, as std::max would let a NaN in its first argument
    // through.
    if (!std::isfinite(m_Size.x) || !std::isfinite(m_Size.y))
        m_Size = Vector2f(1.0f, 1.0f);
    m_Size = Vector2f(std::max(m_Size.x, kMinimumSize), std::max(m_Size.y, kMinimumSize));
}

void BoxCollider2D::SetSize(Vector2f size)
{
    const float dx = size.x - m_Size.x;
    const float dy = size.y - m_Size.y;
    if (dx * dx + dy * dy <= 1e-10f)
        return;
    m_Size = Vector2f(std::max(size.x, kMinimumSize), std::max(size.y, kMinimumSize));
    RecreateFixtures(true, nullptr);
}

void BoxCollider2D::CreateShapes(const Rigidbody2D* excludedBody)
{
    if (GetGameObject() == nullptr || !GetGameObject()->IsActiveInHierarchy())
        return;
    Matrix4x4f m;
    b2Body* body = CalculateBodyRelativeTransform(excludedBody, m);
    const Vector2f h(m_Size.x * 0.5f, m_Size.y * 0.5f);
    const Vector2f o = m_Offset;
    // Counter-clockwise from the lower left: size (2, 1) at offset (1, 0) spans x 0 to 2 and y
    // -0.5 to 0.5.
    const Vector2f local[4] = {
        {o.x - h.x, o.y - h.y}, {o.x + h.x, o.y - h.y}, {o.x + h.x, o.y + h.y}, {o.x - h.x, o.y + h.y}};
    Vector2f corners[4];
    b2Vec2 points[4];
    for (int i = 0; i < 4; ++i)
    {
        corners[i] = Vector2f(m.Get(0, 0) * local[i].x + m.Get(0, 1) * local[i].y + m.Get(0, 3),
                              m.Get(1, 0) * local[i].x + m.Get(1, 1) * local[i].y + m.Get(1, 3));
        points[i].Set(corners[i].x, corners[i].y);
    }
    // Has to precede Set, which expects a proper polygon; a zero scale on one axis flattens the
    // box and ends here.
    if (!IsValidPolygon(corners, 4))
        return;
    b2PolygonShape shape;
    shape.Set(points, 4);
    shape.m_radius = GetPolygonSkinRadius();
    b2FixtureDef def;
    // A local shape will do, since Box2D clones it when it creates the fixture.
    def.shape = &shape;
    CreateFixtures(m, def, body, nullptr);
}

ORVEL_IMPLEMENT_OBJECT_SERIALIZE(BoxCollider2D)

void RegisterClass_BoxCollider2D()
{
    if (Object::ClassIDToClassInfo(Collider2D::kClassID) == nullptr)
        RegisterClass_Collider2D();
    Object::RegisterClass(BoxCollider2D::kClassID, Collider2D::kClassID, "BoxCollider2D",
                          sizeof(BoxCollider2D), &ProduceObject<BoxCollider2D>, false);
}
