/*
 * Follows script components from creation to destruction and checks which messages their scripts
 * receive, in which order, and what is logged when something is wrong. Adding a script binds it to
 * its class and wakes it at once; frames then deliver Start and the update messages, and the tests
 * read the calls back from the log. Components of one class share a reference-counted cache of its
 * methods, so the later tests check how caches are shared, how message interest reaches the game
 * object and how unusable classes are reported.
 */
#include "Tests/Runtime/Mono/ScriptTestSupport.h"

#include "Runtime/Mono/MonoScriptCache.h"
#include "Runtime/Scene/DestroyObject.h"

namespace
{
using MonoBehaviourLifeCycle = ScriptFixture;
using Calls = std::vector<std::string>;
} // namespace

TEST_F(MonoBehaviourLifeCycle, MessagesArriveInOrderOverSeveralFrames)
{
    Orvel::GameObject* hero = MakeObject("hero");
    MonoBehaviour* behaviour = AddScript(*hero, MakeScript("LifeCycle"));
    ASSERT_NE(behaviour->GetInstance(), nullptr);
    // Awake and OnEnable arrive while the script is being added; Start waits for the first frame.
    EXPECT_EQ(TakeCalls(), (Calls{"hero:Awake", "hero:OnEnable"}));

    RunFrame(0.02);
    EXPECT_EQ(TakeCalls(), (Calls{"hero:Start", "hero:FixedUpdate", "hero:Update", "hero:LateUpdate"}))
        << "Start once, before the first update call";
    // Time left over is carried on: of these 0.05 seconds two fixed steps use 0.04, and the
    // remaining 0.01 plus the next frame's 0.001 is still less than a step.
    RunFrame(0.05);
    EXPECT_EQ(TakeCalls(), (Calls{"hero:FixedUpdate", "hero:FixedUpdate", "hero:Update", "hero:LateUpdate"}))
        << "one FixedUpdate per fixed step of 0.02 s";
    RunFrame(0.001);
    EXPECT_EQ(TakeCalls(), (Calls{"hero:Update", "hero:LateUpdate"})) << "no fixed step fell due";

    behaviour->SetEnabled(false);
    // The frame adds no update calls to the log, as a disabled component takes no part in it.
    RunFrame();
    EXPECT_EQ(TakeCalls(), (Calls{"hero:OnDisable"}));
    behaviour->SetEnabled(true);
    EXPECT_EQ(TakeCalls(), (Calls{"hero:OnEnable"})) << "Awake runs once only";
    // Switching off the game object sends OnDisable although the component itself stays enabled,
    // and switching it on again enables it without another Awake.
    hero->SetActive(false);
    EXPECT_EQ(TakeCalls(), (Calls{"hero:OnDisable"}));
    hero->SetActive(true);
    TakeCalls();
    // The component is still enabled here, so OnDisable comes before OnDestroy.
    DestroyObjectImmediate(hero, false);
    EXPECT_EQ(TakeCalls(), (Calls{"hero:OnDisable", "hero:OnDestroy"}));
}

TEST_F(MonoBehaviourLifeCycle, DisabledComponentAwakesButIsNotEnabled)
{
    Orvel::GameObject* hero = MakeObject("hero");
    std::string error;
    // The component is built by hand because it has to be disabled before AfterLoad wakes the
    // script; otherwise OnEnable would be sent as well.
    auto* behaviour = static_cast<MonoBehaviour*>(AddComponent(*hero, MonoBehaviour::kClassID, error));
    behaviour->SetEnabled(false);
    behaviour->SetScript(PPtr<MonoScript>(MakeScript("LifeCycle")->GetInstanceID()));
    behaviour->AfterLoad(0);
    EXPECT_EQ(TakeCalls(), (Calls{"hero:Awake"}));
    RunFrame();
    EXPECT_TRUE(TakeCalls().empty());
    DestroyObjectImmediate(hero, false);
    EXPECT_EQ(TakeCalls(), (Calls{"hero:OnDestroy"})) << "no OnDisable: it was never enabled";
}

