/*
 * Builds a class registry with game objects, components, behaviours, scene and camera classes
 * around each test. SetUp registers the classes before the registry is set up, then creates the
 * message dispatch table before the class initializers run and builds it after them. TearDown
 * destroys the game objects, and with them their cameras, while the registry still stands.
 */
#pragma once

#include "Runtime/BaseClasses/Behaviour.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageDispatchTable.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraRegistration.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Scene/DestroyObject.h"
#include "Runtime/Scene/GameObjectUtility.h"
#include "Runtime/Scene/SceneRegistration.h"
#include "Runtime/Scene/Transform.h"
#include "Tests/Runtime/BaseClasses/ObjectTestSupport.h"

// A registry with game objects, transforms and cameras, and an empty render
// manager; cameras are made on active game objects and destroyed with them.
class CameraFixture : public FreshObjectRegistry
{
protected:
    void SetUp() override
    {
        FreshObjectRegistry::SetUp();
        Object::AddClassRegistration(Orvel::GameObject::kClassID, &Orvel::RegisterClass_GameObject,
                                     &Orvel::InitializeGameObjectClass, nullptr,
                                     &Orvel::CleanupGameObjectClass);
        Object::AddClassRegistration(Orvel::Component::kClassID, &Orvel::RegisterClass_Component, nullptr,
                                     nullptr, nullptr);
        Object::AddClassRegistration(Behaviour::kClassID, &RegisterClass_Behaviour, &InitializeBehaviourClass,
                                     nullptr, &CleanupBehaviourClass);
        RegisterSceneSubsystem();
        RegisterCameraSubsystem();
        // The hook runs before SetUpClassRegistry, so a derived fixture's classes are set up and
        // initialized with the rest.
        RegisterTestClasses();
        Object::SetUpClassRegistry();
        CreateMessageDispatchTable();
        Object::CallClassInitializers();
        BuildMessageDispatchTable();
        GetRenderManager()->Clear();
    }

    void TearDown() override
    {
        // The IDs are collected first and looked up again one by one, because destroying one
        // object can take others with it; an ID whose object is gone is skipped.
        dynamic_array<int32_t> gameObjects(kMemTempAlloc);
        Object::FindInstanceIDsOfType(Orvel::GameObject::kClassID, gameObjects, false);
        for (int32_t instanceID : gameObjects)
            if (Object* object = Find(instanceID))
                DestroyObjectImmediate(object, true);
        GetRenderManager()->Clear();
        FreshObjectRegistry::TearDown();
    }

    // Classes of a test, registered with the others.
    virtual void RegisterTestClasses() {}

    // The camera belongs to its game object, so a test does not free it.
    static Camera* MakeCamera(const char* name, float depth = 0.0f)
    {
        Orvel::GameObject* gameObject = CreateGameObject(name, {"Transform", "Camera"});
        auto* camera = static_cast<Camera*>(gameObject->FindComponentOfClass(Camera::kClassID));
        camera->SetDepth(depth);
        return camera;
    }
};
