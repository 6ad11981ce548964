/*
 * Iterator methods and multicast delegates are tested here. Enumerators come from component
 * methods and are advanced with MoveNext, through the C++ wrapper and once through looked-up
 * interface methods, as a caller without the static type would do it. Drive collects a whole
 * sequence as integers for comparison. The delegate test at the end uses two free functions that
 * log their order in s_Order, plus bound component methods.
 */
#include "CalvexTestAssembly.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace calvextest;

namespace
{
class CalvexCoroutines : public testing::Test
{
protected:
    static void SetUpTestSuite() { EnsureTestRuntime(); }
    void TearDown() override { ScriptingFrameSafePoint(); }
};

// Takes the enumerator by value, yet advances the caller's as well: copies share one iteration,
// and the first test relies on that when it calls MoveNext after Drive. A null element is recorded
// as -1; anything else must be a boxed 32-bit integer, since Unbox's pointer is read without a
// type check.
std::vector<int32_t> Drive(Enumerator e)
{
    std::vector<int32_t> seen;
    while (e.MoveNext())
    {
        Ref<MObject> current = e.Current();
        seen.push_back(current.IsNull() ? -1 : *static_cast<int32_t*>(Unbox(current.Object())));
    }
    return seen;
}

TEST_F(CalvexCoroutines, YieldSequenceThenFalseForever)
{
    Ref<Component> component = New<Component>();
    for (int32_t count : {0, 1, 3})
    {
        std::vector<int32_t> expected;
        for (int32_t i = 0; i < count; ++i)
            expected.push_back(i);
        // Steps(3) yields 0, 1, 2, while Steps(0) yields nothing, so its very first MoveNext is
        // false.
        Enumerator steps = component->Steps(count);
        EXPECT_EQ(Drive(steps), expected);
        EXPECT_FALSE(steps.MoveNext()) << "a finished enumerator stays finished";
    }
}

TEST_F(CalvexCoroutines, ResetRaisesNotSupported)
{
    Ref<Component> component = New<Component>();
    Enumerator steps = component->Steps(2);
    std::string raised;
    try
    {
        InvocationScope invocation;
        // Goes through the underlying object to reach Reset.
        steps.Object()->Reset();
    }
    catch (const ManagedThrow& thrown)
    {
        raised = FullNameOf(thrown.exception->GetClass()) + ": " + thrown.exception->_message->ToUtf8();
    }
    EXPECT_EQ(raised, "System.NotSupportedException: Reset is not supported by compiled iterators.");
}

TEST_F(CalvexCoroutines, FramesStartSuspendedAndKeepTheirObjectAlive)
{
    Enumerator steps;
    {
        Ref<Component> component = New<Component>();
        component->calls = 0;
        // The component's local reference ends with this block while the body has not run yet, so
        // only the enumerator can keep it alive through the safe point.
        steps = component->Steps(2);
    }
    ScriptingFrameSafePoint();
    EXPECT_TRUE(steps.MoveNext()) << "the promise's reference kept the component";
    // Through the registered method and the IEnumerator interface, as the scheduler calls it.
    Ref<Component> component = New<Component>();
    int32_t two = 2;
    // Arguments are passed as an array of pointers; for an integer the entry points at the value
    // itself, so the variable must outlive the call.
    void* args[] = {&two};
    Ref<MObject> exception;
    MObject* enumerator =
        Invoke(FindOwnMethod(ClassOf<Component>(), "Steps", 1), component.Get(), args, &exception);
    ASSERT_NE(enumerator, nullptr);
    EXPECT_TRUE(IsInstanceOf(enumerator, ClassOf<IEnumerator>()));
    // The interface's method is only a declaration; it has to be resolved against the object to
    // get the implementation that Invoke can run.
    const MethodInfo* moveNext =
        ResolveVirtual(enumerator, FindOwnMethod(ClassOf<IEnumerator>(), "MoveNext", 0));
    const MethodInfo* current =
        ResolveVirtual(enumerator, FindOwnMethod(ClassOf<IEnumerator>(), "get_Current", 0));
    // The boolean comes back boxed, hence the Unbox before it is read.
    EXPECT_TRUE(*static_cast<bool*>(Unbox(Invoke(moveNext, enumerator, nullptr, &exception))));
    MObject* first = Invoke(current, enumerator, nullptr, &exception);
    EXPECT_EQ(*static_cast<int32_t*>(Unbox(first)), 0);
}

TEST_F(CalvexCoroutines, NestedEnumeratorsAreYieldedAsObjects)
{
    Ref<Component> component = New<Component>();
    component->calls = 0;
    Enumerator outer = component->Outer();
    ASSERT_TRUE(outer.MoveNext());
    EXPECT_TRUE(outer.Current().IsNull()) << "yield null";
    ASSERT_TRUE(outer.MoveNext());
    // The outer enumerator hands the nested one over without running it; driving it is up to the
    // consumer, and doing so does not advance the outer one.
    Ref<MObject> nested = outer.Current();
    ASSERT_TRUE(IsInstanceOf(nested.Object(), ClassOf<IEnumerator>()));
    Enumerator inner(Ref<EnumeratorObject>::FromObject(nested.Object()));
    EXPECT_EQ(Drive(inner), (std::vector<int32_t>{0, 1}));
    // The third call resumes the body after its last yield and runs the rest, which is what raises
    // the call count to 1.
    EXPECT_FALSE(outer.MoveNext());
    EXPECT_EQ(component->calls, 1) << "the body ran to its end";
}

TEST_F(CalvexCoroutines, AnExceptionIsRaisedByThatMoveNextOnly)
{
    Ref<Component> component = New<Component>();
    // Stands outside the try on purpose: creating the enumerator runs none of the body, so the
    // negative count raises nothing until MoveNext.
    Enumerator failing = component->Steps(-1);
    InvocationScope invocation;
    try
    {
        failing.MoveNext();
        ADD_FAILURE() << "the body's exception comes out of MoveNext";
    }
    catch (const ManagedThrow& thrown)
    {
        EXPECT_EQ(thrown.exception->_message->ToUtf8(), "negative");
    }
    // The exception ended the iteration: later calls report false instead of raising again, and no
    // current element remains.
    EXPECT_FALSE(failing.MoveNext());
    EXPECT_TRUE(failing.Current().IsNull());
}

using Handler = Delegate<int32_t(int32_t)>;

std::vector<int32_t> s_Order;
int32_t First(int32_t x)
{
    s_Order.push_back(1);
    return x + 1;
}
int32_t Second(int32_t x)
{
    s_Order.push_back(2);
    return x + 2;
}

TEST_F(CalvexCoroutines, DelegatesCombineInvokeInOrderAndRemoveEqualBinds)
{
    s_Order.clear();
    Handler chain = Handler::Combine(Handler::Bind<&First>(), Handler::Bind<&Second>());
    // Both functions get the original argument: First gives 11, Second gives 12, and only the last
    // result is returned.
    EXPECT_EQ(chain(10), 12) << "the last entry's result";
    EXPECT_EQ(s_Order, (std::vector<int32_t>{1, 2}));

    Ref<Component> a = New<Component>();
    Ref<Component> b = New<Component>();
    Handler handlers = Handler::Combine(chain, Handler::Bind<&Component::Greet>(a.Get()));
    EXPECT_EQ(handlers(3), 30);
    // Entries match on method and target together, so Greet bound to b removes nothing and all
    // three entries stay.
    EXPECT_EQ(Handler::Remove(handlers, Handler::Bind<&Component::Greet>(b.Get())).Count(), 3u)
        << "another target is another entry";
    Handler removed = Handler::Remove(handlers, Handler::Bind<&Component::Greet>(a.Get()));
    EXPECT_EQ(removed.Count(), 2u);
    // Equality goes by entries: the shortened list equals the chain it was built from.
    EXPECT_TRUE(removed == chain);
    EXPECT_EQ(handlers.Count(), 3u) << "delegates are immutable";

    Handler twice = Handler::Combine(Handler::Bind<&First>(), Handler::Bind<&First>());
    EXPECT_EQ(Handler::Remove(twice, Handler::Bind<&First>()).Count(), 1u) << "one occurrence at a time";
    // Removing the only entry leaves an empty delegate, which may still be called and returns a
    // zero result.
    Handler none = Handler::Remove(Handler::Bind<&First>(), Handler::Bind<&First>());
    EXPECT_TRUE(none.IsEmpty());
    EXPECT_EQ(none(5), 0) << "an empty delegate does nothing";
}
} // namespace