TEST_F(MonoBehaviourLifeCycle, SelfDestructionAndExceptionsLeaveTheOthersRunning)
{
    Orvel::GameObject* first = MakeObject("first");
    Orvel::GameObject* second = MakeObject("second");
    Orvel::GameObject* third = MakeObject("third");
    MonoBehaviour* destroyer = AddScript(*first, MakeScript("SelfDestroyer"));
    MonoBehaviour* thrower = AddScript(*second, MakeScript("Thrower"));
    AddScript(*third, MakeScript("LifeCycle"));
    const int32_t throwerID = thrower->GetInstanceID();
    // The IDs are read before the frame because the first component destroys itself during it,
    // after which its pointer must not be used.
    const int32_t destroyerID = destroyer->GetInstanceID();
    TakeCalls();
    m_Log.clear();

    // Updates run in the order in which the components were added. One component disappears in the
    // middle of the pass and the next throws, yet the third still gets Update and LateUpdate.
    RunFrame();
    EXPECT_EQ(TakeCalls(), (Calls{"third:Start", "third:FixedUpdate", "first:Update", "first:OnDestroy",
                                  "second:Update", "third:Update", "third:LateUpdate"}))
        << "the fixed steps come first";
    // Looking the component up by ID shows that it is gone without touching the old pointer.
    EXPECT_EQ(Find(destroyerID), nullptr);
    const std::vector<ScriptLogEntry> exceptions = Exceptions();
    ASSERT_EQ(exceptions.size(), 1u);
    EXPECT_EQ(exceptions[0].instanceID, throwerID);
    EXPECT_NE(exceptions[0].message.find("thrown in Update"), std::string::npos);
    EXPECT_NE(exceptions[0].message.find("Thrower:Update()"), std::string::npos)
        << "the stack text names the method: " << exceptions[0].message;

    RunFrame();
    EXPECT_EQ(TakeCalls(), (Calls{"third:FixedUpdate", "second:Update", "third:Update", "third:LateUpdate"}))
        << "the destroyed component is not called again; the thrower still is";
    // Started components are called straight from the pass, which catches.
    ASSERT_EQ(Exceptions().size(), 2u);
    EXPECT_EQ(Exceptions()[1].instanceID, throwerID);
    EXPECT_NE(Exceptions()[1].message.find("Thrower:Update()"), std::string::npos) << Exceptions()[1].message;
    // The exception was caught by the pass, which must still close the invocation it opened, or
    // later calls would believe they run inside one.
    EXPECT_FALSE(calvex::InsideInvocation()) << "the pass left its invocation";

    // Outside a pass the call catches for itself.
    thrower->Update();
    EXPECT_EQ(TakeCalls(), Calls{"second:Update"});
    ASSERT_EQ(Exceptions().size(), 3u);
    EXPECT_EQ(Exceptions()[2].instanceID, throwerID);
}

