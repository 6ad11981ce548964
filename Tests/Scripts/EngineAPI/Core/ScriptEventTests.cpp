/*
 * Drives script events from both listener sources, the persistent entries stored with the event
 * and the callbacks added at run time, and compares what was called, in order, with a list of
 * strings. Free functions and the methods of Receiver append to that shared list through Calls().
 * Persistent entries are put into an event before its first Invoke, which turns them into calls.
 * Listeners that change the event while it runs reach it through static references, which the
 * tests set at their start and clear at their end. The last part writes an event to bytes and
 * reads it back.
 */
#include "Tests/Runtime/Mono/ScriptTestSupport.h"

#include "Runtime/Mono/EngineScriptingClasses.h"
#include "Runtime/Mono/ScriptFieldTransfer.h"
#include "Runtime/Scene/DestroyObject.h"
#include "Runtime/Transfer/BinaryStreamReader.h"
#include "Runtime/Transfer/BinaryStreamWriter.h"
#include "Runtime/Transfer/MemoryCacheReader.h"
#include "Runtime/Transfer/MemoryCacheWriter.h"
#include "Runtime/Transfer/TolerantBinaryReader.h"
#include "Runtime/Transfer/TypeTreeBuilder.h"
#include "Scripts/EngineAPI/Core/GenericEvents.h"
#include "Scripts/EngineAPI/Core/PersistentListener.h"
#include "Tests/Scripts/EventScriptTestAssembly.h"

#include <functional>
#include <string>
#include <vector>

namespace
{
using calvex::MObject;
using calvex::Ref;
using calvex::String;
using EventScriptTests::Calls;
using EventScriptTests::Receiver;
using OrvelEngine::EventCallback;
using OrvelEngine::EventCallbackOf;
using OrvelEngine::EventCallBase;
using OrvelEngine::ListenerCallState;
using OrvelEngine::ListenerMode;
using OrvelEngine::ObjectArray;
using OrvelEngine::PersistentListener;
using OrvelEngine::ScriptEvent;
using OrvelEngine::ScriptEventBase;
using OrvelEngine::ScriptEventOf;

void HearRuntime()
{
    Calls().push_back("runtime()");
}
// Leaves no trace in the list; it exists only as a callback that is never added, for the removal
// test.
void HearRuntime2(float)
{
}
void HearRuntimeFloat(float value)
{
    // Prints tenths with the rest cut off: 0.5 gives "5/10", 1.5 gives "15/10", and 0.25 becomes
    // 2.5 and then "2/10".
    Calls().push_back("runtime(" + std::to_string(static_cast<int>(value * 10)) + "/10)");
}

// What a test listener stores beside its target and method.
struct Stored
{
    int32_t intValue = 0;
    float floatValue = 0.0f;
    const char* stringValue = nullptr;
    bool boolValue = false;
    Ref<OrvelEngine::Object> objectValue = {};
    const char* typeName = nullptr;
    ListenerCallState state = ListenerCallState::RuntimeOnly;
};

// Static because the listeners below are plain functions with no place to carry the event they act
// on.
Ref<ScriptEvent> s_Event;
// Used by both adding listeners and left true by them, so a test must reset it before its first
// Invoke.
bool s_Nested = false;

void RemoveRuntimeThenHear()
{
    Calls().push_back("first()");
    // Bind makes a new callback here, so removal has to match by the bound function and not by the
    // identity of the callback object.
    s_Event->RemoveListener(EventCallback::Bind<&HearRuntime>());
}

void HearAdded()
{
    Calls().push_back("added()");
}

Ref<ScriptEventOf<float>> s_FloatEvent;
// The float event's counterpart of AddAndInvokeAgain.
void AddFloatAndInvokeAgain(float value)
{
    Calls().push_back("adder(" + std::to_string(static_cast<int>(value * 10)) + "/10)");
    // Ends the recursion: the nested Invoke below calls this listener again, and that call stops
    // after recording itself.
    if (s_Nested)
        return;
    s_Nested = true;
    s_FloatEvent->AddListener(EventCallbackOf<float>::Bind<&HearRuntimeFloat>());
    // A value different from the outer pass, so the list shows which pass each call belongs to.
    s_FloatEvent->Invoke(0.25f);
}

// Adds a listener and invokes again, once.
void AddAndInvokeAgain()
{
    Calls().push_back("adder()");
    if (s_Nested)
        return;
    // Set before the nested Invoke; set after it, the listener would call itself without end.
    s_Nested = true;
    s_Event->AddListener(EventCallback::Bind<&HearAdded>());
    s_Event->Invoke();
}

// The script fixture with "EventScriptTests.dll"; every test starts with no calls.
class ScriptEvents : public ScriptFixture
{
protected:
    static void SetUpTestSuite()
    {
        // The base suite comes first, then the additional assembly is loaded on top of it.
        ScriptFixture::SetUpTestSuite();
        calvex::LoadAssembly(EventScriptTests::GetEventScriptTestsAssemblyEntry());
    }

