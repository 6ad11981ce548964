/*
 * Exercises the scripting layer in a live scene: which assets and script objects a collection of
 * unused assets keeps, how components are added by managed type or by class name, how components
 * match script classes, and how tag names from scripts raise managed exceptions. The fixture opens
 * a further script assembly and installs the scripting layer's hooks for the length of one test. A
 * test builds its objects through the helpers, runs the operation, then checks instance IDs, the
 * recorded log or the calls the scripts made. Those calls sit in two separate lists, one per test
 * assembly: SceneScriptTests::Calls() and the one that TakeCalls() empties.
 */
#include "Platform/Calvex/Calvex.h"
#include "Runtime/BaseClasses/TagManager.h"
#include "Runtime/Mono/EngineScriptingClasses.h"
#include "Runtime/Mono/ManagedHeapMarking.h"
#include "Runtime/Mono/ScriptComponentSupport.h"
#include "Runtime/Mono/ScriptSceneQueries.h"
#include "Runtime/Mono/ScriptingClasses.h"
#include "Runtime/Mono/ScriptingObjectAPI.h"
#include "Runtime/Mono/ScriptingObjects.h"
#include "Runtime/Mono/ScriptingStrings.h"
#include "Runtime/Mono/TextAsset.h"
#include "Runtime/Scene/DestroyObject.h"
#include "Runtime/SceneManager/GarbageCollector.h"
#include "Tests/Runtime/Mono/ScriptTestSupport.h"
#include "Tests/Scripts/SceneScriptTestAssembly.h"

namespace
{
using SceneScriptTests::AssetHolder;
using SceneScriptTests::Cache;

// The script fixture with "SceneScriptTests.dll", the scripting manager in its
// slot and the scripting layer's component rules and heap marking installed.
class ScriptSceneSupport : public ScriptFixture
{
protected:
    static void SetUpTestSuite()
    {
        // The base set-up starts the managed runtime, so the scene test assembly can be loaded
        // only after it.
        ScriptFixture::SetUpTestSuite();
        calvex::LoadAssembly(SceneScriptTests::GetSceneScriptTestsAssemblyEntry());
    }

    void SetUp() override
    {
        // The base SetUp creates m_Manager, which the next two lines use. It opens its own list of
        // assemblies; the call below replaces that list with one that has the scene test assembly
        // in it.
        ScriptFixture::SetUp();
        OpenAssemblies({"OrvelEngine.dll", "ScriptCoreTests", "SceneScriptTests.dll"});
        GetManagerTable().SetManager(kMonoManagerSlot, m_Manager);
        SetScriptComponentSupport(&GetScriptingComponentSupport());
        SetManagedHeapMarking(&GetScriptingHeapMarking());
        SceneScriptTests::Calls().clear();
    }

    void TearDown() override
    {
        // A managed static outlives the test, so a reference left in it would carry over into the
        // next one. The hooks and manager slots are cleared before the base TearDown, which
        // destroys the objects the slots point to. The tag manager slot is emptied here for the
        // one test that fills it.
        AssetHolder::s_Held = nullptr;
        SetManagedHeapMarking(nullptr);
        SetScriptComponentSupport(nullptr);
        GetManagerTable().SetManager(kMonoManagerSlot, nullptr);
        GetManagerTable().SetManager(kTagManagerSlot, nullptr);
        ScriptFixture::TearDown();
    }

    static ScriptingClassPtr SceneClass(const char* name)
    {
        return GetScriptingClassFromName(calvex::FindImage("SceneScriptTests.dll"), "", name);
    }
    static ScriptingClassPtr EngineClass(const char* name)
    {
        return FindScriptingClass("OrvelEngine.dll", "OrvelEngine", name);
    }