TEST_F(MonoBehaviourLifeCycle, CachesAreSharedPerClassKeyAndCollidingKeysStayApart)
{
    MonoScript* script = MakeScript("LifeCycle");
    MonoBehaviour* a = AddScript(*MakeObject("a"), script);
    MonoBehaviour* b = AddScript(*MakeObject("b"), script);
    ASSERT_NE(a->GetScriptCache(), nullptr);
    EXPECT_EQ(a->GetScriptCache(), b->GetScriptCache());
    EXPECT_EQ(a->GetScriptCache(), script->GetScriptCache());
    // Each holder counts once: 1 for the map, 1 for the script and 2 for the components.
    EXPECT_EQ(a->GetScriptCache()->GetRefCount(), 4) << "the map, the script and two components";

    // "ScriptCoreTests.dll:Collide:Script4424" and "...:Script39138" have the same 32-bit hash.
    MonoBehaviour* collideA = AddScript(*MakeObject("ca"), MakeScript("Script4424", "Collide"));
    MonoBehaviour* collideB = AddScript(*MakeObject("cb"), MakeScript("Script39138", "Collide"));
    EXPECT_NE(collideA->GetScriptCache(), collideB->GetScriptCache());
    EXPECT_EQ(collideB->GetClass(), TestClass("Collide", "Script39138"));
    TakeCalls();
    RunFrame();
    // Each object logs a method of its own class, so the caches were not mixed up when messages
    // were sent either.
    const Calls calls = TakeCalls();
    EXPECT_NE(std::find(calls.begin(), calls.end(), "ca:A.Update"), calls.end());
    EXPECT_NE(std::find(calls.begin(), calls.end(), "cb:B.LateUpdate"), calls.end());

    // "Holder+Preset" of the namespaces Left and Right: a nested class is in its outer class's namespace.
    const ScriptingClassPtr left = TestClass("Left", "Holder/Preset");
    const ScriptingClassPtr right = TestClass("Right", "Holder/Preset");
    ASSERT_NE(left, nullptr);
    ASSERT_NE(right, nullptr);
    EXPECT_STREQ(MakeScriptClassKey(left).c_str(), "ScriptCoreTests.dll:Left:Holder+Preset");
    MonoScriptCache* leftCache = AcquireMonoScriptCache(left, nullptr);
    MonoScriptCache* rightCache = AcquireMonoScriptCache(right, nullptr);
    EXPECT_NE(leftCache, rightCache);
    EXPECT_EQ(rightCache->klass, right);
    // Each acquire is paired with a release, as the test itself holds these references.
    ReleaseMonoScriptCache(leftCache);
    ReleaseMonoScriptCache(rightCache);

    // The pointer stays valid after a is destroyed because the map, the script and b still hold
    // the cache; the count drops from 4 to 3.
    const MonoScriptCache* shared = a->GetScriptCache();
    DestroyObjectImmediate(a->GetGameObject(), false);
    EXPECT_EQ(shared->GetRefCount(), 3);
}

// The interest bits come from the class's engine-message methods: every
// component of the class gives them, one of another class does not.
TEST_F(MonoBehaviourLifeCycle, GameObjectsLearnTheMessagesTheirScriptsHandle)
{
    constexpr uint32_t kWillRenderObject = 16;
    MonoScript* renders = MakeScript("Renders");
    Orvel::GameObject* first = MakeObject("first");
    Orvel::GameObject* second = MakeObject("second");
    Orvel::GameObject* plain = MakeObject("plain");
    MonoBehaviour* a = AddScript(*first, renders);
    AddScript(*second, renders);
    MonoBehaviour* other = AddScript(*plain, MakeScript("LifeCycle"));
    // Compared as a whole, so the class must set this bit and no other.
    EXPECT_EQ(a->GetMessageInterestFlags(), kWillRenderObject);
    EXPECT_EQ(other->GetMessageInterestFlags(), 0u);
    for (Orvel::GameObject* object : {first, second})
    {
        // The game object keeps its own combined flags, which are recounted here from its
        // components before they are read.
        object->UpdateMessageInterestFlags();
        EXPECT_NE(object->GetMessageInterestFlags() & kWillRenderObject, 0u) << object->GetName();
    }
    plain->UpdateMessageInterestFlags();
    EXPECT_EQ(plain->GetMessageInterestFlags() & kWillRenderObject, 0u);
}

// A behaviour bound to another class after its game object counted the
// interest flags has the count redone by its after-load, whichever way the
// flags change.
TEST_F(MonoBehaviourLifeCycle, AfterLoadRecountsInterestFlagsWhenTheBindingChangedSinceTheCount)
{
    constexpr uint32_t kWillRenderObject = 16;
    MonoScript* renders = MakeScript("Renders");
    MonoScript* plain = MakeScript("LifeCycle");
    // The three cases cover a bit that has to be cleared, one that has to be set, and one that has
    // to stay.
    const struct
    {
        MonoScript* counted;
        MonoScript* rebound;
        bool rendersAfter;
        const char* label;
    } cases[] = {{renders, plain, false, "Renders, then LifeCycle"},
                 {plain, renders, true, "LifeCycle, then Renders"},
                 {renders, renders, true, "Renders again"}};
    for (const auto& c : cases)
    {
        Orvel::GameObject* object = MakeObject("object");
        MonoBehaviour* behaviour = AddScript(*object, c.counted);
        // The count must come before the new script is set; otherwise there would be no outdated
        // result for AfterLoad to correct.
        object->UpdateMessageInterestFlags();
        // Binding goes through the instance ID, and AfterLoad then has to notice that the class
        // behind the flags has changed.
        behaviour->SetScript(PPtr<MonoScript>(c.rebound->GetInstanceID()));
        behaviour->AfterLoad(0);
        EXPECT_EQ((object->GetMessageInterestFlags() & kWillRenderObject) != 0, c.rendersAfter) << c.label;
    }
}