    void SetUp() override
    {
        ScriptFixture::SetUp();
        OpenAssemblies({"OrvelEngine.dll", "ScriptCoreTests", "EventScriptTests.dll"});
        // Other suites clear the process-wide rename table the assembly filled.
        OrvelEngine::RegisterListenerFieldRenames();
        // The call list is shared by all tests, so entries left by an earlier one would break the
        // exact comparisons.
        Calls().clear();
    }

    // Builds a script asset for the named class, adds it to a new game object and returns the
    // managed instance. T must be the type behind className, since the cast at the end is not
    // checked.
    template <class T> Ref<T> AddEventScript(const char* objectName, const char* className)
    {
        auto* script = static_cast<MonoScript*>(Object::RegisterWithNewInstanceID(
            ProduceObject<MonoScript>(kMemBaseObject, kCreationModeNormal)));
        script->Init("", className, "", "EventScriptTests.dll", false);
        script->AfterLoad(4);
        // Each call overwrites m_LastObject, so a test that wants to destroy an owner later copies
        // the pointer before it makes another script.
        m_LastObject = MakeObject(objectName);
        MonoBehaviour* behaviour = AddScript(*m_LastObject, script);
        return Ref<T>(static_cast<T*>(behaviour->GetInstance()));
    }
    Orvel::GameObject* m_LastObject = nullptr;
    Ref<Receiver> NewReceiver(const char* name = "receiver")
    {
        return AddEventScript<Receiver>(name, "Receiver");
    }

    // Takes the mode as a plain number so that tests can also store values outside the enum, such
    // as 7 and -1. A null method, string or type name is stored as a null reference, which is kept
    // apart from an empty string.
    static Ref<PersistentListener> Listener(const Ref<OrvelEngine::Object>& target, const char* method,
                                            int32_t mode, const Stored& stored = Stored())
    {
        Ref<PersistentListener> listener = calvex::New<PersistentListener>();
        listener->m_Receiver = target;
        listener->m_Method = method == nullptr ? Ref<String>() : calvex::NewString(method);
        listener->m_ListenerMode = static_cast<ListenerMode>(mode);
        listener->m_State = stored.state;
        OrvelEngine::ListenerArguments& values = *listener->m_Values;
        values.m_IntValue = stored.intValue;
        values.m_FloatValue = stored.floatValue;
        values.m_StringValue =
            stored.stringValue == nullptr ? Ref<String>() : calvex::NewString(stored.stringValue);
        values.m_BoolValue = stored.boolValue;
        values.m_ObjectValue = stored.objectValue;
        values.m_ObjectValueTypeName =
            stored.typeName == nullptr ? Ref<String>() : calvex::NewString(stored.typeName);
        return listener;
    }
    static void AddPersistent(ScriptEventBase& event, const Ref<PersistentListener>& listener)
    {
        // Writes straight into the stored list, as loaded data would appear, without going through
        // the event's own methods.
        event.m_PersistentListenerGroup->m_Entries->Add(listener);
    }
    static Ref<OrvelEngine::Object> AsObject(MObject* object)
    {
        // An unchecked cast: the caller must pass something that really is an engine Object.
        return Ref<OrvelEngine::Object>(static_cast<OrvelEngine::Object*>(object));
    }
};

TEST_F(ScriptEvents, ListenerModesMeetMethodSignatures)
{
    Ref<Receiver> receiver = NewReceiver();
    // Two arguments from separate objects: a Transform that fits TakeTransform and a GameObject
    // that does not.
    Ref<MObject> otherTransform(NewReceiver("other")->get_transform().Get());
    Ref<MObject> otherObject(NewReceiver("third")->get_gameObject().Get());
    struct Case
    {
        const char* method;
        int32_t mode;
        Stored stored;
        const char* expected; // null: the listener yields no call
    };
    // The mode selects which stored value is passed: 2 the object, 3 the int, 4 the float, 5 the
    // string, 6 the bool, while 1 passes nothing. The method must have a matching parameter, so
    // "TakeFloat" with mode 3 yields no call although a method of that name exists. Mode 0 uses
    // the event's own parameters, which are none for this event, so it finds Ping().
    const Case cases[] = {
        {"Ping", 1, {}, "Ping()"},
        {"Ping", 0, {}, "Ping()"},
        {"TakeInt", 3, {.intValue = 5}, "TakeInt(5)"},
        {"TakeFloat", 3, {.intValue = 5}, nullptr},
        {"TakeFloat", 4, {.floatValue = 2.5f}, "TakeFloat(2.5)"},
        {"TakeInt", 4, {.floatValue = 2.5f}, nullptr},
        {"TakeString", 5, {.stringValue = "hi"}, "TakeString(hi)"},
        {"TakeString", 5, {}, "TakeString(null)"},
        {"TakeBool", 6, {.boolValue = true}, "TakeBool(true)"},
        {"TakeObject",
         2,
         {.objectValue = AsObject(otherTransform.Get())},
         "TakeObject(OrvelEngine.Transform)"},
        {"TakeTransform",
         2,
         {.objectValue = AsObject(otherTransform.Get()), .typeName = "OrvelEngine.Transform"},
         "TakeTransform(OrvelEngine.Transform)"},
        {"TakeTransform",
         2,
         {.objectValue = AsObject(otherTransform.Get()), .typeName = "OrvelEngine.Transform, OrvelEngine"},
         "TakeTransform(OrvelEngine.Transform)"},
        // An argument not of the declared type goes as null.
        {"TakeTransform",
         2,
         {.objectValue = AsObject(otherObject.Get()), .typeName = "OrvelEngine.Transform"},
         "TakeTransform(null)"},
        // An unknown type falls back to Object.
        {"TakeTransform", 2, {.typeName = "Nowhere.Missing"}, nullptr},
        {"TakeObject", 2, {.typeName = "Nowhere.Missing"}, "TakeObject(null)"},
        {"Hidden", 1, {}, "Hidden()"},
        {"Static", 1, {}, nullptr},
        {"Missing", 1, {}, nullptr},
        {"Ping", 7, {}, nullptr},
        {"Ping", -1, {}, nullptr},
        {"Ping", 1, {.state = ListenerCallState::Off}, nullptr},
        {"Ping", 1, {.state = ListenerCallState::EditorAndRuntime}, "Ping()"},
        {"", 1, {}, nullptr},
        {nullptr, 1, {}, nullptr},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.method == nullptr ? "null" : c.method) + " mode " +
                     std::to_string(c.mode));
        Calls().clear();
        // A fresh event for each row, so no calls built for an earlier row are carried over.
        Ref<ScriptEvent> event = calvex::New<ScriptEvent>();
        AddPersistent(*event, Listener(Ref<OrvelEngine::Object>(receiver.Get()), c.method, c.mode, c.stored));
        // A listener that cannot be resolved is passed over without an exception.
        EXPECT_EQ(Raised([&] { event->Invoke(); }), "<nothing raised>");
        const std::vector<std::string> expected =
            c.expected == nullptr ? std::vector<std::string>{} : std::vector<std::string>{c.expected};
        EXPECT_EQ(Calls(), expected);
        // Tells a listener that never became a call from one that was built and then skipped; the
        // call list alone would look the same.
        EXPECT_EQ(event->m_CallList->PersistentCallCount(), c.expected == nullptr ? 0 : 1);
    }
}