    // A runtime-created asset with a managed object of the engine's object class bound to it.
    TextAsset* MakeAsset(const char* name, calvex::Ref<OrvelEngine::Object>* managed)
    {
        // The ID passed is 0, so the tests read the asset's actual instance ID back with
        // GetInstanceID.
        auto* asset = static_cast<TextAsset*>(
            Object::Produce(TextAsset::kClassID, 0, kMemBaseObject, kCreationModeNormal));
        asset->SetName(name);
        // The strong reference goes to the caller, who decides how long the managed side is held:
        // once it is dropped, or moved into a script field or static, the collection tests can
        // tell the cases apart.
        ScriptingObjectPtr wrapper =
            LinkScriptingObjectToNative(NewScriptingObject(GetEngineScriptingClasses().object), asset);
        *managed = calvex::Ref<OrvelEngine::Object>(static_cast<OrvelEngine::Object*>(wrapper));
        return asset;
    }

    template <class T> T* InstanceOf(MonoBehaviour* behaviour)
    {
        // The cast is unchecked: T has to be the class that the behaviour's script names. A null
        // behaviour gives null, so a failed add can be passed straight in.
        return behaviour != nullptr ? static_cast<T*>(behaviour->GetInstance()) : nullptr;
    }

    // A script component of a class of the scene test assembly.
    MonoBehaviour* AddSceneScript(Orvel::GameObject& gameObject, const char* className)
    {
        // EXPECT rather than ASSERT, because ASSERT can't be used in a function that returns a
        // value. A failed add is therefore reported with its reason and the null still goes back
        // to the caller.
        std::string error;
        auto* behaviour = static_cast<MonoBehaviour*>(AddComponentByName(gameObject, className, &error));
        EXPECT_NE(behaviour, nullptr) << error;
        return behaviour;
    }

    // A script object without a game object, bound to its script asset.
    MonoBehaviour* MakeScriptObject(const char* className)
    {
        auto* behaviour = static_cast<MonoBehaviour*>(
            Object::Produce(MonoBehaviour::kClassID, 0, kMemBaseObject, kCreationModeNormal));
        // The behaviour is tied to its script by instance ID before it is reset and loaded. Each
        // call makes a script asset of its own, so two objects of one class don't share one.
        behaviour->SetScript(PPtr<MonoScript>(MakeSceneScript(className)->GetInstanceID()));
        ResetAndAfterLoad(*behaviour, true);
        return behaviour;
    }

    MonoScript* MakeSceneScript(const char* className)
    {
        // Registered first, since callers refer to the script by its instance ID.
        auto* script = static_cast<MonoScript*>(Object::RegisterWithNewInstanceID(
            ProduceObject<MonoScript>(kMemBaseObject, kCreationModeNormal)));
        script->Init("", className, "", "SceneScriptTests.dll", false);
        script->AfterLoad(4);
        return script;
    }

    // Compares pointers only and never dereferences the object, so it may be called for one that
    // has already been destroyed. Checking the pointer as well as the ID rules out another object
    // found under the same ID.
    bool Alive(const Object* object, int32_t instanceID) { return Find(instanceID) == object; }
};
} // namespace

TEST_F(ScriptSceneSupport, AssetsReachedFromScriptFieldsAndStaticsSurviveAndTheRestIsCollected)
{
    // Made before the component is added by name, so a script of this class name exists by then.
    // The last check of the test looks it up again.
    MakeSceneScript("AssetHolder");
    Orvel::GameObject* player = MakeObject("Player");
    AssetHolder* holder = InstanceOf<AssetHolder>(AddSceneScript(*player, "AssetHolder"));
    ASSERT_NE(holder, nullptr);
    calvex::Ref<OrvelEngine::Object> fieldRef, staticRef, orphanRef;
    TextAsset* inField = MakeAsset("InField", &fieldRef);
    TextAsset* inStatic = MakeAsset("InStatic", &staticRef);
    TextAsset* orphan = MakeAsset("Orphan", &orphanRef);
    // The IDs are taken now because a collected asset can no longer be asked for its own.
    const int32_t fieldID = inField->GetInstanceID();
    const int32_t staticID = inStatic->GetInstanceID();
    const int32_t orphanID = orphan->GetInstanceID();
    // One asset is reached from a field of a live component, one from a static, and the third from
    // nowhere once the local references are gone.
    holder->asset = fieldRef;
    AssetHolder::s_Held = staticRef;
    // Only the managed objects' own links to their natives remain.
    fieldRef = nullptr;
    staticRef = nullptr;
    orphanRef = nullptr;

    const GarbageCollectionResult first = CollectUnusedAssets(true);
    EXPECT_FALSE(first.deletionSkipped);
    EXPECT_TRUE(Alive(inField, fieldID));
    EXPECT_TRUE(Alive(inStatic, staticID));
    EXPECT_EQ(Find(orphanID), nullptr);

    // The field lets go; the static still holds its asset.
    holder->asset = nullptr;
    // The second pass shows that reachability is worked out afresh: having survived the first pass
    // gives InField no protection once its field is null.
    CollectUnusedAssets(true);
    EXPECT_EQ(Find(fieldID), nullptr);
    EXPECT_TRUE(Alive(inStatic, staticID));
    // The runtime scripts stay: the scripting manager holds them.
    EXPECT_NE(m_Manager->FindRuntimeScriptByName("AssetHolder"), nullptr);
}

