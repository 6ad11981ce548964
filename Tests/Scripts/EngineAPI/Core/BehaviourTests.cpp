/*
 * Checks what scripts can do through their behaviour base class: repeated invokes, coroutines,
 * calling a member by name, the GUI layout flag, printing and creating scriptable objects. Each
 * test attaches a class of the test assembly to a fresh game object and calls it through its
 * managed instance. The outcome is read from three places: the calls the test scripts record, the
 * log, and the text of a raised exception. TakeCalls empties the record as it returns it, so tests
 * call it once to drop earlier entries before the part they measure.
 */
#include "Tests/Runtime/Mono/ScriptTestSupport.h"

#include "Platform/Calvex/Boxed.h"
#include "Runtime/Mono/ScriptingObjectAPI.h"
#include "Tests/Scripts/ScriptCoreTestAssembly.h"

namespace
{
using calvex::MObject;
using calvex::Ref;
namespace E = OrvelEngine;

Ref<calvex::String> Text(const char* text)
{
    return calvex::NewString(std::string_view(text));
}

class BehaviourAPI : public ScriptFixture
{
protected:
    // Adds the named script to a new game object and returns its managed instance. The cast to T
    // is unchecked, so className has to name T or a class derived from it; Invoker, for one, is
    // used through its MonoBehaviour base.
    template <class T>
    Ref<T> Script(const char* className, const char* nameSpace = "", const char* owner = "Owner")
    {
        MonoBehaviour* behaviour = AddScript(*MakeObject(owner), MakeScript(className, nameSpace));
        return Ref<T>(static_cast<T*>(behaviour->GetInstance()));
    }
    // Counts the recorded Tick calls and uses the record up, so a second call counts just what ran
    // in between. An entry reads like "Owner:Tick" and adds 1, while one like "Target:Ping" adds
    // 0. The owner is not looked at, so ticks of every live script are counted.
    size_t Ticks()
    {
        size_t ticks = 0;
        for (const std::string& call : TakeCalls())
            ticks += call.find(":Tick") != std::string::npos;
        return ticks;
    }
};

TEST_F(BehaviourAPI, RepeatRatesOfZeroCallOnceTooSmallOnesRaiseAndLargerOnesRepeat)
{
    struct Case
    {
        float rate;
        const char* raised;
        // Inclusive bounds for the ticks seen in five frames. SIZE_MAX leaves the upper end open,
        // because a tiny repeat rate may fire several times within one frame.
        size_t fewestTicks, mostTicks;
    } cases[] = {
        {0.0f, "<nothing raised>", 1, 1},
        {0.00001f, "OrvelEngine.OrvelException: Invoke repeat rate has to be larger than 0.00001F)", 0, 0},
        {0.00002f, "<nothing raised>", 5, SIZE_MAX},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.rate);
        auto script = Script<E::MonoBehaviour>("Invoker");
        EXPECT_EQ(Raised([&] { script->InvokeRepeating(Text("Tick"), 0.0f, c.rate); }), c.raised);
        // Drops what was recorded while the script was attached, so the count covers the five
        // frames alone. For the refused rate it must stay 0, which shows that raising also
        // scheduled nothing.
        TakeCalls();
        for (int frame = 0; frame < 5; ++frame)
            RunFrame();
        const size_t ticks = Ticks();
        EXPECT_GE(ticks, c.fewestTicks);
        EXPECT_LE(ticks, c.mostTicks);
        // Each round adds another script and the earlier ones stay alive, so an invoke left
        // running would add its ticks to the next round's count.
        script->CancelInvoke();
        EXPECT_FALSE(script->IsInvoking());
        EXPECT_FALSE(script->IsInvoking(Text("Tick")));
    }
}

TEST_F(BehaviourAPI, CoroutinesThatCannotStartLogWhyAndGiveNull)
{
    auto script = Script<ScriptCoreTests::Coroutines>("Coroutines", "", "Runner");
    EXPECT_TRUE(script->StartCoroutine(Text("Missing")).IsNull());
    EXPECT_EQ(LogsContaining("Coroutine 'Missing' couldn't be started!").size(), 1u);

    // Switches the native game object off directly. The log text names the object, which is why
    // the script's owner was called Runner.
    static_cast<Orvel::GameObject*>(GetCachedPtrFromScriptingObject(script->get_gameObject().Get()))
        ->SetActive(false);
    // Starts from an enumerator this time, so there is no method name to look up and the inactive
    // object is the sole reason for the null.
    EXPECT_TRUE(script->StartCoroutine(script->Waits()).IsNull());
    EXPECT_EQ(
        LogsContaining("Coroutine couldn't be started because the the game object 'Runner' is inactive!")
            .size(),
        1u);
}

