/*
 * Gives physics tests a live scene, plus small helpers that make box colliders and read their
 * shapes back. SetUp starts the classes before it asks for the scene, and leaves a gap for a
 * derived fixture to add message handlers before the dispatch table is built. TearDown destroys
 * the game objects while the physics manager is still in its slot, and empties the slot
 * afterwards.
 */
#pragma once

#include "Tests/Runtime/Player/Settings/SettingsTestSupport.h"

#include "Platform/PhysicsKitLinux/Scene.h"
#include "Platform/PhysicsKitLinux/Shape.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/Physics/BoxCollider.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Scene/DestroyObject.h"
#include "Runtime/Scene/GameObjectUtility.h"
#include "Runtime/Scene/Transform.h"

// Every class of the build set up as at start-up (the physics kit too), a
// physics manager in its slot; game objects are destroyed after the test.
class PhysicsSceneFixture : public SettingsTest
{
protected:
    void SetUp() override
    {
        SettingsTest::SetUp();
        CreateMessageDispatchTable();
        Object::CallClassInitializers();
        InstallMessageHandlers();
        BuildMessageDispatchTable();
        ASSERT_NE(GetPhysicsScene(), nullptr);
        GetManagerTable().SetManager(kPhysicsManagerSlot, Produce<PhysicsManager>());
    }
    void TearDown() override
    {
        // The IDs are gathered first and looked up one at a time, because destroying a parent can
        // take its children with it; an ID whose object is already gone finds null and is skipped.
        dynamic_array<int32_t> gameObjects(kMemTempAlloc);
        Object::FindInstanceIDsOfType(Orvel::GameObject::kClassID, gameObjects, false);
        for (int32_t instanceID : gameObjects)
            if (Object* object = Find(instanceID))
                DestroyObjectImmediate(object, true);
        GetManagerTable().SetManager(kPhysicsManagerSlot, nullptr);
        SettingsTest::TearDown();
    }
    // Handlers a test adds to the dispatch table before it is built.
    virtual void InstallMessageHandlers() {}
    // The class list must contain BoxCollider, since its component is what comes back.
    static BoxCollider* MakeBox(const char* name,
                                std::initializer_list<const char*> classes = {"Transform", "BoxCollider"})
    {
        Orvel::GameObject* gameObject = CreateGameObject(name, classes);
        return static_cast<BoxCollider*>(gameObject->FindComponentOfClass(BoxCollider::kClassID));
    }
    static Transform& TransformOf(BoxCollider& box) { return *box.GetGameObject()->GetTransform(); }
    static pkit::Vec3 HalfExtents(const BoxCollider& box)
    {
        return box.GetShape()->getGeometry().halfExtents;
    }
    static uint32_t Statics() { return GetPhysicsScene()->getNbActors(pkit::kActorRigidStatic); }
};