TEST_F(ScriptSceneSupport, UnreferencedScriptObjectIsToldAndUnloadedAReferencedOneKeepsItsAssets)
{
    MakeSceneScript("AssetHolder");
    MonoBehaviour* unreferenced = MakeScriptObject("Cache");
    MonoBehaviour* referenced = MakeScriptObject("Cache");
    const int32_t unreferencedID = unreferenced->GetInstanceID();
    const int32_t referencedID = referenced->GetInstanceID();
    calvex::Ref<OrvelEngine::Object> assetRef;
    TextAsset* asset = MakeAsset("CacheAsset", &assetRef);
    const int32_t assetID = asset->GetInstanceID();
    // Builds a chain of two managed hops: the player's AssetHolder refers to this Cache, and the
    // Cache refers to the asset. The asset survives only if marking goes on through the script
    // object instead of stopping at it.
    InstanceOf<Cache>(referenced)->asset = assetRef;
    assetRef = nullptr;
    Orvel::GameObject* player = MakeObject("Player");
    InstanceOf<AssetHolder>(AddSceneScript(*player, "AssetHolder"))->asset =
        calvex::Ref<OrvelEngine::Object>(static_cast<OrvelEngine::Object*>(referenced->GetInstance()));
    // Drops whatever the set-up recorded, so the comparison below sees only the calls made by the
    // collection.
    SceneScriptTests::Calls().clear();

    CollectUnusedAssets(true);
    EXPECT_EQ(Find(unreferencedID), nullptr);
    EXPECT_TRUE(Alive(referenced, referencedID));
    EXPECT_TRUE(Alive(asset, assetID));
    // Exactly one pair of calls: the unreferenced object was told before it went. A second pair
    // would mean that the referenced Cache had been disabled too.
    EXPECT_EQ(SceneScriptTests::Calls(),
              (std::vector<std::string>{"Cache:OnDisable", "Cache:OnDisableINTERNAL"}));
}

// A wrapper kept past its native's destruction still carries the old instance ID, which a restarted
// registry may have handed to a new object: the wrapper must not keep that object.
TEST_F(ScriptSceneSupport, AWrapperWhoseNativeIsGoneKeepsNoObjectThatTookItsInstanceID)
{
    // Nothing refers to this object, so it has to go. The stale wrapper below is the one thing
    // that could wrongly keep it.
    MonoBehaviour* unreferenced = MakeScriptObject("Cache");
    const int32_t unreferencedID = unreferenced->GetInstanceID();
    calvex::Ref<OrvelEngine::Object> stale;
    TextAsset* destroyed = MakeAsset("Destroyed", &stale);
    DestroyObjectImmediate(destroyed, true);
    // The precondition of the test: the wrapper is still there but no longer leads to a native
    // object.
    ASSERT_EQ(GetCachedPtrFromScriptingObject(stale.Get()), nullptr);
    // Stages the reuse of an ID by giving the dead wrapper the ID of the live Cache. The static
    // then makes the wrapper reachable, so marking does visit it. Marking by ID alone would keep
    // the Cache, and the Find below would not return null.
    SetInstanceIDOnScriptingObject(stale.Get(), unreferencedID);
    AssetHolder::s_Held = stale;
    SceneScriptTests::Calls().clear();

    CollectUnusedAssets(true);
    EXPECT_EQ(Find(unreferencedID), nullptr);
    EXPECT_EQ(SceneScriptTests::Calls(),
              (std::vector<std::string>{"Cache:OnDisable", "Cache:OnDisableINTERNAL"}));
}

