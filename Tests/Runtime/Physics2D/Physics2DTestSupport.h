/*
 * Puts a working 2D physics module around each test and takes it down again afterwards. SetUp
 * registers the classes, installs the manager, fills the message dispatch table and then makes the
 * settings and time objects; TearDown destroys the game objects first and the manager late. Tests
 * build their scenes with MakeBox and reach components through Box and Body. They also change the
 * shared settings and clock objects in place, since the manager table holds the same pointers.
 */
#pragma once

#include "Runtime/BaseClasses/Behaviour.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/BaseClasses/MessageDispatchTable.h"
#include "Runtime/Input/InputRegistration.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Interfaces/ModuleInterfaces.h"
#include "Runtime/Physics2D/BoxCollider2D.h"
#include "Runtime/Physics2D/Physics2DManager.h"
#include "Runtime/Physics2D/Physics2DRegistration.h"
#include "Runtime/Physics2D/Physics2DSettings.h"
#include "Runtime/Physics2D/Rigidbody2D.h"
#include "Runtime/Scene/DestroyObject.h"
#include "Runtime/Scene/GameObjectUtility.h"
#include "Runtime/Scene/SceneRegistration.h"
#include "Runtime/Scene/Transform.h"
#include "Tests/Runtime/BaseClasses/ObjectTestSupport.h"
#include "Tests/Runtime/Core/Logging/LogTestSupport.h"

#include <box2d/box2d.h>

// A registry with game objects, the 2D physics classes, the module's manager
// and world, default 2D settings and a time manager (fixed step 0.02), with
// the log captured.
class Physics2DFixture : public FreshObjectRegistry
{
protected:
    void SetUp() override
    {
        FreshObjectRegistry::SetUp();
        // The callback is registered as a plain function pointer, so the log it fills is handed
        // over through this static pointer; TearDown unregisters the callback before clearing it.
        LogCapture::Current() = &m_Log;
        GetCallbackRegistry().logMessage.Register(&LogCapture::Callback);
        Object::AddClassRegistration(Orvel::GameObject::kClassID, &Orvel::RegisterClass_GameObject,
                                     &Orvel::InitializeGameObjectClass, nullptr,
                                     &Orvel::CleanupGameObjectClass);
        Object::AddClassRegistration(Orvel::Component::kClassID, &Orvel::RegisterClass_Component, nullptr,
                                     nullptr, nullptr);
        Object::AddClassRegistration(Behaviour::kClassID, &RegisterClass_Behaviour, &InitializeBehaviourClass,
                                     nullptr, &CleanupBehaviourClass);
        RegisterSceneSubsystem();
        RegisterInputSubsystem();
        RegisterPhysics2DSubsystem();
        Object::SetUpClassRegistry();
        // The manager is in place before the class initializers run. The dispatch table is created
        // before them and built after them, so handlers added in between, a suite's own included,
        // are in it.
        SetIPhysics2D(new Physics2DManager());
        CreateMessageDispatchTable();
        Object::CallClassInitializers();
        RegisterTestMessageHandlers();
        BuildMessageDispatchTable();
        m_Settings = static_cast<Physics2DSettings*>(Make(Physics2DSettings::kClassID));
        m_Settings->Reset();
        GetManagerTable().SetManager(kPhysics2DSettingsSlot, m_Settings);
        m_Time = static_cast<TimeManager*>(Make(TimeManager::kClassID));
        m_Time->Reset();
        GetManagerTable().SetManager(kTimeManagerSlot, m_Time);
    }

    void TearDown() override
    {
        // The IDs are collected first and looked up one by one, because destroying one game object
        // can take later ones in the list with it; an ID that finds nothing is skipped.
        dynamic_array<int32_t> gameObjects(kMemTempAlloc);
        Object::FindInstanceIDsOfType(Orvel::GameObject::kClassID, gameObjects, false);
        for (int32_t instanceID : gameObjects)
            if (Object* object = Find(instanceID))
                DestroyObjectImmediate(object, true);
        // Both slots are emptied before their objects are destroyed, so the table does not keep a
        // pointer to a freed manager.
        GetManagerTable().SetManager(kPhysics2DSettingsSlot, nullptr);
        GetManagerTable().SetManager(kTimeManagerSlot, nullptr);
        DestroyObjectInstance(m_Settings);
        DestroyObjectInstance(m_Time);
        Object::TearDownClassRegistry();
        // The interface is cleared after the delete, since the pointer to delete is fetched
        // through it.
        delete GetPhysics2DManager();
        SetIPhysics2D(nullptr);
        GetCallbackRegistry().logMessage.Unregister(&LogCapture::Callback);
        LogCapture::Current() = nullptr;
        FreshObjectRegistry::TearDown();
    }

    // Handlers a suite adds to the classes' own, before the dispatch table is built.
    virtual void RegisterTestMessageHandlers() {}

    static Object* Make(int32_t classID)
    {
        // Produced with instance ID 0, the object gets a fresh ID from the registration that
        // follows.
        Object* object = Object::Produce(classID, 0, kMemBaseObject, kCreationModeNormal);
        Object::RegisterWithNewInstanceID(object);
        return object;
    }

    // A game object at (x, y, z) with a box collider of the size, and a rigid body when asked.
    static Orvel::GameObject* MakeBox(const char* name, Vector3f position, Vector2f size, bool body)
    {
        Orvel::GameObject* gameObject =
            body ? CreateGameObject(name, {"Transform", "Rigidbody2D", "BoxCollider2D"})
                 : CreateGameObject(name, {"Transform", "BoxCollider2D"});
        // The components already exist here, so the position and size reach the physics objects as
        // changes. The z value serves as the collider's depth in queries.
        gameObject->GetTransform()->SetPosition(position);
        Box(gameObject)->SetSize(size);
        return gameObject;
    }
    static BoxCollider2D* Box(Orvel::GameObject* gameObject)
    {
        return static_cast<BoxCollider2D*>(gameObject->FindComponentOfClass(BoxCollider2D::kClassID));
    }
    static Rigidbody2D* Body(Orvel::GameObject* gameObject)
    {
        return static_cast<Rigidbody2D*>(gameObject->FindComponentOfClass(Rigidbody2D::kClassID));
    }
    static Physics2DManager& Manager() { return *GetPhysics2DManager(); }

    LogCapture m_Log;
    // Made in SetUp and destroyed in TearDown; tests write its fields directly.
    Physics2DSettings* m_Settings = nullptr;
    TimeManager* m_Time = nullptr;
};
