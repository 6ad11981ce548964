#include "Runtime/BaseClasses/Behaviour.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Mono/ScriptSceneQueries.h"
#include "Runtime/Scene/DestroyObject.h"
#include "Runtime/Scene/GameObjectUtility.h"
#include "Runtime/Scene/SceneQueries.h"
#include "Runtime/Scene/SceneRegistration.h"
#include "Runtime/Scene/Transform.h"
#include "Tests/Runtime/BaseClasses/ObjectTestSupport.h"

namespace
{
// A camera as the queries see it: an enabled or disabled behaviour of class 20.
class QueryCamera : public Behaviour
{
public:
    static constexpr int32_t kClassID = 20;
    QueryCamera(int32_t label, CreationMode mode) : Behaviour(label, mode) {}
    int32_t GetClassID() const override { return kClassID; }
    void AddToManager() override {}
    void RemoveFromManager() override {}
};

void RegisterQueryCamera()
{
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
        Object::SetUpClassRegistry();
        CreateMessageDispatchTable();
        Object::CallClassInitializers();
        BuildMessageDispatchTable();
    }

    void TearDown() override
    {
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
    EXPECT_EQ(GetComponentWithScript(*arm, Orvel::Component::kClassID, nullptr), arm->GetTransform());
    EXPECT_EQ(GetComponentWithScript(*arm, 114, nullptr), nullptr);
}