TEST_F(ScriptSceneSupport, AddComponentWithTypeAddsScriptAndEngineComponentsByTheRules)
{
    Orvel::GameObject* player = MakeObject("Player");
    const ScriptingClassPtr lifeCycle = TestClass("", "LifeCycle");
    // No script asset exists for the class yet, so the add has to make one itself.
    ASSERT_EQ(m_Manager->FindRuntimeScriptForClass(lifeCycle), nullptr);

    ScriptingObjectPtr added = AddComponentWithType(*player, GetScriptingSystemTypeObject(lifeCycle));
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(GetScriptingClassOfObject(added), lifeCycle);
    auto* behaviour = static_cast<MonoBehaviour*>(GetCachedPtrFromScriptingObject(added));
    ASSERT_NE(behaviour, nullptr);
    EXPECT_EQ(behaviour->GetGameObject(), player);
    EXPECT_EQ(behaviour->GetClass(), lifeCycle);
    // A script asset was made for the class, and the script ran as it was added.
    EXPECT_NE(m_Manager->FindRuntimeScriptForClass(lifeCycle), nullptr);
    // Both calls are there without a frame having been run, so they happened inside
    // AddComponentWithType.
    EXPECT_EQ(TakeCalls(), (std::vector<std::string>{"Player:Awake", "Player:OnEnable"}));

    struct Case
    {
        const char* what;
        ScriptingClassPtr klass;
        const char* log;
        uint32_t mode;
    };
    // Each request has to give null and exactly one log entry. The last row has no class at all,
    // so its type object is made from a null class.
    const Case refused[] = {
        {"second transform", EngineClass("Transform"),
         "Can't add component 'Transform' to Player because such a component is already added to the game "
         "object!",
         kLogModeLog},
        {"not an engine type", TestClass("", "Calls10"),
         "AddComponent asking for \"Calls10\" which is not a Orvel engine type.", kLogModeWarning},
        {"no type", nullptr, "AddComponent asking for invalid type", kLogModeWarning},
    };
    for (const Case& c : refused)
    {
        // Emptied for each case, so the count of one can't include an entry from an earlier case.
        m_Log.clear();
        EXPECT_EQ(AddComponentWithType(*player, GetScriptingSystemTypeObject(c.klass)), nullptr) << c.what;
        const std::vector<ScriptLogEntry> logged = LogsContaining(c.log);
        ASSERT_EQ(logged.size(), 1u) << c.what;
        // The mask leaves out the other mode bits but keeps both severities, so an entry flagged
        // as log and warning at once would fail.
        EXPECT_EQ(logged[0].mode & (kLogModeLog | kLogModeWarning), c.mode) << c.what;
        // The instance ID is checked only for the plain log entry, which has to point to the game
        // object.
        if (c.mode == kLogModeLog)
        {
            EXPECT_EQ(logged[0].instanceID, player->GetInstanceID()) << c.what;
        }
    }
    // The transform and the LifeCycle script: none of the refused requests left a component
    // behind.
    EXPECT_EQ(player->GetComponentCount(), 2u);
}

TEST_F(ScriptSceneSupport, UnusableScriptsAreRefusedWithTheirReason)
{
    // Both script assets exist, so the refusal comes from the rules on the class and not from a
    // script that can't be found.
    MakeScript("Abstract");
    MakeScript("Settings");
    Orvel::GameObject* player = MakeObject("Player");
    const struct
    {
        const char* className;
        const char* error;
    } cases[] = {
        {"Abstract", "Can't add script behaviour Abstract. The script class can't be abstract!"},
        {"Settings", "Can't add script behaviour Settings. The script needs to derive from MonoBehaviour!"},
    };
    for (const auto& c : cases)
    {
        // A new string for each case, so a message from the previous one can't satisfy the check.
        std::string error;
        EXPECT_EQ(AddComponentByName(*player, c.className, &error), nullptr) << c.className;
        EXPECT_EQ(error, c.error);
    }
    // Only the transform that MakeObject gives the object.
    EXPECT_EQ(player->GetComponentCount(), 1u);
}

