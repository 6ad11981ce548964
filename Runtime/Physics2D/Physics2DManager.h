#pragma once

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Interfaces/IPhysics2D.h"

#include <cstdint>
#include <vector>

class b2Body;
class b2World;
class CollisionListener2D;
class Rigidbody2D;

// The 2D physics module: the process's one Box2D world with its static
// ground body (which carries the fixtures of colliders without a rigid
// body), the rigid bodies by hierarchy depth, and the queries. Each fixed
// step steps the world and writes the poses of awake bodies (and of those
// that fell asleep in it) back to their transforms, parents before
// children, changing only the position's x and y and the rotation's twist
// about z; each frame interpolates or extrapolates the bodies that ask for
// it. While it writes, colliders (and, during the per-frame pass, bodies)
// ignore their transform changes. Main thread only.
class Physics2DManager : public IPhysics2D
{
public:
    static constexpr int32_t kDepthListCount = 64;

    Physics2DManager();
    ~Physics2DManager() override = default;

    void FixedUpdate() override;
    void DynamicUpdate() override;
    void* CreateCollision2D(const void* record) override;
    bool GetRayIntersection(const Ray& ray, int32_t layerMask, RaycastHit2D& hit, float distance) override;
    Orvel::GameObject* GetHitGameObject(const RaycastHit2D& hit) override;
    int32_t CircleCastBatch(const CircleCast2D* casts, int32_t castCount, CircleCast2DResult* results,
                            int32_t layerMask, int32_t limit) override;

    // Null before the world exists (class 19 makes it).
    static b2World* GetWorld();
    static b2Body* GetGroundBody();
    static CollisionListener2D* GetCollisionListener();

    // The pair records of a collider whose fixtures go: code 5 when they are re-made at once
    // (the pair may go on staying), 0 when they go for good.
    static void MarkColliderContacts(const Collider2D& collider, int32_t code);
    // Drops the collider's (deactivated) or the body's (its library body is destroyed) records.
    static void ForgetColliderContacts(const Collider2D& collider);
    static void ForgetRigidbodyContacts(const Rigidbody2D& body);

    // Puts the body at the end of the list of its transform's depth (63 and deeper share the last).
    void AddRigidbody(Rigidbody2D& body);
    void RemoveRigidbody(Rigidbody2D& body);
    const std::vector<Rigidbody2D*>& GetDepthList(int32_t depth) const { return m_DepthLists[depth]; }

    void SetTransformMessagesEnabled(bool enabled) { m_TransformMessagesEnabled = enabled; }
    bool GetTransformMessagesEnabled() const { return m_TransformMessagesEnabled; }
    // False while the per-frame pass writes poses: rigid bodies then ignore their transforms' changes.
    bool GetRigidbodyMessagesEnabled() const { return m_RigidbodyMessagesEnabled; }

    // Queries. Depths are the world z of the colliders' transforms; the range may come in either
    // order. Flag bit 0 of a ray or cast counts colliders containing its start.
    static constexpr int32_t kStartInColliders = 1;
    int32_t Raycast(Vector2f origin, Vector2f direction, int32_t layerMask, int32_t flags, RaycastHit2D* hits,
                    int32_t maximum, float distance, float minDepth, float maxDepth);
    int32_t RaycastAll(Vector2f origin, Vector2f direction, int32_t layerMask, int32_t flags,
                       dynamic_array<RaycastHit2D>& hits, float distance, float minDepth, float maxDepth);
    Collider2D* OverlapPoint(Vector2f point, int32_t layerMask, float minDepth, float maxDepth);
    int32_t OverlapPointAll(Vector2f point, int32_t layerMask, dynamic_array<Collider2D*>& colliders,
                            float minDepth, float maxDepth);
    int32_t CircleCast(Vector2f origin, Vector2f direction, int32_t layerMask, RaycastHit2D* hits,
                       int32_t maximum, float radius, float distance, float minDepth, float maxDepth);
    int32_t GetRayIntersectionAll(const Ray& ray, int32_t layerMask, dynamic_array<RaycastHit2D>& hits,
                                  float distance);

private:
    void WriteStepPose(Rigidbody2D& body);
    void RemoveFromDepthLists(Rigidbody2D& body);

    std::vector<Rigidbody2D*> m_DepthLists[kDepthListCount];
    std::vector<Rigidbody2D*> m_Interpolated;
    bool m_TransformMessagesEnabled = true;
    bool m_RigidbodyMessagesEnabled = true;
    bool m_ListsChanged = true;
};

// The registered module, or null when it did not start.
Physics2DManager* GetPhysics2DManager();

// The world record's life, run by class 19's initializer and cleanup: the world with gravity
// (0, -9.81) and a ground body, the player loop's hooks 8 (step) and 7 (per frame).
void CreatePhysics2DWorld();
void DestroyPhysics2DWorld();
// After a scene unload: a world holding nothing but a bare ground body starts afresh with the
// settings' gravity.
void RefreshEmptyPhysics2DWorld();