TEST_F(ScriptEvents, PersistentCallsRunFirstAndDestroyedTargetsAreSkipped)
{
    Ref<Receiver> receiver = NewReceiver();
    Orvel::GameObject* owner = m_LastObject;
    Ref<ScriptEvent> event = calvex::New<ScriptEvent>();
    // Added before the persistent entries, yet expected last, which proves that the order comes
    // from the kind of listener.
    event->AddListener(EventCallback::Bind<&HearRuntime>());
    AddPersistent(*event, Listener(Ref<OrvelEngine::Object>(receiver.Get()), "Ping", 1));
    AddPersistent(*event, Listener(Ref<OrvelEngine::Object>(receiver.Get()), "TakeInt", 3, {.intValue = 7}));
    event->Invoke();
    EXPECT_EQ(Calls(), (std::vector<std::string>{"Ping()", "TakeInt(7)", "runtime()"}));

    Calls().clear();
    DestroyObjectImmediate(owner, false);
    // Two passes, because the first could drop the dead calls and only the second would show it.
    for (int pass = 0; pass < 2; ++pass)
        event->Invoke();
    EXPECT_EQ(Calls(), (std::vector<std::string>{"runtime()", "runtime()"}));
    EXPECT_EQ(event->m_CallList->PersistentCallCount(), 2) << "the calls stay, skipped";
}

TEST_F(ScriptEvents, RemovedRuntimeListenerStillRunsInThePassUnderWay)
{
    s_Event = calvex::New<ScriptEvent>();
    s_Event->AddListener(EventCallback::Bind<&RemoveRuntimeThenHear>());
    s_Event->AddListener(EventCallback::Bind<&HearRuntime>());
    // The first pass records first() and still reaches runtime(), which was removed while the pass
    // was running. The second pass has only first() left.
    s_Event->Invoke();
    s_Event->Invoke();
    EXPECT_EQ(Calls(), (std::vector<std::string>{"first()", "runtime()", "first()"}));
    EXPECT_EQ(s_Event->m_CallList->RuntimeCallCount(), 1);
    s_Event = nullptr;
}