TEST_F(BehaviourAPI, InvokeMemberPassesAnArgumentOnlyWhenThereIsOne)
{
    auto receiver = Script<E::MonoBehaviour>("Receiver", "Game", "Target");
    TakeCalls();
    // A null last argument means a call without parameters, not a call that passes null.
    E::SetupCoroutine::InvokeMember(Ref<MObject>(receiver.Get()), Text("Ping"), Ref<MObject>());
    // The argument travels boxed as an object and reaches Take as the float 2.5, which the script
    // records as 2.500000.
    E::SetupCoroutine::InvokeMember(Ref<MObject>(receiver.Get()), Text("Take"),
                                    Ref<MObject>(calvex::Boxed<float>::New(2.5f).Get()));
    EXPECT_EQ(TakeCalls(), (std::vector<std::string>{"Target:Ping", "Target:Take 2.500000"}));
    // Searching backwards from position 0 can match at the very start alone, so a result of 0
    // means the text begins with this type name, whatever message follows.
    EXPECT_EQ(Raised([] { E::SetupCoroutine::InvokeMember(Ref<MObject>(), Text("Ping"), Ref<MObject>()); })
                  .rfind("System.NullReferenceException", 0),
              0u);
    EXPECT_EQ(Raised(
                  [&]
                  {
                      E::SetupCoroutine::InvokeMember(Ref<MObject>(receiver.Get()), Text("Ping"),
                                                      Ref<MObject>(Text("x").Get()));
                  })
                  .rfind("System.MissingMethodException", 0),
              0u)
        << "Ping takes no argument";
}

TEST_F(BehaviourAPI, UseGUILayoutPrintAndScriptableObjectCreation)
{
    auto script = Script<E::MonoBehaviour>("Invoker");
    EXPECT_TRUE(script->get_useGUILayout());
    script->set_useGUILayout(false);
    EXPECT_FALSE(script->get_useGUILayout());
    // Reads the flag from the native behaviour, which shows that the setter got through to it and
    // the getter above did not just return a managed copy.
    EXPECT_FALSE(
        static_cast<MonoBehaviour*>(GetCachedPtrFromScriptingObject(script.Get()))->GetUseGUILayout());

    E::MonoBehaviour::Print(Ref<MObject>(Text("printed").Get()));
    EXPECT_EQ(LogsContaining("printed").size(), 1u);

    EXPECT_TRUE(E::ScriptableObject::CreateInstance(Text("Nope")).IsNull());
    EXPECT_EQ(
        LogsContaining("Instance of Nope couldn't be created because there is no script with that name.")
            .size(),
        1u);
    // Both creations below are judged by the number of entries with the same text, so older
    // entries have to go first.
    m_Log.clear();
    Ref<ScriptCoreTests::Settings> settings =
        E::ScriptableObject::CreateInstance<ScriptCoreTests::Settings>();
    EXPECT_TRUE(settings);
    EXPECT_EQ(LogsContaining("must be instantiated using the ScriptableObject.CreateInstance method").size(),
              0u);
    // Plain construction still yields a usable reference, but it logs the complaint once, where
    // CreateInstance left the count at 0.
    Ref<ScriptCoreTests::Settings> made = calvex::New<ScriptCoreTests::Settings>();
    EXPECT_TRUE(made);
    EXPECT_EQ(LogsContaining("must be instantiated using the ScriptableObject.CreateInstance method").size(),
              1u);
}

// CreateInstance<T> makes an object of T's class and casts it to T; when the
// object is of another class (here the class whose script record T's key
// finds) the cast raises InvalidCastException.
TEST_F(BehaviourAPI, CreateInstanceOfTRaisesInvalidCastForAnObjectOfAnotherClass)
{
    Ref<ScriptCoreTests::LeftPreset> left =
        E::ScriptableObject::CreateInstance<ScriptCoreTests::LeftPreset>();
    ASSERT_TRUE(left);
    // This form returns the ScriptableObject base, so no cast to the requested class takes place
    // and the object of the other class comes through, where its real class can be checked.
    Ref<E::ScriptableObject> plus =
        E::ScriptableObject::CreateInstanceFromType(E::TypeOf<ScriptCoreTests::PlusNamedPreset>());
    ASSERT_TRUE(plus);
    ASSERT_EQ(plus->GetClass(), calvex::ClassOf<ScriptCoreTests::LeftPreset>())
        << "both classes' key is \"ScriptCoreTests.dll:Left:Holder+Preset\"";

    // The same request through the typed form adds the cast to T, and there the LeftPreset object
    // fails.
    EXPECT_TRUE(Raised([] { E::ScriptableObject::CreateInstance<ScriptCoreTests::PlusNamedPreset>(); })
                    .starts_with("System.InvalidCastException"));
    EXPECT_TRUE(E::ScriptableObject::CreateInstance<ScriptCoreTests::RightPreset>())
        << "a nested class of the same outer name in another namespace has its own record";
    EXPECT_TRUE(E::ScriptableObject::CreateInstance<ScriptCoreTests::LeftPreset>())
        << "a T's own object casts";
}
} // namespace