TEST_F(ScriptSceneSupport, ComponentsMatchScriptClassesByDerivation)
{
    MonoScript* receiverScript = MakeScript("Receiver", "Game");
    MonoScript* lifeCycleScript = MakeScript("LifeCycle");
    MonoScript* unbound = MakeScript("NoSuchClass");
    Orvel::GameObject* player = MakeObject("Player");
    // LifeCycle is added first on purpose: a search that ignored the script and took the first
    // MonoBehaviour would return it for the Receiver query below.
    MonoBehaviour* lifeCycle = AddScript(*player, lifeCycleScript);
    MonoBehaviour* receiver = AddScript(*player, receiverScript);
    const ScriptingClassPtr monoBehaviour = GetEngineScriptingClasses().monoBehaviour;

    EXPECT_EQ(GetComponentWithScript(*player, MonoBehaviour::kClassID, receiverScript), receiver);
    EXPECT_EQ(GetComponentWithScript(*player, MonoBehaviour::kClassID, lifeCycleScript), lifeCycle);
    EXPECT_EQ(GetComponentWithScript(*player, MonoBehaviour::kClassID, unbound), nullptr);
    // A null script matches no script component, yet for a native class such as Transform, as in
    // the next check, it is no obstacle.
    EXPECT_EQ(GetComponentWithScript(*player, MonoBehaviour::kClassID, nullptr), nullptr);
    EXPECT_EQ(GetComponentWithScript(*player, Transform::kClassID, nullptr), player->GetTransform());

    // The match follows derivation upwards: a Receiver is also a MonoBehaviour, but not a
    // LifeCycle, although both derive from MonoBehaviour. A native component is matched through
    // its engine class, so the transform counts as a Component.
    EXPECT_TRUE(IsObjectOfScriptingClass(*receiver, receiverScript->GetClass()));
    EXPECT_TRUE(IsObjectOfScriptingClass(*receiver, monoBehaviour));
    EXPECT_FALSE(IsObjectOfScriptingClass(*receiver, lifeCycleScript->GetClass()));
    EXPECT_FALSE(IsObjectOfScriptingClass(*receiver, nullptr));
    EXPECT_TRUE(IsObjectOfScriptingClass(*player->GetTransform(), EngineClass("Component")));
    EXPECT_FALSE(IsObjectOfScriptingClass(*player->GetTransform(), monoBehaviour));
}

TEST_F(ScriptSceneSupport, TagNamesFromScriptsAreCheckedAndUnknownOnesRaise)
{
    auto* tags = static_cast<TagManager*>(
        Object::Produce(TagManager::kClassID, 0, kMemBaseObject, kCreationModeNormal));
    GetManagerTable().SetManager(kTagManagerSlot, tags);
    // Starts at a value other than the expected 5, so the check below proves that the call set it.
    int32_t tag = -1;
    EXPECT_EQ(Raised([&] { tag = TagNameToIDChecked(NewScriptingString("MainCamera")); }),
              "<nothing raised>");
    EXPECT_EQ(tag, 5);
    // A null string and an unknown name raise different exception classes, so scripts can tell
    // them apart.
    EXPECT_EQ(Raised([] { TagNameToIDChecked(nullptr); }),
              "System.NullReferenceException: Tag: tag name is null.");
    EXPECT_EQ(Raised([] { TagNameToIDChecked(NewScriptingString("")); }),
              "OrvelEngine.OrvelException: Tag:  is not defined.");
    EXPECT_EQ(Raised([] { TagNameToIDChecked(NewScriptingString("Enemy")); }),
              "OrvelEngine.OrvelException: Tag: Enemy is not defined.");
}