TEST_F(ScriptEvents, NestedInvocationWalksItsOwnSnapshot)
{
    s_Event = calvex::New<ScriptEvent>();
    // An earlier test may have left this true, and then no listener would be added.
    s_Nested = false;
    s_Event->AddListener(EventCallback::Bind<&AddAndInvokeAgain>());
    s_Event->AddListener(EventCallback::Bind<&HearRuntime>());
    s_Event->Invoke();
    // The outer pass goes on over [adder, runtime]; the nested one walks all three.
    EXPECT_EQ(Calls(), (std::vector<std::string>{"adder()", "adder()", "runtime()", "added()", "runtime()"}));
    Calls().clear();
    // s_Nested is still true, so nothing more is added or nested, and one plain pass runs over the
    // three listeners in the order they were added.
    s_Event->Invoke();
    EXPECT_EQ(Calls(), (std::vector<std::string>{"adder()", "runtime()", "added()"}));
    s_Event = nullptr;
}

TEST_F(ScriptEvents, InvocationAfterTheFirstAllocatesNothing)
{
    Ref<Receiver> receiver = NewReceiver();
    Ref<ScriptEvent> empty = calvex::New<ScriptEvent>();
    Ref<ScriptEvent> busy = calvex::New<ScriptEvent>();
    busy->AddListener(EventCallback::Bind<&HearRuntime>());
    AddPersistent(*busy, Listener(Ref<OrvelEngine::Object>(receiver.Get()), "Ping", 1));
    // The first pass builds the calls and may allocate, so both events run once before the live
    // objects are counted.
    empty->Invoke();
    busy->Invoke();
    const size_t live = calvex::Heap::LiveObjectCount();
    for (int i = 0; i < 50; ++i)
    {
        empty->Invoke();
        busy->Invoke();
    }
    EXPECT_EQ(calvex::Heap::LiveObjectCount(), live);
    // The busy event makes two calls a pass and ran 1 + 50 times: 51 * 2 = 102. The empty event
    // adds none.
    EXPECT_EQ(Calls().size(), 102u);
}

TEST_F(ScriptEvents, AfterDeserializeRebuildsPersistentCallsOnceAndKeepsRuntimeOnes)
{
    Ref<Receiver> receiver = NewReceiver();
    Ref<ScriptEvent> event = calvex::New<ScriptEvent>();
    AddPersistent(*event, Listener(Ref<OrvelEngine::Object>(receiver.Get()), "Ping", 1));
    event->Invoke();
    event->AddListener(EventCallback::Bind<&HearRuntime>());
    // A wrong name is planted so that the check below proves it was written anew.
    event->m_EventTypeName = calvex::NewString("stale");
    event->OnAfterDeserialize();
    // The stored calls are dropped at once but rebuilt only by the next Invoke, which is why the
    // count is 0 here and 1 further down.
    EXPECT_EQ(event->m_CallList->PersistentCallCount(), 0);
    EXPECT_EQ(
        event->m_EventTypeName->ToUtf8(),
        "OrvelEngine.Events.ScriptEvent, OrvelEngine, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null");
    // Two passes with one Ping() in each show that the stored entry is rebuilt once and not added
    // again on every pass.
    event->Invoke();
    event->Invoke();
    EXPECT_EQ(event->m_CallList->PersistentCallCount(), 1);
    EXPECT_EQ(Calls(), (std::vector<std::string>{"Ping()", "Ping()", "runtime()", "Ping()", "runtime()"}));
}

TEST_F(ScriptEvents, StoredTypeNamesResolveEngineFirstThenBareThenObject)
{
    struct Case
    {
        const char* name;
        const char* expected;
    };
    // A name that carries an unknown assembly is not retried without it: "OrvelEngine.Transform,
    // Elsewhere" ends as Object even though the type itself exists. Empty, malformed and null
    // names end there too.
    const Case cases[] = {
        {"OrvelEngine.Transform", "OrvelEngine.Transform"},
        {"OrvelEngine.Transform, OrvelEngine", "OrvelEngine.Transform"},
        {"System.String", "System.String"},
        {"OrvelEngine.Transform, Elsewhere", "OrvelEngine.Object"},
        {"Nowhere.Missing", "OrvelEngine.Object"},
        {"", "OrvelEngine.Object"},
        {",,,", "OrvelEngine.Object"},
        {nullptr, "OrvelEngine.Object"},
    };
    for (const Case& c : cases)
    {
        Ref<String> name = c.name == nullptr ? Ref<String>() : calvex::NewString(c.name);
        EXPECT_EQ(calvex::FullNameOf(OrvelEngine::FindStoredObjectType(name.Get())), c.expected)
            << (c.name == nullptr ? "null" : c.name);
    }

    Ref<OrvelEngine::ListenerArguments> arguments = calvex::New<OrvelEngine::ListenerArguments>();
    arguments->m_ObjectValueTypeName = calvex::NewString(
        "OrvelEngine.Transform, OrvelEngine, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null");
    // Reading trims the version, culture and key token and keeps type and assembly, so the stored
    // name does not depend on a certain version.
    arguments->OnAfterDeserialize();
    EXPECT_EQ(arguments->m_ObjectValueTypeName->ToUtf8(), "OrvelEngine.Transform, OrvelEngine");
}

