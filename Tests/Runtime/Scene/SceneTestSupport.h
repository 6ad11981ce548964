/*
 * Provides the fixture, the probe classes and the shared event log that the scene tests are built
 * on. Probes write lifecycle calls and received messages as text into one log, and a test reads
 * and empties it through TakeLog. SceneFixture registers the classes, routes a set of messages to
 * SceneRecordMessage and supplies the scene root list before each test. Afterwards it destroys
 * what is left before it withdraws the list.
 */
#pragma once

#include "Runtime/BaseClasses/Behaviour.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Scene/GameObjectUtility.h"
#include "Runtime/Scene/SceneRootList.h"
#include "Runtime/Scene/Transform.h"
#include "Runtime/Startup/IncludedClasses.h"
#include "Tests/Runtime/BaseClasses/ObjectTestSupport.h"

#include <functional>
#include <string>
#include <vector>

// What the probes saw, in order: "<name>:<event>".
inline std::vector<std::string>& SceneProbeLog()
{
    // A static inside an inline function is one object for the whole program, so all test files
    // share this log.
    static std::vector<std::string> log;
    return log;
}

inline void SceneLog(const Object* object, const std::string& event)
{
    // For a component the name logged is that of its game object, which gives entries such as
    // "Root:OnTransformChanged(65)".
    SceneProbeLog().push_back(std::string(object->GetName()) + ":" + event);
}

// A component that records what happens to it.
class SceneProbeComponent : public Orvel::Component
{
public:
    static constexpr int32_t kClassID = 226; // a test class of its own: 205 is the LOD group
    SceneProbeComponent(int32_t label, CreationMode mode) : Component(label, mode) {}
    int32_t GetClassID() const override { return kClassID; }
    void AfterLoad(int32_t mode) override { SceneLog(this, "awake" + std::to_string(mode)); }
    void Deactivate(int32_t mode) override
    {
        SceneLog(this, "deactivate" + std::to_string(mode));
        // The callback runs after the entry is written, so whatever it logs itself comes later.
        if (onDeactivate)
            onDeactivate();
    }
    void WillDestroy() override { SceneLog(this, "willDestroy"); }
    uint32_t GetMessageInterestFlags() const override { return interest; }
    void OnMessageInterestFlagsChanged(uint32_t mask) override
    {
        SceneLog(this, "interest" + std::to_string(mask));
    }

    // Returned by GetMessageInterestFlags. A test that sets it after adding the probe has to call
    // UpdateMessageInterestFlags on the game object.
    uint32_t interest = 0;
    std::function<void()> onDeactivate;
};

// A behaviour joining the per-frame manager with its execution order.
class SceneProbeBehaviour : public Behaviour
{
public:
    static constexpr int32_t kClassID = 206;
    // The list node points back to its behaviour, so the manager can get from the list to the
    // object to update.
    SceneProbeBehaviour(int32_t label, CreationMode mode) : Behaviour(label, mode) { node.behaviour = this; }
    int32_t GetClassID() const override { return kClassID; }
    // The execution order is handed over on joining, so it has to be set before the behaviour is
    // enabled.
    void AddToManager() override { GetBehaviourManager().AddBehaviour(node, executionOrder); }
    void RemoveFromManager() override { node.Unlink(); }
    void Update() override
    {
        SceneLog(this, "update");
        if (onUpdate)
            onUpdate();
    }

    BehaviourListNode node;
    int32_t executionOrder = 0;
    std::function<void()> onUpdate;
};

inline void SceneRecordMessage(Object* receiver, int32_t index, const MessageData& data)
{
    // One handler serves all messages and tells them apart by index. An integer parameter is added
    // in brackets, as in "OnTransformChanged(321)"; with other parameters the name stands alone.
    std::string text = GetMessageDispatchTable()->GetMessageName(index);
    if (data.kind == kMessageParameterInt)
        text += "(" + std::to_string(data.GetInt()) + ")";
    SceneLog(receiver, text);
}