TEST_F(MonoBehaviourLifeCycle, ScriptErrorsAreLoggedOnceAndTheMethodsNeverCalled)
{
    MonoScript* script = MakeScript("BadSignatures");
    AddScript(*MakeObject("one"), script);
    AddScript(*MakeObject("two"), script);
    // Two components use the script but share one cache. The signatures are checked when that
    // cache is built, so each error appears once and not once per component.
    EXPECT_EQ(LogsContaining("Script error (BadSignatures): Update() can not take parameters.").size(), 1u);
    EXPECT_EQ(LogsContaining("Script error (BadSignatures): OnEnable() can not be a coroutine.").size(), 1u);
    const std::vector<ScriptLogEntry> error = LogsContaining("can not take parameters");
    ASSERT_EQ(error.size(), 1u);
    EXPECT_EQ(error[0].mode, 0x804u);
    EXPECT_EQ(error[0].instanceID, script->GetInstanceID()) << "against the object that built the cache";
    // Update and OnEnable were rejected, so LateUpdate is the call that remains, and the rest of
    // the class keeps working.
    RunFrame();
    EXPECT_EQ(TakeCalls(), (Calls{"one:LateUpdate", "two:LateUpdate"}));
}

// A script asset whose class its assembly lacks (a library older than the data) is the game's error,
// counted as one, naming the class, the object and the assembly.
TEST_F(MonoBehaviourLifeCycle, AScriptWhoseClassIsMissingFromItsAssemblyIsAnError)
{
    m_Log.clear();
    // The test assembly has no such class, so the script asset exists but cannot be bound. The
    // message is expected once, with the full class name including its namespace.
    MonoScript* script = MakeScript("Spiner", "Game");
    AddScript(*MakeObject("hero"), script);
    const std::vector<ScriptLogEntry> errors =
        LogsContaining("The class 'Game.Spiner' of the script on Game Object 'hero' is not in assembly '" +
                       std::string(script->GetAssemblyName().c_str()) + "'!");
    ASSERT_EQ(errors.size(), 1u);
    // The mode is a set of flags, so the error bit is tested on its own and others may be set
    // beside it.
    EXPECT_NE(errors[0].mode & kLogModeError, 0u);
}

TEST_F(MonoBehaviourLifeCycle, UnusableClassesGetNoInstance)
{
    struct Case
    {
        const char* className;
        int32_t kind;
        const char* message;
    };
    // Each case pairs a class name with the reason it is refused. The messages are searched for as
    // parts of the log text, so the first one can stop before the object's name.
    const Case cases[] = {
        {"NoSuchScript", kScriptKindClassNotFound, "The class 'NoSuchScript' of the script on Game"},
        {"Abstract", kScriptKindAbstract,
         "The class named 'Abstract' is abstract. The script class can't be abstract!"},
        {"Calls10", kScriptKindNotDerived,
         "The class named 'Calls10' is not derived from MonoBehaviour or ScriptableObject!"},
    };
    for (const Case& c : cases)
    {
        // Each case starts with an empty log, so the count of 1 belongs to that class.
        m_Log.clear();
        MonoBehaviour* behaviour = AddScript(*MakeObject(c.className), MakeScript(c.className));
        // The component itself is still created and can be asked why it has no instance.
        EXPECT_EQ(behaviour->GetInstance(), nullptr) << c.className;
        EXPECT_EQ(behaviour->GetScriptKind(), c.kind) << c.className;
        EXPECT_EQ(LogsContaining(c.message).size(), 1u) << c.className;
    }
}
