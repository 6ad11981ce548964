/*
 * Checks how event delegates bind to a script's methods by name, run as a list, take arguments and
 * compare with one another. Most tests build records against one CallbackTarget, execute them and
 * compare the calls that the target recorded with the expected strings. Failures show up in the
 * log rather than as exceptions, so the tests count log messages as well. The list under test is
 * the target's own static list, which lets a callback edit it while it is running. Taking the
 * recorded calls clears the way for the next check.
 */
#include "Tests/Scripts/WidgetKit/CallbackScripts.h"

#include "Platform/Calvex/Boxed.h"
#include "Platform/Calvex/Runtime.h"
#include "Scripts/WidgetKit/Core/KitTexts.h"

#include <gtest/gtest.h>

namespace
{
using CallbackScripts::CallbackTarget;
using calvex::Ref;
using WidgetKit::EventDelegate;
using Strings = std::vector<std::string>;

// A plain function has no script to record its calls, so this counter does it; SetUp puts it back
// to zero for each test.
int32_t s_RawCalls = 0;
void RawCallback()
{
    ++s_RawCalls;
}

class EventDelegates : public CallbackScripts::CallbackFixture
{
protected:
    void SetUp() override
    {
        CallbackFixture::SetUp();
        target = Add<CallbackTarget>("T", "CallbackTarget");
        // The fixture and the target's callbacks share this list, so RemoveSelf, ClearList and
        // AppendC change the very list that Run is executing.
        list = CallbackTarget::s_List;
        s_RawCalls = 0;
    }
    Ref<EventDelegate> Record(const char* method, bool oneShot = false)
    {
        Ref<EventDelegate> record =
            EventDelegate::New(Ref<OrvelEngine::MonoBehaviour>(target.Get()), Name(method));
        record->oneShot = oneShot;
        return record;
    }
    static Ref<calvex::String> Name(const char* text) { return calvex::String::FromUtf8(text); }
    // Looks up a method without parameters on the target's own class and wraps it as a handler.
    // Tests use it to pass a live delegate where Record would pass a target and a method name.
    EventDelegate::Handler HandlerOf(const char* method)
    {
        const calvex::MethodInfo* info = calvex::FindOwnMethod(target->GetClass(), method, 0);
        return EventDelegate::Handler::FromList(
            calvex::CreateDelegate(calvex::ClassOf<calvex::DelegateList>(), target.Get(), info));
    }
    Strings Run()
    {
        calvex::InvocationScope invocation;
        EventDelegate::Execute(list);
        return TakeCallbackCalls();
    }
    // Lists what is left by method name and in list order, so a comparison also catches entries
    // that changed places.
    Strings Names()
    {
        Strings names;
        for (int32_t i = 0; i < list->Count(); ++i)
            names.push_back(list->At(i)->get_methodName()->ToUtf8());
        return names;
    }