TEST_F(ScriptEvents, CallsFromTargetAndMethodCheckBothAndBindThem)
{
    Ref<Receiver> receiver = NewReceiver();
    const calvex::MethodInfo* ping = calvex::FindOwnMethod(receiver->GetClass(), "Ping", 0);
    ASSERT_NE(ping, nullptr);
    // Both arguments are null here and the error names the target, so the target is checked first.
    // The next call supplies a target to reach the check on the method.
    EXPECT_EQ(Raised([&] { calvex::New<OrvelEngine::EventCall>(Ref<MObject>(), nullptr); }),
              "System.ArgumentNullException: Value cannot be null.\nParameter name: target");
    EXPECT_EQ(Raised([&] { calvex::New<OrvelEngine::EventCall>(Ref<MObject>(receiver.Get()), nullptr); }),
              "System.ArgumentNullException: Value cannot be null.\nParameter name: method");
    Ref<OrvelEngine::EventCall> call =
        calvex::New<OrvelEngine::EventCall>(Ref<MObject>(receiver.Get()), ping);
    EXPECT_TRUE(call->Matches(Ref<MObject>(receiver.Get()), ping));
    // The same method on another receiver does not match; target and method must both agree.
    EXPECT_FALSE(call->Matches(Ref<MObject>(NewReceiver("other").Get()), ping));
    // A call without parameters does not look at the argument array, so null is accepted.
    call->Invoke(nullptr);
    EXPECT_EQ(Calls(), std::vector<std::string>{"Ping()"});
    EXPECT_EQ(calvex::New<ScriptEvent>()->ToString()->ToUtf8(),
              "OrvelEngine.Events.ScriptEvent of event type OrvelEngine.Events.ScriptEvent");
}

TEST_F(ScriptEvents, FloatEventPassesItsArgumentExceptToStoredOnes)
{
    Ref<Receiver> receiver = NewReceiver();
    Ref<ScriptEventOf<float>> event = calvex::New<ScriptEventOf<float>>();
    event->AddListener(EventCallbackOf<float>::Bind<&HearRuntimeFloat>());
    const Ref<OrvelEngine::Object> target(receiver.Get());
    // Mode 4 passes the stored 2.0 and ignores the 0.5 given to Invoke; mode 0 passes the 0.5 on.
    AddPersistent(*event, Listener(target, "TakeFloat", 4, {.floatValue = 2.0f}));
    AddPersistent(*event, Listener(target, "TakeFloat", 0));
    // Looks for TakeInt with a float parameter, finds none and yields no call, so this entry is
    // absent from the expected list.
    AddPersistent(*event, Listener(target, "TakeInt", 0));
    AddPersistent(*event, Listener(target, "Ping", 1));
    event->Invoke(0.5f);
    EXPECT_EQ(Calls(),
              (std::vector<std::string>{"TakeFloat(2)", "TakeFloat(0.5)", "Ping()", "runtime(5/10)"}));
    // The arguments stay referenced until the next invocation.
    EXPECT_EQ(*static_cast<const float*>(calvex::Unbox(event->m_InvocationArgs->Elements()[0].Get())), 0.5f);
}