// The included classes with the real game objects, components, transforms and
// behaviours, the probe classes, the messages the probes listen to, and a
// scene root list that new roots join. Everything left is destroyed at the end.
class SceneFixture : public FreshObjectRegistry
{
protected:
    void SetUp() override
    {
        FreshObjectRegistry::SetUp();
        // The log is static and may still hold entries from the test before.
        SceneProbeLog().clear();
        RegisterIncludedClasses();
        Object::AddClassRegistration(SceneProbeComponent::kClassID, &RegisterProbeComponent, nullptr, nullptr,
                                     nullptr);
        Object::AddClassRegistration(SceneProbeBehaviour::kClassID, &RegisterProbeBehaviour, nullptr, nullptr,
                                     nullptr);
        // The added registrations are carried out here, so the probe classes have to be in by now.
        // Handlers then go in between creating the message table and building it.
        Object::SetUpClassRegistry();
        CreateMessageDispatchTable();
        Object::CallClassInitializers();
        for (MessageDescriptor* message :
             {&kTransformChanged, &kTransformParentChanged, &kTransformChildrenChanged,
              &kBeforeTransformParentChanged, &kLayersChanged, &kDidRemoveComponent,
              &kRectTransformDimensionsChange, &kRectTransformRemoved, &kCanvasGroupChanged,
              &kCanvasHierarchyChanged})
            RegisterClassMessageHandler(SceneProbeComponent::kClassID, *message, &SceneRecordMessage, 0);
        BuildMessageDispatchTable();
        // The provider is a plain function without a context, so the current fixture's list is
        // reached through a static pointer.
        s_Roots = &m_Roots;
        SetSceneRootListProviders(&ActiveRoots, nullptr);
    }

    void TearDown() override
    {
        // The objects are collected first and destroyed afterwards, so the search is over before
        // the registry changes.
        dynamic_array<Object*> objects(kMemTempAlloc);
        Object::FindObjectsOfType(Object::kClassID, objects, false);
        for (Object* object : objects)
            DestroyObjectInstance(object);
        // The root list stays available until the objects are gone, and is withdrawn before
        // m_Roots ends with the fixture.
        SetSceneRootListProviders(nullptr, nullptr);
        s_Roots = nullptr;
        FreshObjectRegistry::TearDown();
    }

    // A new active game object with a transform, named.
    static Orvel::GameObject* MakeObject(const char* name) { return CreateGameObjectWithTransform(name); }

    template <typename T> static T* Add(Orvel::GameObject& gameObject)
    {
        // The error text is dropped here; a component that could not be added comes back as null.
        std::string error;
        return static_cast<T*>(AddComponent(gameObject, T::kClassID, error));
    }

    // Dereferences the transform, so the game object must have one, as those from MakeObject do.
    static Transform& TransformOf(Orvel::GameObject* gameObject) { return *gameObject->GetTransform(); }

    static std::vector<std::string> TakeLog()
    {
        std::vector<std::string> log;
        // Swapping empties the shared log, so the next call returns just what has happened since.
        log.swap(SceneProbeLog());
        return log;
    }

    SceneRootList m_Roots;

private:
    static inline SceneRootList* s_Roots = nullptr;
    static SceneRootList* ActiveRoots() { return s_Roots; }

    static void RegisterProbeComponent()
    {
        // The base class given here is what lets a search for Orvel::Component find the probe too.
        Object::RegisterClass(SceneProbeComponent::kClassID, Orvel::Component::kClassID,
                              "SceneProbeComponent", sizeof(SceneProbeComponent),
                              &ProduceObject<SceneProbeComponent>, false);
    }
    static void RegisterProbeBehaviour()
    {
        Object::RegisterClass(SceneProbeBehaviour::kClassID, Behaviour::kClassID, "SceneProbeBehaviour",
                              sizeof(SceneProbeBehaviour), &ProduceObject<SceneProbeBehaviour>, false);
    }
};
