#include "Runtime/BaseClasses/Behaviour.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageDispatchTable.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Mono/ScriptSceneQueries.h"
#include "Runtime/Scene/DestroyObject.h"
#include "Runtime/Scene/GameObjectUtility.h"
#include "Runtime/Scene/SceneQueries.h"
#include "Runtime/Scene/SceneRegistration.h"
#include "Runtime/Scene/Transform.h"
#include "Tests/Runtime/BaseClasses/ObjectTestSupport.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace
{
// A camera as the queries see it: an enabled or disabled behaviour of class 20.
class QueryCamera : public Behaviour
{
public:
    static constexpr int32_t kClassID = 20;
    QueryCamera(int32_t label, CreationMode mode) : Behaviour(label, mode) {}
    int32_t GetClassID() const override { return kClassID; }
    // Both hooks are empty, so enabling or activating the camera enters it into no manager.
    void AddToManager() override {}
    void RemoveFromManager() override {}
};

// The game objects that heard "OnLevelWasLoaded" through a camera, by name; the first call runs once.
std::vector<std::string> s_Heard;
std::function<void()> s_OnFirstHeard;

void RecordLevelWasLoaded(Object* receiver, int32_t, const MessageData&)
{
    // The cast holds because the handler is registered for the camera class, which is a component.
    // The name is stored before the callback runs, so the log is right whatever the callback does
    // to the scene.
    s_Heard.push_back(static_cast<Orvel::Component*>(receiver)->GetGameObject()->GetName());
    // The callback is taken out before it is called, so a message sent from inside it cannot start
    // it again.
    if (auto first = std::exchange(s_OnFirstHeard, nullptr))
        first();
}

void RegisterQueryCamera()
{
    // "Camera" is the name under which MakeCamera asks for this class.
    Object::RegisterClass(QueryCamera::kClassID, Behaviour::kClassID, "Camera", sizeof(QueryCamera),
                          &ProduceObject<QueryCamera>, false);
}

class SceneQueries : public FreshObjectRegistry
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
        Object::AddClassRegistration(QueryCamera::kClassID, &RegisterQueryCamera, nullptr, nullptr, nullptr);
        // The order matters from here on: the registrations collected above are carried out first,
        // the message table has to exist before the initializers and the handler registration, and
        // it is built once the handlers are in.
        Object::SetUpClassRegistry();
        CreateMessageDispatchTable();
        Object::CallClassInitializers();
        RegisterClassMessageHandler(QueryCamera::kClassID, kLevelWasLoaded, &RecordLevelWasLoaded, 0);
        BuildMessageDispatchTable();
        // Both are globals that outlive a test, so each test has to start with them empty.
        s_Heard.clear();
        s_OnFirstHeard = nullptr;
    }

    void TearDown() override
    {
        // The IDs are gathered before anything is destroyed, so the loop does not walk a list that
        // the destruction changes. It comes before the base tear-down, while the classes are still
        // registered.
        dynamic_array<int32_t> gameObjects(kMemTempAlloc);
        Object::FindInstanceIDsOfType(Orvel::GameObject::kClassID, gameObjects, false);
        for (int32_t instanceID : gameObjects)
            DestroyObjectImmediate(Find(instanceID), true);
        FreshObjectRegistry::TearDown();
    }

    static QueryCamera* MakeCamera(const char* name, uint16_t tag, bool enabled)
    {
        Orvel::GameObject* object = CreateGameObject(name, {"Transform", "Camera"});
        object->SetTag(tag);
        // The lookup is for the exact class, which makes the downcast valid.
        auto* camera = static_cast<QueryCamera*>(object->GetComponentExactClass(QueryCamera::kClassID));
        camera->SetEnabled(enabled);
        return camera;
    }
};
} // namespace

TEST_F(SceneQueries, MainCameraIsTheFirstEnabledCameraTaggedMainCamera)
{
    EXPECT_EQ(FindMainCamera(), nullptr);
    MakeCamera("Untagged", 0, true);
    QueryCamera* disabled = MakeCamera("Off", 5, false);
    EXPECT_EQ(FindMainCamera(), nullptr) << "only a disabled one carries the tag";
    QueryCamera* main = MakeCamera("Main", 5, true);
    EXPECT_EQ(FindMainCamera(), main);
    disabled->SetEnabled(true);
    // Two enabled cameras now carry the tag and which of them comes first is left open, so the
    // test asks for any result but null.
    EXPECT_NE(FindMainCamera(), nullptr);
    main->GetGameObject()->SetActive(false);
    disabled->GetGameObject()->SetActive(false);
    EXPECT_EQ(FindMainCamera(), nullptr) << "inactive objects are not searched";
}

TEST_F(SceneQueries, ObjectTextNamesTheEngineClass)
{
    Orvel::GameObject* arm = CreateGameObjectWithTransform("Arm");
    EXPECT_EQ(ObjectToString(arm->GetTransform()), "Arm (OrvelEngine.Transform)");
    EXPECT_EQ(ObjectToString(arm), "Arm (OrvelEngine.GameObject)");
    EXPECT_EQ(ObjectToString(nullptr), "null");
    // The transform is found through its base class, so derived classes match here.
    EXPECT_EQ(GetComponentWithScript(*arm, Orvel::Component::kClassID, nullptr), arm->GetTransform());
    EXPECT_EQ(GetComponentWithScript(*arm, 114, nullptr), nullptr);
}

// Made last, a run-time object has the lowest ID and hears first: what it changes decides what the game
// objects after it hear.
TEST_F(SceneQueries, MessageToAllReachesActiveReceiversByIDAndWhatTheFirstReceiverChanges)
{
    MessageData level;
    level.SetInt(3);
    // IDs fall with each object made, so delivery runs against the order of creation: First,
    // Second, Destroyed, Plain, Asleep, Woken, GainsCamera.
    Orvel::GameObject* gainsCamera = CreateGameObject("GainsCamera", {"Transform"});
    QueryCamera* woken = MakeCamera("Woken", 0, true);
    woken->GetGameObject()->SetActive(false);
    QueryCamera* asleep = MakeCamera("Asleep", 0, true);
    asleep->GetGameObject()->SetActive(false);
    CreateGameObject("Plain", {"Transform"});
    QueryCamera* destroyed = MakeCamera("Destroyed", 0, true);
    MakeCamera("Second", 0, false);
    MakeCamera("First", 0, true);

    SendMessageToAllGameObjects(kLevelWasLoaded, level);
    // "Second" hears although its camera is disabled: the active state of the game object decides,
    // not the behaviour's enabled flag. "Plain" has no camera to record anything.
    EXPECT_EQ(s_Heard, (std::vector<std::string>{"First", "Second", "Destroyed"}));

    s_Heard.clear();
    // Capturing by reference works because the callback runs within the send below, while these
    // locals still live.
    s_OnFirstHeard = [&]
    {
        DestroyObjectImmediate(destroyed->GetGameObject(), true);
        woken->GetGameObject()->SetActive(true);
        std::string error;
        ASSERT_NE(AddComponent(*gainsCamera, QueryCamera::kClassID, error), nullptr) << error;
    };
    SendMessageToAllGameObjects(kLevelWasLoaded, level);
    // Woken and GainsCamera come after First in the order, so they are reached in their changed
    // state, while Destroyed drops out. Asleep was not touched and stays silent.
    EXPECT_EQ(s_Heard, (std::vector<std::string>{"First", "Second", "Woken", "GainsCamera"}));
}