// Runtime listeners of a value event get its values unboxed: each pass
// still walks its own snapshot, a destroyed target is still skipped, and
// nothing is allocated, not even the argument's box.
TEST_F(ScriptEvents, ValueEventListenersKeepThePassRulesWithoutABox)
{
    s_FloatEvent = calvex::New<ScriptEventOf<float>>();
    s_Nested = false;
    s_FloatEvent->AddListener(EventCallbackOf<float>::Bind<&AddFloatAndInvokeAgain>());
    Ref<Receiver> receiver = NewReceiver();
    Orvel::GameObject* owner = m_LastObject;
    s_FloatEvent->AddListener(EventCallbackOf<float>::Bind<&Receiver::TakeFloat>(receiver.Get()));
    // The outer pass calls the adder, which adds a listener and starts a nested pass with 0.25
    // over all three. Back in the outer pass only TakeFloat(0.5) follows, since its snapshot was
    // taken before the third listener existed.
    s_FloatEvent->Invoke(0.5f);
    EXPECT_EQ(Calls(), (std::vector<std::string>{"adder(5/10)", "adder(2/10)", "TakeFloat(0.25)",
                                                 "runtime(2/10)", "TakeFloat(0.5)"}));
    Calls().clear();
    DestroyObjectImmediate(owner, false);
    // Runs once before the live objects are counted, so work done only in the first pass after a
    // change stays out of the measurement.
    s_FloatEvent->Invoke(1.5f);
    const size_t live = calvex::Heap::LiveObjectCount();
    for (int i = 0; i < 20; ++i)
        s_FloatEvent->Invoke(1.5f);
    EXPECT_EQ(calvex::Heap::LiveObjectCount(), live);
    // The adder and the runtime listener are called in each pass, the receiver is not: 21 passes *
    // 2 = 42.
    EXPECT_EQ(Calls().size(), 42u);
    EXPECT_EQ(Calls().front(), "adder(15/10)");
    EXPECT_EQ(Calls()[1], "runtime(15/10)") << "the destroyed receiver is skipped";
    s_FloatEvent = nullptr;
}

TEST_F(ScriptEvents, GenericCallsCheckArgumentCountAndTypesBeforeCalling)
{
    Ref<Receiver> receiver = NewReceiver();
    const Ref<MObject> target(receiver.Get());
    const calvex::MethodInfo* two = calvex::FindOwnMethod(receiver->GetClass(), "TakeTwo", 2);
    const calvex::MethodInfo* takeInt = calvex::FindOwnMethod(receiver->GetClass(), "TakeInt", 1);
    using R = OrvelEngine::ReferenceArgument;
    // ReferenceArgument stands in for a reference type, so the string parameters of TakeTwo use
    // this one instantiation.
    Ref<OrvelEngine::EventCallOf<R, R>> pair = calvex::New<OrvelEngine::EventCallOf<R, R>>(target, two);
    Ref<OrvelEngine::EventCallOf<int32_t>> number =
        calvex::New<OrvelEngine::EventCallOf<int32_t>>(target, takeInt);

    Ref<ObjectArray> one = ObjectArray::New(1);
    one->Elements()[0] = Ref<MObject>(calvex::NewString("a").Get());
    // The array length is compared with the parameter count before the elements are read: 1 given,
    // 2 expected.
    EXPECT_EQ(Raised([&] { pair->Invoke(one); }),
              "System.ArgumentException: Passed argument 'args' is of the wrong size. Expected size is 2");
    Ref<ObjectArray> both = ObjectArray::New(2);
    both->Elements()[0] = Ref<MObject>(calvex::NewString("a").Get());
    both->Elements()[1] = Ref<MObject>(calvex::NewString("b").Get());
    pair->Invoke(both);

    Ref<ObjectArray> boxed = ObjectArray::New(1);
    // A boxed float is refused for an int parameter; the value is not converted.
    boxed->Elements()[0] = calvex::Ref<MObject>(calvex::Boxed<float>::New(1.0f).Get());
    EXPECT_EQ(Raised([&] { number->Invoke(boxed); }),
              "System.ArgumentException: Passed argument 'args' is of the wrong type. Type:System.Single "
              "Expected:System.Int32");
    boxed->Elements()[0] = calvex::Ref<MObject>(calvex::Boxed<int32_t>::New(4).Get());
    number->Invoke(boxed);
    boxed->Elements()[0] = nullptr;
    // rfind with position 0 is a test for the beginning of the text, so the message may vary. A
    // null element cannot be unboxed to an int and raises instead of passing 0.
    EXPECT_EQ(Raised([&] { number->Invoke(boxed); }).rfind("System.NullReferenceException", 0), 0u);
    // Only the two valid calls are recorded, so each refused one stopped before it reached the
    // receiver.
    EXPECT_EQ(Calls(), (std::vector<std::string>{"TakeTwo(a,b)", "TakeInt(4)"}));
}