    Ref<CallbackTarget> target;
    Ref<EventDelegate::List> list;
};

TEST_F(EventDelegates, ListRunsFollowEditsMadeDuringTheRun)
{
    struct Case
    {
        const char* name;
        std::vector<std::pair<const char*, bool>> entries; // method, one-shot
        Strings ran;
        Strings left;
    };
    // Each case gives the calls expected in one pass and the entries left afterwards. When
    // RemoveSelf leaves index 0, B slides from 1 to 0 and must still run, so a loop that always
    // stepped forward would skip it. With AppendC the list grows from one entry to two during the
    // pass, so its length cannot be read just once at the start.
    const Case cases[] = {
        {"a one-shot leaves after it ran", {{"A", true}, {"B", false}}, {"T.A", "T.B"}, {"B"}},
        {"an entry removing itself runs the next in its place",
         {{"RemoveSelf", false}, {"B", false}},
         {"T.RemoveSelf", "T.B"},
         {"B"}},
        {"clearing the list stops the run", {{"ClearList", false}, {"B", false}}, {"T.ClearList"}, {}},
        {"an appended entry runs in the same pass",
         {{"AppendC", false}},
         {"T.AppendC", "T.C"},
         {"AppendC", "C"}},
        {"a failing entry is logged and the rest run",
         {{"Fail", false}, {"B", false}},
         {"T.Fail", "T.B"},
         {"Fail", "B"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        list->Clear();
        for (const auto& [method, oneShot] : c.entries)
            list->Add(Record(method, oneShot));
        EXPECT_EQ(Run(), c.ran);
        EXPECT_EQ(Names(), c.left);
    }
    // Counted after the loop, so this covers all the cases together; only the one with Fail should
    // have added the message.
    EXPECT_EQ(Logged("the callback failed"), 1u) << "the invoked method's own message, once";
}

TEST_F(EventDelegates, AddingKeepsOneEntryPerCallbackAndRemovingTakesTheFirstEqual)
{
    const Ref<EventDelegate> first = EventDelegate::Add(list, HandlerOf("A"));
    // The third argument asks for a one-shot entry, but an equal entry already exists and comes
    // back unchanged.
    EXPECT_EQ(EventDelegate::Add(list, HandlerOf("A"), true).Get(), first.Get()) << "the same handler twice";
    EXPECT_FALSE(first->oneShot) << "the existing entry keeps its own";
    EXPECT_EQ(EventDelegate::Add(list, Record("A")).Get(), first.Get()) << "an equal record";
    ASSERT_EQ(list->Count(), 1);
    EXPECT_TRUE(first->get_target().Get() == target.Get()) << "a script component's handler is kept by name";

    const Ref<EventDelegate> shared = Record("Take");
    // Builds the argument array before the record is added, so that there is something for the
    // copy to take over.
    shared->GetParameters();
    const Ref<EventDelegate> copy = EventDelegate::Add(list, shared);
    EXPECT_NE(copy.Get(), shared.Get()) << "a copy is added";
    ASSERT_FALSE(copy->m_Parameters.IsNull());
    // The copy has its own record but points to the same argument objects, so changing an argument
    // through one record shows in the other.
    EXPECT_EQ((*copy->m_Parameters)[0].Get(), (*shared->GetParameters())[0].Get())
        << "argument records are shared";

    // The three earlier additions of A left a single entry, so the first removal finds it and the
    // second finds nothing.
    EXPECT_TRUE(EventDelegate::Remove(list, HandlerOf("A")));
    EXPECT_FALSE(EventDelegate::Remove(list, HandlerOf("A")));
    EXPECT_EQ(Names(), Strings{"Take"});

    Ref<EventDelegate::List> none;
    EXPECT_TRUE(EventDelegate::Add(none, HandlerOf("A")).IsNull());
    // The count is read before the other null-list calls, so it covers the Add call alone.
    EXPECT_EQ(Logged(WidgetKit::kDelegateNullList), 1u);
    EXPECT_FALSE(EventDelegate::Remove(none, HandlerOf("A")));
    EXPECT_FALSE(EventDelegate::IsValid(none));
    EXPECT_TRUE(EventDelegate::Set(none, HandlerOf("A")).IsNull());
}

TEST_F(EventDelegates, APlainCallbackIsKeptRawAndStillComparesAndRuns)
{
    // This function belongs to no script, so there is no target and method name to store, and the
    // record keeps the handler itself.
    const auto raw = EventDelegate::Handler::Bind<&RawCallback>();
    const Ref<EventDelegate> record = EventDelegate::Add(list, raw);
    EXPECT_TRUE(record->m_RawHandler);
    EXPECT_TRUE(record->IsValid());
    EXPECT_EQ(record->ToString()->ToUtf8(), WidgetKit::kDelegateRawText);
    EXPECT_EQ(EventDelegate::Add(list, raw).Get(), record.Get()) << "handler equality";
    Run();
    EXPECT_EQ(s_RawCalls, 1);
    EXPECT_TRUE(EventDelegate::Remove(list, raw));
}

TEST_F(EventDelegates, BindingLooksThroughBaseTypesAndReportsWhatItCannotBind)
{
    struct Case
    {
        const char* method;
        bool executed;
        Strings ran;
        const char* logged;
    };
    const Case cases[] = {
        {"Inherited", true, {"T.Inherited"}, nullptr}, // private, on the base class only
        {"Ambiguous", true, {"T.Ambiguous"}, nullptr}, // two here: the base's one
        {"Missing", false, {}, "Could not find method 'Missing' on CallbackTests.CallbackTarget"},
        // Logged, and still called without arguments: the lookup keeps the method.
        {"Returns", true, {}, "CallbackTests.CallbackTarget/Returns must return nothing"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.method);
        const Ref<EventDelegate> record = Record(c.method);
        calvex::InvocationScope invocation;
        // The result and the recorded calls are checked separately because they can differ:
        // Returns reports true yet leaves no call in the record.
        EXPECT_EQ(record->Execute(), c.executed);
        EXPECT_EQ(TakeCallbackCalls(), c.ran);
        if (c.logged != nullptr)
        {
            EXPECT_EQ(Logged(c.logged), 1u);
        }
    }
}

TEST_F(EventDelegates, ArgumentsComeFromValuesSourcesAndOutParameters)
{
    // The field and the property hold different values, so the printed number shows which of them
    // was read.
    target->level = 2.5f;
    target->set_factor(0.5f);
    const Ref<OrvelEngine::Object> source(target.Get());
    struct Case
    {
        const char* name;
        Ref<EventDelegate::Parameter> parameter;
        const char* ran;
    };
    const Case cases[] = {
        {"a field of the source", EventDelegate::Parameter::New(source, Name("level")), "T.Take 2.50"},
        {"a property when no field has the name", EventDelegate::Parameter::New(source, Name("factor")),
         "T.Take 0.50"},
        {"an explicit value first",
         EventDelegate::Parameter::New(Ref<calvex::MObject>(calvex::Boxed<float>::New(7.0f).Get())),
         "T.Take 7.00"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A new record for each case keeps an earlier argument from leaking in. GetParameters
        // creates the one-element array for Take, and the case then replaces its only slot.
        const Ref<EventDelegate> record = Record("Take");
        (*record->GetParameters())[0] = c.parameter;
        calvex::InvocationScope invocation;
        EXPECT_TRUE(record->Execute());
        EXPECT_EQ(TakeCallbackCalls(), Strings{c.ran});
    }

    const Ref<EventDelegate> produce = Record("Produce");
    ASSERT_EQ(produce->GetParameters()->Length(), 1u);
    // Produce has an out parameter, yet the type expected for it is the plain 32-bit integer
    // rather than a reference to one.
    EXPECT_EQ((*produce->GetParameters())[0]->expectedType, calvex::CorlibClass(calvex::kTypeI4));
    {
        calvex::InvocationScope invocation;
        produce->Execute();
        // The first call receives 0 and its result, 10, is stored in the parameter; the second
        // call then receives that 10. This works only because both calls use the same record.
        produce->Execute();
    }
    EXPECT_EQ(TakeCallbackCalls(), (Strings{"T.Produce 0", "T.Produce 10"}))
        << "the out-value is passed in later";

    // Assigning the method name drops the stored parameters.
    produce->set_methodName(Name("TakeText"));
    ASSERT_EQ(produce->GetParameters()->Length(), 1u);
    EXPECT_EQ((*produce->GetParameters())[0]->expectedType, calvex::ClassOf<calvex::String>());
    // The 10 left by Produce must not survive the new name, as it would not fit the string that
    // TakeText expects.
    EXPECT_TRUE((*produce->GetParameters())[0]->explicitValue.IsNull());
}

TEST_F(EventDelegates, ArgumentsThatDoNotFitAreLoggedWithBothTypeListsAndSwallowed)
{
    const Ref<EventDelegate> record = Record("Take");
    (*record->GetParameters())[0] = EventDelegate::Parameter::New(Ref<calvex::MObject>(Name("two").Get()));
    calvex::InvocationScope invocation;
    // A true result means that a method was found and tried, not that it ran to its end; the empty
    // call record shows that Take was never entered.
    EXPECT_TRUE(record->Execute()) << "it still reports that it ran";
    EXPECT_TRUE(TakeCallbackCalls().empty());
    EXPECT_EQ(
        Logged("Failed to call CallbackTests.CallbackTarget/Take: Object of type 'System.String' cannot be "
               "converted to type 'System.Single'.\n  Expected: System.Single\n  Received: System.String\n"),
        1u);
}

TEST_F(EventDelegates, EqualityTextAndHashFollowTargetAndMethodName)
{
    const Ref<EventDelegate> invalid = EventDelegate::New();
    EXPECT_TRUE(invalid->EqualsObject(Ref<calvex::MObject>())) << "an invalid record equals null";
    EXPECT_FALSE(Record("A")->EqualsObject(Ref<calvex::MObject>()));
    EXPECT_TRUE(Record("A")->EqualsObject(Ref<calvex::MObject>(Record("A").Get())));
    EXPECT_FALSE(Record("A")->EqualsObject(Ref<calvex::MObject>(Record("B").Get())));
    // A record also equals a bare delegate for the same target and method, whereas the string "A"
    // does not match even though it spells the method name.
    EXPECT_TRUE(Record("A")->EqualsObject(Ref<calvex::MObject>(HandlerOf("A").List().Get())));
    EXPECT_FALSE(Record("A")->EqualsObject(Ref<calvex::MObject>(Name("A").Get())));
    // The hash is the same for a record with a target and method and for one with neither, so
    // equal hashes say nothing about equal records.
    EXPECT_EQ(invalid->GetHashCode(), Record("A")->GetHashCode());

    EXPECT_EQ(Record("A")->ToString()->ToUtf8(), "CallbackTarget/A");
    // An empty method name is shown by a placeholder after the class name, while a record without
    // a target gives no text at all.
    EXPECT_EQ(Record("")->ToString()->ToUtf8(), "CallbackTarget/[delegate]");
    EXPECT_TRUE(invalid->ToString().IsNull());
    EXPECT_TRUE(Record("A")->IsEnabled());
    // Disabling the script turns the record off too, even though its target and method are still
    // the same.
    target->set_enabled(false);
    EXPECT_FALSE(Record("A")->IsEnabled());
}
} // namespace
