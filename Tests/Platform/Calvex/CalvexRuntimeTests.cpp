/*
 * Exercises the Calvex scripting runtime against a small managed assembly: object creation, method
 * dispatch and invocation, strings and arrays, raised exceptions, internal calls, static
 * constructors, lookups and loading. The fixture starts one runtime for the whole suite, so
 * registered calls, string literals and loaded assemblies outlive the test that made them. Tests
 * look up classes and methods by name, then either go through Invoke, which hands a raise back as
 * an object, or open an InvocationScope and catch ManagedThrow themselves. A frame safe point
 * follows every test.
 */
#include "CalvexTestAssembly.h"

#include <gtest/gtest.h>

#include <string>

using namespace calvextest;

namespace
{
class CalvexRuntime : public testing::Test
{
protected:
    static void SetUpTestSuite() { EnsureTestRuntime(); }
    // Runs once the test body has returned, so the test's local references are already destroyed
    // when the safe point is reached.
    void TearDown() override { ScriptingFrameSafePoint(); }
    // Finds a test class by its short name, so expectations compare reflected class records by
    // pointer instead of comparing names.
    static const ClassInfo* Class(const char* name)
    {
        return FindClassInImage(FindImage("CalvexTests.dll"), "CalvexTests", name);
    }
    template <class T> static std::string MessageOf(const Ref<MObject>& exception)
    {
        return static_cast<Exception*>(exception.Object())->_message->ToUtf8();
    }
};

TEST_F(CalvexRuntime, NewObjectsAreZeroFilledAndCtorRunsInitialisersThenBase)
{
    // Allocation and construction are separate steps: this call only yields zeroed memory with its
    // class set, and the constructor is run by hand further down. New does both at once.
    MObject* raw = Heap::NewObject(ClassOf<Component>());
    ASSERT_NE(raw, nullptr);
    auto* component = static_cast<Component*>(raw);
    EXPECT_EQ(component->calls, 0) << "no constructor runs";
    EXPECT_TRUE(component->title.IsNull());
    EXPECT_EQ(component->GetClass(), Class("Component"));
    RunDefaultConstructor(component);
    EXPECT_EQ(component->calls, 7);
    EXPECT_EQ(component->title->ToUtf8(), "untitled");
    Ref<Component> made = New<Component>();
    EXPECT_EQ(made->calls, 7);
}

// Resolution starts from a declared method and the object's real class. An override replaces a
// virtual method, an interface method maps to the implementing one, and a non-virtual or final
// method comes back as it was given.
TEST_F(CalvexRuntime, VirtualInterfaceAndNonVirtualResolution)
{
    Ref<FastComponent> fast = New<FastComponent>();
    const ClassInfo* component = Class("Component");
    const MethodInfo* speed = FindOwnMethod(component, "Speed", 0);
    const MethodInfo* add = FindOwnMethod(component, "Add", 2);
    const MethodInfo* greet = FindOwnMethod(Class("IGreeter"), "Greet", 1);
    ASSERT_NE(speed, nullptr);
    ASSERT_NE(greet, nullptr);
    EXPECT_EQ(ResolveVirtual(fast.Get(), speed), FindOwnMethod(Class("FastComponent"), "Speed", 0));
    EXPECT_EQ(ResolveVirtual(fast.Get(), add), add) << "non-virtual methods are returned unchanged";
    EXPECT_EQ(ResolveVirtual(fast.Get(), greet), FindOwnMethod(component, "Greet", 1))
        << "through the interface";
    const MethodInfo* finalGreet = FindOwnMethod(component, "Greet", 1);
    EXPECT_EQ(ResolveVirtual(fast.Get(), finalGreet), finalGreet) << "final methods are not resolved";
    Ref<Node> node = New<Node>();
    // With no implementation to find, the interface method itself comes back, not null, so a
    // caller cannot use null to detect a missing interface.
    EXPECT_EQ(ResolveVirtual(node.Get(), greet), greet) << "a class without the interface";

    // The cast may move the pointer to the interface part of the object. The reference must still
    // give back the address of the whole object, which the next check compares.
    Ref<IGreeter> asInterface(static_cast<IGreeter*>(fast.Get()));
    EXPECT_EQ(asInterface.Object(), fast.Get()) << "references store the object's start";
    EXPECT_EQ(asInterface->Greet(2), 20);
    EXPECT_TRUE(IsInstanceOf(fast.Get(), Class("IGreeter")));
    EXPECT_TRUE(IsSubclassOf(Class("FastComponent"), CorlibClass(kTypeObject)));
}

TEST_F(CalvexRuntime, ThunksReadArgumentsAndBoxValueResults)
{
    Ref<Component> component = New<Component>();
    int32_t a = 2, b = 40;
    // Each entry for a value argument is the address of the value, not the value itself. The same
    // array serves Twice below, which reads just the first entry: 2 gives 4.
    void* args[] = {&a, &b};
    Ref<MObject> exception;
    MObject* sum = Invoke(FindOwnMethod(Class("Component"), "Add", 2), component.Get(), args, &exception);
    ASSERT_NE(sum, nullptr);
    EXPECT_EQ(*static_cast<int32_t*>(Unbox(sum)), 42);
    EXPECT_EQ(sum->GetClass(), CorlibClass(kTypeI4));

    MObject* twice = Invoke(FindOwnMethod(Class("Component"), "Twice", 1), nullptr, args, &exception);
    EXPECT_EQ(*static_cast<int32_t*>(Unbox(twice)), 4) << "static methods ignore the target";

    // Move adds its argument to the field: y starts at 2 and by.y is 20, so the boxed result holds
    // 22.
    component->where = Point{1, 2};
    Point by{10, 20};
    void* pointArgs[] = {&by};
    MObject* moved =
        Invoke(FindOwnMethod(Class("Component"), "Move", 1), component.Get(), pointArgs, &exception);
    ASSERT_NE(moved, nullptr);
    EXPECT_EQ(moved->GetClass(), Class("Point"));
    EXPECT_FLOAT_EQ(static_cast<Point*>(Unbox(moved))->y, 22.0f);

    // The raise does not leave Invoke as a C++ exception. It is stored in the reference passed
    // last, and the result is null.
    EXPECT_EQ(Invoke(FindOwnMethod(Class("Component"), "Update", 0), nullptr, nullptr, &exception), nullptr);
    ASSERT_FALSE(exception.IsNull()) << "an instance method without a target";
    EXPECT_EQ(exception->GetClass(), SystemExceptionClass("NullReferenceException"));
}

// Component's methods find their functions in the method records, FixedCalls'
// have them fixed at compile time, so their thunks call them directly (and
// may inline them): both must read arguments, give results and raise alike,
// with the raise's stack text naming the method.
TEST_F(CalvexRuntime, MethodsWithFixedFunctionsCallAndRaiseLikeTheOthers)
{
    for (const char* name : {"Component", "FixedCalls"})
    {
        SCOPED_TRACE(name);
        const ClassInfo* klass = Class(name);
        // The class is known only at run time here, so the object is allocated from its record and
        // no constructor runs.
        Ref<MObject> target(Heap::NewObject(klass));
        const MethodInfo* add = FindOwnMethod(klass, "Add", 2);
        ASSERT_NE(add, nullptr);
        int32_t a = 2, b = 40, stored = 0;
        // Add takes two arguments; the third entry is the address where
        // InvokeStoringResultUncounted writes the result, so 42 lands in stored without being
        // boxed.
        void* args[] = {&a, &b, &stored};
        Ref<MObject> exception;
        MObject* sum = Invoke(add, target.Get(), args, &exception);
        ASSERT_NE(sum, nullptr);
        EXPECT_EQ(*static_cast<int32_t*>(Unbox(sum)), 42);
        ScriptingFrameSafePoint();

        MObject* raised = nullptr;
        // Counted after the safe point, so nothing that happens there can fall between the two
        // readings. With the last argument true the result is dropped, and the number of live
        // objects must not change.
        const size_t live = Heap::LiveObjectCount();
        EXPECT_EQ(InvokeUncounted(add, target.Get(), args, &raised, true), nullptr);
        EXPECT_EQ(Heap::LiveObjectCount(), live) << "a dropped result is not boxed";
        ASSERT_TRUE(InvokeStoringResultUncounted(add, target.Get(), args, &raised));
        EXPECT_EQ(stored, 42);

        MObject* twice = Invoke(FindOwnMethod(klass, "Twice", 1), nullptr, args, &exception);
        ASSERT_NE(twice, nullptr);
        EXPECT_EQ(*static_cast<int32_t*>(Unbox(twice)), 4) << "static";

        // A reference argument is passed as the object pointer itself, unlike the value arguments
        // above, which are passed by address.
        void* failArgs[] = {NewString(u"broken").Get()};
        EXPECT_EQ(InvokeUncounted(FindOwnMethod(klass, "Fail", 1), target.Get(), failArgs, &raised), nullptr);
        ASSERT_NE(raised, nullptr) << "the invocation catches";
        auto* managed = static_cast<Exception*>(raised);
        EXPECT_EQ(managed->_message->ToUtf8(), "broken");
        const std::string trace = managed->_stackTrace->ToUtf8();
        // Only the first line is compared, because the innermost frame comes first. For Component
        // it reads CalvexTests.Component:Fail(System.String).
        EXPECT_EQ(trace.substr(0, trace.find('\n')),
                  std::string("CalvexTests.") + name + ":Fail(System.String)");
        // The raise must have closed its invocation on the way out; otherwise the next loop round
        // would run nested inside it.
        EXPECT_FALSE(InsideInvocation());
    }
}

struct Utf8Case
{
    // Read up to its first zero byte, so a case cannot contain an embedded NUL.
    const char* utf8;
    std::u16string utf16;
};

TEST_F(CalvexRuntime, StringsConvertWithSurrogatesAndReplaceBadInput)
{
    // Bad input gives one U+FFFD for each rejected byte, not one for a whole sequence. The cut-off
    // E2 82 gives two, the overlong C0 AF gives two, and the encoded surrogate ED A0 80 gives
    // three. Valid four-byte input becomes a surrogate pair, two UTF-16 units.
    const Utf8Case cases[] = {
        {"", u""},
        {"abc", u"abc"},
        {"\xC3\xA9t\xC3\xA9", u"\u00e9t\u00e9"},
        {"\xF0\x9F\x98\x80", u"\U0001F600"},
        {"a\xFFz", u"a\uFFFDz"},
        {"\xE2\x82", u"\uFFFD\uFFFD"},
        {"\xC0\xAF", u"\uFFFD\uFFFD"},
        {"\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},
    };
    for (const Utf8Case& c : cases)
    {
        SCOPED_TRACE(c.utf8);
        Ref<String> s = NewString(std::string_view(c.utf8));
        EXPECT_EQ(std::u16string(s->View()), c.utf16);
        // Reads one unit past the text, which is valid because the terminator is stored but not
        // counted in the length.
        EXPECT_EQ(s->Chars()[s->Length()], u'\0') << "terminated";
    }
    EXPECT_EQ(NewString(u"\U0001F600x")->ToUtf8(), "\xF0\x9F\x98\x80x");
    // This direction does not replace bad units: one unpaired surrogate empties the whole result,
    // so the a and z are lost as well.
    EXPECT_EQ(NewString(std::u16string_view(u"a\xD800z", 3))->ToUtf8(), "") << "unpaired high surrogate";
    EXPECT_EQ(NewString(std::u16string_view(u"\xDC00", 1))->ToUtf8(), "") << "lone low surrogate";
    // The caller owns the returned buffer and gives it back with FreeMemory. A null string yields
    // a null pointer, not an empty buffer.
    char* copy = StringToUtf8Malloc(NewString(u"\u00e9").Get());
    EXPECT_STREQ(copy, "\xC3\xA9");
    FreeMemory(copy);
    EXPECT_EQ(StringToUtf8Malloc(nullptr), nullptr);
    EXPECT_TRUE(NewStringFromUtf8OrNull(nullptr).IsNull());
    EXPECT_TRUE(NewString(u"same") == NewString(u"same"));
    EXPECT_FALSE(NewString(u"same") == NewString(u"other"));
}

TEST_F(CalvexRuntime, ArraysAndListsCheckScriptAccess)
{
    // Raises are caught here by hand as ManagedThrow and not by Invoke, so the test opens the
    // invocation itself.
    InvocationScope invocation;
    // For length 7, indices 7 and -1 must raise while 6 is the last valid one. For length 0 even
    // index 0 raises, so the write below is skipped.
    for (int64_t length : {0, 1, 7})
    {
        Ref<Array<int32_t>> numbers = Array<int32_t>::New(length);
        EXPECT_EQ(numbers->Length(), static_cast<uint32_t>(length));
        EXPECT_THROW(numbers->At(length), ManagedThrow);
        EXPECT_THROW(numbers->At(-1), ManagedThrow);
        if (length > 0)
        {
            numbers->At(length - 1) = 5;
            EXPECT_EQ((*numbers)[static_cast<uint32_t>(length - 1)], 5);
        }
    }
    try
    {
        Array<int32_t>::New(-1);
        ADD_FAILURE() << "a negative length raises";
    }
    catch (const ManagedThrow& thrown)
    {
        EXPECT_EQ(thrown.exception->GetClass(), SystemExceptionClass("OverflowException"));
    }
    // A list that never held an element has no backing array: clearing and reading its elements are safe.
    Ref<List<Ref<Node>>> empty = List<Ref<Node>>::New();
    EXPECT_EQ(empty->Elements(), nullptr);
    empty->Clear();
    EXPECT_EQ(empty->Count(), 0);
    Ref<List<Ref<Node>>> list = List<Ref<Node>>::New();
    for (int32_t i = 0; i < 9; ++i)
        list->Add(New<Node>());
    EXPECT_EQ(list->Count(), 9);
    // Each Add raises the version by one, so nine adds leave it at 9.
    EXPECT_EQ(list->_version, 9);
    // The backing array may have grown beyond the nine elements, so only a lower bound holds.
    EXPECT_GE(list->Items()->Length(), 9u);
    // The limit is the element count, not the length of the backing array, so spare capacity stays
    // out of reach.
    EXPECT_THROW(list->At(9), ManagedThrow);
    Ref<Boxed<double>> box = Boxed<double>::New(2.5);
    EXPECT_EQ(box->Get(), 2.5);
    EXPECT_EQ(Unbox(nullptr), nullptr);
}

TEST_F(CalvexRuntime, RaisesUnwindThroughRaiiAndCarryTheStackText)
{
    // Counts its own destruction, which shows that a raise runs C++ destructors in the frames it
    // passes.
    struct Guard
    {
        int* released;
        ~Guard() { ++*released; }
    };
    // Static because the lambda must convert to a plain function pointer and so cannot capture a
    // local. The reset matters when the test is repeated in one process.
    static int s_Released = 0;
    s_Released = 0;
    RegisterInternalCall(
        "CalvexTests.Component::INTERNAL_Explode",
        +[](MObject* self)
        {
            Guard guard{&s_Released};
            (void)self;
            RaiseFormatted(SystemExceptionClass("ArgumentException"), "bad %s", "thing");
        });
    // The slot's name carries the parameter list while the registration leaves it out; the two
    // still match. The full form is what the stack text shows.
    static ICall<void(MObject*)> s_Explode{"CalvexTests.Component::INTERNAL_Explode(CalvexTests.Component)"};
    Ref<Component> component = New<Component>();
    Ref<MObject> exception;
    Invoke(FindOwnMethod(Class("Component"), "Update", 0), component.Get(), nullptr, &exception);
    ASSERT_TRUE(exception.IsNull());
    {
        InvocationScope invocation;
        // Supplies the method, file and line that appear for this frame in the stack text.
        StackFrameScope frame(FindOwnMethod(Class("Component"), "Update", 0), "Component.cs", 12);
        try
        {
            s_Explode(component.Get());
            ADD_FAILURE() << "the raise does not return";
        }
        catch (const ManagedThrow& thrown)
        {
            // Keeps the exception in the outer reference, since the checks run after the handler
            // and the invocation have ended.
            exception = Ref<MObject>(thrown.exception.Get());
        }
    }
    EXPECT_EQ(s_Released, 1) << "the internal call's locals were released";
    auto* managed = static_cast<Exception*>(exception.Object());
    EXPECT_EQ(managed->_message->ToUtf8(), "bad thing");
    // The innermost frame comes first. The internal call has no source position, so its line ends
    // after the signature.
    EXPECT_EQ(managed->_stackTrace->ToUtf8(),
              "CalvexTests.Component:INTERNAL_Explode(CalvexTests.Component)\n"
              "CalvexTests.Component:Update() (at Component.cs:12)\n");

    void* args[] = {NewString(u"broken").Get()};
    Invoke(FindOwnMethod(Class("Component"), "Fail", 1), component.Get(), args, &exception);
    // The reference still held the earlier raise when Invoke was called, so the message check also
    // shows that the new exception replaced it.
    ASSERT_FALSE(exception.IsNull()) << "the invocation catches";
    EXPECT_EQ(static_cast<Exception*>(exception.Object())->_message->ToUtf8(), "broken");
    EXPECT_NE(static_cast<Exception*>(exception.Object())
                  ->_stackTrace->ToUtf8()
                  .find("Component:Fail(System.String)"),
              std::string::npos);
}

TEST_F(CalvexRuntime, AStackTextEndsAtTheInvocationThatCatchesIt)
{
    const MethodInfo* update = FindOwnMethod(Class("Component"), "Update", 0);
    const MethodInfo* speed = FindOwnMethod(Class("Component"), "Speed", 0);
    std::string inner;
    std::string outer;
    {
        InvocationScope outerInvocation;
        StackFrameScope outerFrame(update, "Outer.cs", 1);
        try
        {
            {
                InvocationScope innerInvocation;
                StackFrameScope innerFrame(speed, "Inner.cs", 2);
                try
                {
                    RaiseFormatted(SystemExceptionClass("ArgumentException"), "inner");
                }
                catch (const ManagedThrow& thrown)
                {
                    inner = thrown.exception->_stackTrace->ToUtf8();
                }
            }
            RaiseFormatted(SystemExceptionClass("ArgumentException"), "outer");
        }
        catch (const ManagedThrow& thrown)
        {
            outer = thrown.exception->_stackTrace->ToUtf8();
        }
    }
    EXPECT_EQ(inner, "CalvexTests.Component:Speed() (at Inner.cs:2)\n") << "no frame of the outer invocation";
    EXPECT_EQ(outer, "CalvexTests.Component:Update() (at Outer.cs:1)\n");
    // Every frame scope has to unlink itself while unwinding, leaving no current frame behind.
    EXPECT_EQ(CurrentStackFrame(), nullptr);
}

TEST_F(CalvexRuntime, MessagesAreCutAt5119Bytes)
{
    InvocationScope invocation;
    // The lengths straddle the limit: 5118 and 5119 survive whole, while 5120 and 9000 both come
    // out as 5119.
    for (size_t length : {size_t{5118}, size_t{5119}, size_t{5120}, size_t{9000}})
    {
        const std::string text(length, 'x');
        try
        {
            // A null exception class is accepted, and the message is still carried.
            RaiseFormatted(nullptr, "%s", text.c_str());
        }
        catch (const ManagedThrow& thrown)
        {
            EXPECT_EQ(thrown.exception->_message->ToUtf8().size(), std::min(length, kMaxExceptionMessage));
        }
    }
}

TEST_F(CalvexRuntime, NullReferencesRaiseAndEngineObjectsCompareByInstanceID)
{
    InvocationScope invocation;
    Ref<Node> none;
    // Dereferencing a null reference raises a managed exception before the field is touched.
    EXPECT_THROW(none->value = 1, ManagedThrow);

    // Only its address is used, as a non-null native pointer.
    int native = 0;
    // Builds a wrapper in one of three states: bound is alive, an ID without a pointer is
    // destroyed, and ID 0 without a pointer was never bound.
    const auto thing = [&](int32_t instanceID, bool bound)
    {
        Ref<Thing> made = New<Thing>();
        made->m_NativeInstanceID = instanceID;
        made->m_NativePointer = bound ? &native : nullptr;
        return made;
    };
    Ref<Thing> alive = thing(12, true);
    Ref<Thing> destroyed = thing(13, false);
    Ref<Thing> destroyedTwin = thing(13, false); // another wrapper that kept ID 13
    Ref<Thing> unbound = thing(0, false);
    Ref<Thing> otherUnbound = thing(0, false);
    Ref<Node> node = New<Node>();
    Ref<Node> otherNode = New<Node>();
    struct EqualityCase
    {
        const char* what;
        MObject* a;
        MObject* b;
        bool equal;
    };
    // Against null, an engine object counts as equal once it has no native pointer. Two engine
    // objects compare by instance ID, and plain objects by identity. Equality is therefore not
    // transitive: the destroyed object (13) and the unbound one (0) both equal null but not each
    // other.
    const EqualityCase cases[] = {
        {"two nulls", nullptr, nullptr, true},
        {"a live object and null", alive.Get(), nullptr, false},
        {"a destroyed object and null", destroyed.Get(), nullptr, true},
        {"a never-bound object and null", unbound.Get(), nullptr, true},
        {"an object and itself", alive.Get(), alive.Get(), true},
        {"one destroyed object twice", destroyed.Get(), destroyed.Get(), true},
        {"two wrappers of one instance ID", destroyed.Get(), destroyedTwin.Get(), true},
        {"two never-bound objects", unbound.Get(), otherUnbound.Get(), true},
        {"live and destroyed", alive.Get(), destroyed.Get(), false},
        {"destroyed and never bound", destroyed.Get(), unbound.Get(), false},
        {"a plain object and null", node.Get(), nullptr, false},
        {"a plain object and itself", node.Get(), node.Get(), true},
        {"two plain objects", node.Get(), otherNode.Get(), false},
        {"a plain and a never-bound engine object", node.Get(), unbound.Get(), false},
    };
    // Both orders are checked because either side may be the null or the plain object.
    for (const EqualityCase& c : cases)
    {
        EXPECT_EQ(CompareObjects(c.a, c.b), c.equal) << c.what;
        EXPECT_EQ(CompareObjects(c.b, c.a), c.equal) << c.what << ", swapped";
    }
    EXPECT_TRUE(unbound == otherUnbound) << "== on engine references compares by instance ID";
    EXPECT_FALSE(node == otherNode);
    EXPECT_TRUE(alive);
    EXPECT_FALSE(destroyed) << "exists is false once the native object is gone";
    EXPECT_EQ(destroyed->m_NativeInstanceID, 13) << "the wrapper stays readable";
    EXPECT_FALSE(ReferenceEquals(destroyed, destroyedTwin)) << "identity still tells them apart";
}

TEST_F(CalvexRuntime, InternalCallsResolveOnceAndByTheShortName)
{
    // The names registered here resolve to nothing again at the end.
    struct Forget
    {
        // Being a destructor, this also runs when an exception leaves the test, so the
        // registrations do not reach later tests.
        ~Forget()
        {
            for (const char* name : {"CalvexTests.Thing::Poke", "CalvexTests.Thing::Missing"})
                RegisterInternalCallAddress(name, nullptr, nullptr);
        }
    } forget;
    static int s_First;
    static int s_Second;
    static int s_Late;
    s_First = s_Second = s_Late = 0;
    RegisterInternalCall(
        "CalvexTests.Thing::Poke", +[]() { ++s_First; });
    RegisterInternalCall(
        "CalvexTests.Thing::Poke", +[]() { ++s_Second; });
    ICall<void()> poke{"CalvexTests.Thing::Poke()"};
    // Creating a slot looks nothing up; the first call does. That is why the registration made
    // last before that call is the one used.
    EXPECT_FALSE(poke.IsResolved());
    poke();
    poke();
    EXPECT_EQ(s_First, 0) << "the last registration wins";
    EXPECT_EQ(s_Second, 2);
    EXPECT_TRUE(poke.IsResolved());
    // Adds 100 so that a fresh lookup would show: the count must go from 2 to 3, not to 102.
    RegisterInternalCall(
        "CalvexTests.Thing::Poke", +[]() { s_Second += 100; });
    poke();
    EXPECT_EQ(s_Second, 3) << "a resolved slot is not looked up again";

    EXPECT_EQ(ResolveInternalCall("CalvexTests.Thing::Absent").function, nullptr);
    EXPECT_EQ(ResolveInternalCall("CalvexTests.Thing::Absent(System.Int32)").function, nullptr);
    ICall<void()> missing{"CalvexTests.Thing::Missing()"};
    InvocationScope invocation;
    // The second attempt must raise as well: a failed lookup leaves the slot unresolved and usable
    // later.
    for (int attempt = 0; attempt < 2; ++attempt)
    {
        try
        {
            missing();
            ADD_FAILURE();
        }
        catch (const ManagedThrow& thrown)
        {
            EXPECT_EQ(thrown.exception->GetClass(), SystemExceptionClass("MissingMethodException"));
        }
    }
    RegisterInternalCall(
        "CalvexTests.Thing::Missing", +[]() { ++s_Late; });
    missing();
    EXPECT_EQ(s_Late, 1) << "an unresolved name is retried on the next call";
}

#ifndef NDEBUG
// Exists only in builds without NDEBUG. The slot expects a float where the function takes an
// int32_t, and the death test runs the call in a child process, so the abort does not end the test
// program.
TEST_F(CalvexRuntime, InternalCallWithAnotherSignatureAborts)
{
    RegisterInternalCall(
        "CalvexTests.Thing::Typed", +[](int32_t) {});
    static ICall<void(float)> s_Typed{"CalvexTests.Thing::Typed(System.Single)"};
    EXPECT_DEATH(s_Typed(1.0f), "another signature");
}
#endif

TEST_F(CalvexRuntime, StaticConstructorsRunOnceAndFailuresLatch)
{
    EnsureInitialized<Holder>();
    EnsureInitialized<Holder>();
    EXPECT_EQ(Holder::s_Initialized, 1);
    InvocationScope invocation;
    // The second attempt must raise too, so a failed initialiser is never taken for a finished
    // one.
    for (int attempt = 0; attempt < 2; ++attempt)
    {
        try
        {
            EnsureInitialized<Broken>();
            ADD_FAILURE();
        }
        catch (const ManagedThrow& thrown)
        {
            EXPECT_EQ(thrown.exception->_message->ToUtf8(),
                      "The type initializer for 'CalvexTests.Broken' threw an exception.");
        }
    }
}

TEST_F(CalvexRuntime, QualifiedNamesAndGenericInstantiation)
{
    // The assembly part may be written with or without .dll, a nested class follows a plus sign,
    // and a core library class needs no assembly part.
    EXPECT_EQ(FindClassByQualifiedName("CalvexTests.Component, CalvexTests"), Class("Component"));
    EXPECT_EQ(FindClassByQualifiedName("CalvexTests.Component+Record, CalvexTests.dll"), ClassOf<Record>());
    EXPECT_EQ(FindClassByQualifiedName("System.Int32"), CorlibClass(kTypeI4));
    EXPECT_EQ(FindClassByQualifiedName("CalvexTests.Missing"), nullptr);
    const ClassInfo* definition = FindClassInImage(CorlibImage(), "System.Collections.Generic", "List`1");
    // Building the instantiation at run time must give the very record the C++ template uses,
    // because classes are compared by pointer.
    EXPECT_EQ(MakeGenericClass(definition, {ClassOf<Node>()}), ClassOf<List<Ref<Node>>>());
    const MethodInfo* add =
        FindMethodByParameters(Class("FastComponent"), "Add", {CorlibClass(kTypeI4), CorlibClass(kTypeI4)});
    EXPECT_EQ(add, FindOwnMethod(Class("FastComponent"), "Add", 2));
    EXPECT_EQ(ClassOfTypeObject(TypeObjectOf(Class("Node"))), Class("Node"));
    // One type object exists per class, so repeated requests return the same pointer.
    EXPECT_EQ(TypeObjectOf(Class("Node")), TypeObjectOf(Class("Node")));
}

TEST_F(CalvexRuntime, ClassesTypesMethodsAndLiteralsByIndex)
{
    for (const Image* image : {CorlibImage(), FindImage("CalvexTests.dll")})
        for (const ClassInfo* klass : image->classes)
        {
            SCOPED_TRACE(FullNameOf(klass));
            // A class and its by-value type share one index, so the same number works in both
            // lookups.
            EXPECT_EQ(GetClassForTypeIndex(klass->index), klass);
            EXPECT_EQ(GetTypeForIndex(klass->index), &klass->byValue);
            for (const auto& method : klass->methods)
                EXPECT_EQ(GetMethodForIndex(method->index), method.get()) << method->name;
        }
    const ClassInfo* component = Class("Component");
    ASSERT_GE(component->methods.size(), 2u);
    EXPECT_EQ(component->methods[1]->index, component->methods[0]->index + 1) << "registration order";
    EXPECT_EQ(GetTypeForIndex(Class("Point")->index)->kind, kTypeValueType);
    // Zero and the largest index belong to nothing, and each lookup answers null for them.
    for (uint32_t unused : {0u, 0xFFFFFFFFu})
    {
        EXPECT_EQ(GetClassForTypeIndex(unused), nullptr);
        EXPECT_EQ(GetTypeForIndex(unused), nullptr);
        EXPECT_EQ(GetMethodForIndex(unused), nullptr);
        EXPECT_EQ(GetStringLiteral(unused), nullptr);
    }

    const uint32_t reveal = AddStringLiteral("Reveal");
    const uint32_t other = AddStringLiteral("R\xC3\xA9veil");
    EXPECT_NE(reveal, 0u);
    EXPECT_NE(reveal, other);
    EXPECT_EQ(AddStringLiteral("Reveal"), reveal) << "one index per text";
    String* literal = GetStringLiteral(reveal);
    ASSERT_NE(literal, nullptr);
    EXPECT_EQ(literal->ToUtf8(), "Reveal");
    EXPECT_EQ(GetStringLiteral(other)->View(), std::u16string_view(u"R\u00e9veil"));
    // The raw pointer obtained above is compared again after a collection, so the runtime itself
    // must keep the literal alive.
    ScriptingFrameSafePoint();
    CollectGarbage();
    EXPECT_EQ(GetStringLiteral(reveal), literal) << "made once and kept";
}

class LateComponent : public MObject
{
    CALVEX_CLASS(LateComponent, MObject);
};

void LateComponent::Reflect(ClassBuilder<LateComponent>&)
{
}

void RegisterLateAssembly(AssemblyBuilder& a)
{
    // The registered namespace and name are independent of the C++ class name. Component also
    // exists in CalvexTests, but lookups go by image and namespace, so the two do not clash.
    a.Class<LateComponent>("Late", "Component");
}

TEST_F(CalvexRuntime, StartingAgainLoadsTheAssembliesTheTableGainedSince)
{
    // The test is about a second start, so it stops here if the runtime is not already up.
    ASSERT_TRUE(RuntimeIsRunning());
    const AssemblyEntry late[] = {{"CalvexLateTests.dll", &RegisterLateAssembly}};
    SetAssemblyTable(late, 1);
    // Starting a running runtime succeeds and loads what is new in the table, while the domain
    // name passed here is ignored.
    EXPECT_TRUE(StartRuntime(RuntimeOptions{"Another Domain", "v0", "", ""}));
    // The entry array lives only in this test, so the table is emptied before it goes away. The
    // lookups below show that the loaded image does not depend on the table.
    SetAssemblyTable(nullptr, 0);
    ASSERT_NE(FindImage("CalvexLateTests.dll"), nullptr);
    EXPECT_NE(FindClassInImage(FindImage("CalvexLateTests.dll"), "Late", "Component"), nullptr);
    EXPECT_STRNE(GetDomain()->name, "Another Domain") << "the running domain is kept";
}
} // namespace