TEST_F(ScriptEvents, ValueTypeEventsCallTheirListeners)
{
    Ref<Receiver> receiver = NewReceiver();
    const Ref<OrvelEngine::Object> target(receiver.Get());
    Ref<ScriptEventOf<OrvelEngine::Color>> color = calvex::New<ScriptEventOf<OrvelEngine::Color>>();
    Ref<ScriptEventOf<OrvelEngine::Vector2>> vector = calvex::New<ScriptEventOf<OrvelEngine::Vector2>>();
    Ref<ScriptEventOf<bool>> flag = calvex::New<ScriptEventOf<bool>>();
    Ref<ScriptEventOf<int32_t>> count = calvex::New<ScriptEventOf<int32_t>>();
    // Mode 0 makes each listener take the event's own parameter type, so these four cover value
    // types of different sizes, from bool to the four floats of Color.
    AddPersistent(*color, Listener(target, "TakeColor", 0));
    AddPersistent(*vector, Listener(target, "TakeVector", 0));
    AddPersistent(*flag, Listener(target, "TakeBool", 0));
    AddPersistent(*count, Listener(target, "TakeInt", 0));
    color->Invoke(OrvelEngine::Color{0.25f, 0, 0, 1});
    vector->Invoke(OrvelEngine::Vector2{3, 4});
    flag->Invoke(true);
    count->Invoke(9);
    EXPECT_EQ(Calls(), (std::vector<std::string>{"TakeColor(0.25,1)", "TakeVector(3,4)", "TakeBool(true)",
                                                 "TakeInt(9)"}));
}

TEST_F(ScriptEvents, RemovingANeverAddedCallbackOnlyForcesANewSnapshot)
{
    Ref<ScriptEventOf<float>> event = calvex::New<ScriptEventOf<float>>();
    event->AddListener(EventCallbackOf<float>::Bind<&HearRuntimeFloat>());
    event->Invoke(1.0f);
    EXPECT_FALSE(event->m_CallList->m_NeedsUpdate);
    event->RemoveListener(EventCallbackOf<float>::Bind<&HearRuntime2>());
    // The flag is set even though nothing was removed, so the next Invoke takes a new snapshot
    // with the same single listener.
    EXPECT_TRUE(event->m_CallList->m_NeedsUpdate);
    EXPECT_EQ(event->m_CallList->RuntimeCallCount(), 1);
    // A null list raises, unlike a callback that was never added, which is simply not found.
    EXPECT_EQ(Raised([&] { event->RemoveListenerList(nullptr); }).rfind("System.NullReferenceException", 0),
              0u);
    event->RemoveListener(EventCallbackOf<float>::Bind<&HearRuntimeFloat>());
    EXPECT_EQ(event->m_CallList->RuntimeCallCount(), 0);
}

TEST_F(ScriptEvents, CachedCallsAreFoundByDefinitionAndArgument)
{
    // The class name ends in a backtick and the number of type parameters, the usual form for
    // generic definitions in .NET metadata.
    const calvex::ClassInfo* definition = calvex::FindClassInImage(calvex::FindImage("OrvelEngine.dll"),
                                                                   "OrvelEngine.Events", "CachedEventCall`1");
    ASSERT_NE(definition, nullptr);
    EXPECT_TRUE(definition->genericDefinition);
    using OrvelEngine::CachedEventCall;
    EXPECT_EQ(calvex::MakeGenericClass(definition, {calvex::ClassOf<int32_t>()}),
              calvex::ClassOf<CachedEventCall<int32_t>>());
    EXPECT_EQ(calvex::MakeGenericClass(definition, {calvex::ClassOf<float>()}),
              calvex::ClassOf<CachedEventCall<float>>());
    const calvex::ClassInfo* shared = calvex::ClassOf<CachedEventCall<OrvelEngine::ReferenceArgument>>();
    // Instantiations over reference types share one class, so Transform and String give the same
    // pointer, while int and float each have their own.
    EXPECT_EQ(calvex::MakeGenericClass(definition, {calvex::ClassOf<OrvelEngine::Transform>()}), shared);
    EXPECT_EQ(calvex::MakeGenericClass(definition, {calvex::ClassOf<String>()}), shared);
    // Color has no instantiation to be found, and the result is null instead of an exception; an
    // empty argument list ends the same way. Callers must therefore check for null.
    EXPECT_EQ(calvex::MakeGenericClass(definition, {calvex::ClassOf<OrvelEngine::Color>()}), nullptr);
    EXPECT_EQ(calvex::MakeGenericClass(definition, {}), nullptr);
}

namespace
{
// Writes the script fields of an instance as raw values. The names are not needed to read them
// back in the same layout, which is why the test can rename fields in the type tree without
// touching the bytes.
dynamic_array<uint8_t> WriteFields(MObject* instance)
{
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    MemoryCacheWriter sink(bytes);
    BinaryStreamWriter writer;
    writer.GetCachedWriter().Start(&sink);
    TransferScriptFields(writer, instance, instance->GetClass(), nullptr);
    // The writer is ended before the bytes are returned, while sink still refers to them.
    writer.GetCachedWriter().End();
    return bytes;
}

// Without a tree the bytes are read in the order of the current fields; with a tree the reader
// follows the stored description and matches fields to it.
void ReadFields(const dynamic_array<uint8_t>& bytes, const TypeTree* tree, MObject* instance)
{
    MemoryCacheReader source(bytes);
    if (tree == nullptr)
    {
        BinaryStreamReader reader(0, kMemDefault);
        reader.GetCachedReader().Start(&source, 0, bytes.size());
        TransferScriptFields(reader, instance, instance->GetClass(), nullptr);
        reader.GetCachedReader().End();
        return;
    }
    TolerantBinaryReader reader;
    reader.Init(tree->Root(), 0, static_cast<int64_t>(bytes.size()), 0u, kMemDefault)
        .Start(&source, 0, bytes.size());
    // EndTransfer may only follow a BeginTransfer that found its node, so both it and the field
    // transfer sit inside the check.
    if (reader.BeginTransfer("Base", "MonoBehaviour", nullptr, true) != TolerantBinaryReader::kNotStored)
    {
        TransferScriptFields(reader, instance, instance->GetClass(), nullptr);
        reader.EndTransfer();
    }
    reader.GetCachedReader().End();
}

// Renames every node of a field name in the tree, as older data stored it.
void RenameFields(TypeTree& tree, TypeTreeIterator node, const std::string& from, const char* to)
{
    for (TypeTreeIterator child = node.FirstChild(); !child.IsNull(); child = child.NextSibling())
    {
        if (from == child.Name())
            tree.SetFieldName(child, to);
        // Goes down into each child, renamed or not, because the same field name can occur at
        // several depths.
        RenameFields(tree, child, from, to);
    }
}
} // namespace

TEST_F(ScriptEvents, StoredEventsReadBackUnderCurrentAndFormerNames)
{
    Ref<Receiver> receiver = NewReceiver();
    Ref<EventScriptTests::EventHolder> holder =
        AddEventScript<EventScriptTests::EventHolder>("holder", "EventHolder");
    const Ref<OrvelEngine::Object> target(receiver.Get());
    // One entry carries a stored int and the other takes the event's argument, so the round trip
    // covers the listener values as well as the mode.
    AddPersistent(*holder->onFire, Listener(target, "TakeInt", 3, {.intValue = 5}));
    AddPersistent(*holder->onValue, Listener(target, "TakeFloat", 0));
    const dynamic_array<uint8_t> bytes = WriteFields(holder.Get());
    TypeTree tree, former;
    // Both trees are built alike from the same instance; afterwards only the second is renamed.
    for (TypeTree* built : {&tree, &former})
    {
        TypeTreeBuilder builder(*built);
        builder.BeginTransfer("Base", "MonoBehaviour", nullptr, 0);
        TransferScriptFields(builder, holder.Get(), holder->GetClass(), nullptr);
        builder.EndTransfer();
    }
    // No new name is also an old name in this list, so the order of the renames does not matter.
    // The read finds these fields through the rename table that SetUp registers; a field that is
    // not matched would lose its value, for example the 5 in m_IntValue.
    for (const auto& [from, to] : std::vector<std::pair<std::string, const char*>>{
             {"m_PersistentListenerGroup", "m_PersistentListeners"},
             {"m_Entries", "m_Listeners"},
             {"m_Receiver", "instance"},
             {"m_Method", "methodName"},
             {"m_ListenerMode", "mode"},
             {"m_Values", "arguments"},
             {"m_State", "m_Enabled"},
             {"m_IntValue", "intArgument"}})
        RenameFields(former, former.Root(), from, to);

    struct Case
    {
        const char* name;
        const TypeTree* tree;
    };
    for (const Case& c : {Case{"stream read", nullptr}, Case{"tolerant read", &tree},
                          Case{"tolerant read of former names", &former}})
    {
        SCOPED_TRACE(c.name);
        Calls().clear();
        // A new holder for each way of reading, so no listener or value from the previous round
        // can make the check pass.
        Ref<EventScriptTests::EventHolder> read =
            AddEventScript<EventScriptTests::EventHolder>("read", "EventHolder");
        read->onFire->AddListener(EventCallback::Bind<&HearRuntime>());
        read->onFire->Invoke(); // built before the read: the read must drop these calls
        ReadFields(bytes, c.tree, read.Get());
        read->onFire->Invoke();
        read->onValue->Invoke(0.5f);
        // The first runtime() comes from the pass before the read, when no stored entry existed.
        // After it the loaded TakeInt(5) runs ahead of the runtime listener, which has survived
        // the read.
        EXPECT_EQ(Calls(),
                  (std::vector<std::string>{"runtime()", "TakeInt(5)", "runtime()", "TakeFloat(0.5)"}));
        EXPECT_EQ(read->onFire->m_CallList->PersistentCallCount(), 1);
    }
}
} // namespace
