/*
 * Checks the runtime's library services against fixed results and exact exception texts: strings,
 * reflection and invocation, delegates, dates, random numbers, clocks and number parsing. A
 * failing service throws ManagedThrow; the fixture's Raised turns that into "Class: message" text,
 * with an empty text for success, so tables can compare errors like values. Tests of time depend
 * on process-wide state, namely the TZ variable set through ZoneScope and the two clock hooks, and
 * have to put it back. After each test a safe point releases the objects it dropped.
 */
#include "CalvexTestAssembly.h"
#include "Platform/Calvex/Collections.h"
#include "Platform/Calvex/PrimitiveTexts.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

using namespace calvextest;

namespace
{
class CalvexRuntimeServices : public testing::Test
{
protected:
    static void SetUpTestSuite() { EnsureTestRuntime(); }
    // Strings and boxes made in a test lose their counts with their locals but are freed only at a
    // safe point.
    void TearDown() override { ScriptingFrameSafePoint(); }
    static const ClassInfo* Class(const char* name)
    {
        return FindClassInImage(FindImage("CalvexTests.dll"), "CalvexTests", name);
    }
    // "Class: message" of what the call raised, "" when it raised nothing.
    template <class F> static std::string Raised(F call)
    {
        try
        {
            // Opened inside the try, so unwinding has closed the scope before the handler reads
            // the exception.
            InvocationScope invocation;
            call();
            return "";
        }
        catch (const ManagedThrow& thrown)
        {
            return FullNameOf(thrown.exception->GetClass()) + ": " + thrown.exception->_message->ToUtf8();
        }
    }
    // The returned Ref lives until the end of the full expression, so S("x").Get() may be passed
    // as an argument but must not be stored.
    static Ref<String> S(const char* text) { return NewString(std::string_view(text)); }
};

TEST_F(CalvexRuntimeServices, StringMembersAreOrdinalAndCheckTheirArguments)
{
    // The last two bytes are U+00A0 in UTF-8: the no-break space is trimmed like ASCII white
    // space, while the space between a and b stays.
    EXPECT_EQ(StringTrim(S(" \t\r\n a b \xC2\xA0").Get())->ToUtf8(), "a b");
    EXPECT_EQ(StringTrim(S("   ").Get())->ToUtf8(), "");
    EXPECT_TRUE(StringStartsWith(S("Tour.Logs").Get(), S("Tour").Get()));
    EXPECT_FALSE(StringStartsWith(S("tour").Get(), S("Tour").Get())) << "ordinal: case counts";
    EXPECT_TRUE(StringStartsWith(S("x").Get(), S("").Get()));
    EXPECT_EQ(StringReplace(S("a-b--c").Get(), S("-").Get(), S("+").Get())->ToUtf8(), "a+b++c");
    // Matches are taken from the left and do not overlap: the first two letters become b, and the
    // single a left over is no match.
    EXPECT_EQ(StringReplace(S("aaa").Get(), S("aa").Get(), S("b").Get())->ToUtf8(), "ba");
    // A null replacement deletes the matches; an empty search text, by contrast, raises below.
    EXPECT_EQ(StringReplace(S("a.b").Get(), S(".").Get(), nullptr)->ToUtf8(), "ab");
    EXPECT_EQ(StringInsert(S("ac").Get(), 1, S("b").Get())->ToUtf8(), "abc");
    // An index equal to the length is valid and appends. Index 3 on the same text is out of range
    // below.
    EXPECT_EQ(StringInsert(S("ab").Get(), 2, S("c").Get())->ToUtf8(), "abc");
    EXPECT_EQ(StringRemove(S("abcd").Get(), 1, 2)->ToUtf8(), "ad");
    EXPECT_EQ(StringIndexOf(S("abcabc").Get(), S("c").Get()), 2);
    // The result counts from the start of the text, not from the start index.
    EXPECT_EQ(StringIndexOf(S("abcabc").Get(), S("c").Get(), 3), 5);
    EXPECT_EQ(StringIndexOf(S("abc").Get(), S("x").Get()), -1);
    // An empty text is found at the start index itself, even at the very end.
    EXPECT_EQ(StringIndexOf(S("abc").Get(), S("").Get(), 3), 3);

    // Three line breaks give four entries: the pair in the middle leaves an empty line, and the
    // one at the end leaves an empty last entry.
    const Ref<Array<Ref<String>>> lines = StringSplitLines(S("one\n\ntwo\n").Get());
    ASSERT_EQ(lines->Length(), 4u);
    EXPECT_EQ((*lines)[0]->ToUtf8(), "one");
    EXPECT_EQ((*lines)[1]->ToUtf8(), "");
    EXPECT_EQ((*lines)[2]->ToUtf8(), "two");
    EXPECT_EQ((*lines)[3]->ToUtf8(), "");

    // Entry 2 is left null. Boxed values are written as their own text, so false becomes False.
    Ref<Array<Ref<MObject>>> parts = Array<Ref<MObject>>::New(4);
    (*parts)[0] = Ref<MObject>(S("n=").Get());
    (*parts)[1] = Ref<MObject>(Boxed<int32_t>::New(3).Get());
    (*parts)[3] = Ref<MObject>(Boxed<bool>::New(false).Get());
    EXPECT_EQ(StringConcat(parts.Get())->ToUtf8(), "n=3False") << "null gives nothing";

    const std::string outOfRange =
        "System.ArgumentOutOfRangeException: Argument is out of range.\nParameter name: ";
    const std::string nullArgument = "System.ArgumentNullException: Value cannot be null.\nParameter name: ";
    struct Case
    {
        std::string raised;
        std::string expected;
    };
    // The calls run while the table is built; the loop below only compares texts. Removing 2
    // characters at 1 from "ab" blames count, since the start is valid and 1 + 2 exceeds the
    // length. A null receiver raises under the name "this" instead of being dereferenced.
    const Case cases[] = {
        {Raised([] { StringInsert(S("ab").Get(), 3, S("c").Get()); }), outOfRange + "startIndex"},
        {Raised([] { StringInsert(S("ab").Get(), -1, S("c").Get()); }), outOfRange + "startIndex"},
        {Raised([] { StringInsert(S("ab").Get(), 0, nullptr); }), nullArgument + "value"},
        {Raised([] { StringRemove(S("ab").Get(), 1, 2); }), outOfRange + "count"},
        {Raised([] { StringRemove(S("ab").Get(), -1, 0); }), outOfRange + "startIndex"},
        {Raised([] { StringIndexOf(S("ab").Get(), S("a").Get(), 3); }), outOfRange + "startIndex"},
        {Raised([] { StringTrim(nullptr); }), nullArgument + "this"},
        {Raised([] { StringReplace(S("a").Get(), S("").Get(), S("b").Get()); }),
         "System.ArgumentException: String cannot be of zero length.\nParameter name: oldValue"},
        {Raised([] { StringConcat(nullptr); }), nullArgument + "args"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.raised, c.expected);
}

TEST_F(CalvexRuntimeServices, InstanceFlagsFindPrivateBaseMethodsButNeverStatics)
{
    const ClassInfo* int32 = CorlibClass(kTypeI4);
    const ClassInfo* fast = Class("FastComponent");
    // The search goes up to the base classes and takes private methods there, so the record found
    // belongs to Component and not to the class asked.
    const MethodInfo* secret = FindMethodWithFlags(fast, "Secret", {int32}, BindingFlags::AnyInstance);
    ASSERT_NE(secret, nullptr) << "a private method of the base class";
    EXPECT_EQ(secret->klass, Class("Component"));
    EXPECT_EQ(FindMethodWithFlags(fast, "Secret", {int32}, BindingFlags::Instance | BindingFlags::Public),
              nullptr);
    EXPECT_EQ(FindMethodWithFlags(fast, "Twice", {int32}, BindingFlags::AnyInstance), nullptr) << "static";
    // The same name and parameters succeed once Static replaces Instance, so the null result
    // before it comes from the flags alone.
    EXPECT_NE(FindMethodWithFlags(fast, "Twice", {int32}, BindingFlags::Static | BindingFlags::Public),
              nullptr);
    EXPECT_EQ(FindMethodWithFlags(fast, "Secret", {CorlibClass(kTypeI8)}, BindingFlags::AnyInstance), nullptr)
        << "exact parameter types";
    // An empty parameter list selects the overload without parameters; it does not mean any
    // overload.
    EXPECT_EQ(FindMethodWithFlags(fast, "Overload", {}, BindingFlags::AnyInstance)->parameters.size(), 0u);

    Ref<FastComponent> component = New<FastComponent>();
    Ref<Array<Ref<MObject>>> arguments = Array<Ref<MObject>>::New(1);
    (*arguments)[0] = Ref<MObject>(Boxed<int32_t>::New(4).Get());
    // Declared outside the lambda so that the box can be read after Raised returns.
    Ref<MObject> speed;
    EXPECT_EQ(Raised(
                  [&]
                  {
                      const Ref<MObject> sum = InvokeMember(fast, "Secret", BindingFlags::InvokeAnyInstance,
                                                            component.Get(), arguments.Get());
                      // Reads calls after the invocation, so the expected sum follows whatever
                      // value the component holds then.
                      EXPECT_EQ(*static_cast<int32_t*>(Unbox(sum.Get())), 4 + component->calls);
                      // A method without parameters takes null for the argument array.
                      speed = InvokeMember(fast, "Speed", BindingFlags::InvokeAnyInstance, component.Get(),
                                           nullptr);
                  }),
              "");
    EXPECT_EQ(*static_cast<int32_t*>(Unbox(speed.Get())), 5) << "virtual methods resolve on the target";
    EXPECT_EQ(Raised(
                  [&] {
                      InvokeMember(fast, "Twice", BindingFlags::InvokeAnyInstance, component.Get(),
                                   arguments.Get());
                  }),
              "System.MissingMethodException: Method 'CalvexTests.FastComponent.Twice' not found.");
    // AnyInstance is enough for a lookup but does not ask for an invocation; InvokeMember needs
    // InvokeAnyInstance, as in the calls above.
    EXPECT_EQ(
        Raised(
            [&]
            { InvokeMember(fast, "Secret", BindingFlags::AnyInstance, component.Get(), arguments.Get()); }),
        "System.ArgumentException: Must specify binding flags describing the invoke operation required.");

    EXPECT_TRUE(IsPrimitiveClass(int32));
    EXPECT_TRUE(IsPrimitiveClass(CorlibClass(kTypeR4)));
    EXPECT_FALSE(IsPrimitiveClass(ClassOf<String>()));
    // Being a value type is not enough to be primitive: DateTime is refused like the reference
    // classes.
    EXPECT_FALSE(IsPrimitiveClass(ClassOf<DateTime>()));
    EXPECT_FALSE(IsPrimitiveClass(Class("Component")));
}

TEST_F(CalvexRuntimeServices, ParametersCarryTheirInAndOutFlagsAndByReferenceArgumentsComeBack)
{
    // Flags are kept apart from the parameter's type: both Out and In parameters travel by
    // reference, and so does a plain T& with no flag at all.
    const ClassInfo* klass = Class("ByReference");
    struct Case
    {
        const char* method;
        std::vector<uint16_t> flags;
    };
    const Case cases[] = {
        {"Split", {PA::None, PA::Out, PA::Out}},
        {"Scale", {PA::In}},
        {"Swap", {PA::None}}, // a plain T& stays by reference without a flag
        {"Count", {PA::None}},
    };
    for (const Case& c : cases)
    {
        // -1 accepts any number of parameters: Split with three and Scale with one are both found
        // this way.
        const MethodInfo* method = FindOwnMethod(klass, c.method, -1);
        ASSERT_NE(method, nullptr) << c.method;
        EXPECT_EQ(method->parameterFlags, c.flags) << c.method;
    }
    EXPECT_EQ(FindOwnMethod(klass, "Swap", 1)->parameters[0]->kind, kTypeByRef);

    Ref<ByReference> target = New<ByReference>();
    // The last entry stays null, because the method creates that output itself.
    Ref<Array<Ref<MObject>>> split = Array<Ref<MObject>>::New(3);
    (*split)[0] = Ref<MObject>(Boxed<int32_t>::New(42).Get());
    (*split)[1] = Ref<MObject>(Boxed<int32_t>::New(1).Get());
    // Holds on to the original box. After the call the array has a new box in this place, so both
    // can be checked.
    const Ref<MObject> boxedOne = (*split)[1];
    EXPECT_EQ(
        Raised([&] { InvokeWithArguments(FindOwnMethod(klass, "Split", 3), target.Get(), split.Get()); }),
        "");
    EXPECT_EQ(*static_cast<int32_t*>(Unbox((*split)[1].Get())), 5) << "the value passed in, plus 4";
    EXPECT_EQ(*static_cast<int32_t*>(Unbox(boxedOne.Get())), 1) << "the caller's box is not written";
    // Ends the test before the next line would read a missing string.
    ASSERT_FALSE((*split)[2].IsNull()) << "null is a reference output's start";
    EXPECT_EQ(static_cast<String*>((*split)[2].Get())->ToUtf8(), "even");

    // Box with null data gives a box whose fields are filled in afterwards through Unbox.
    Ref<Array<Ref<MObject>>> point = Array<Ref<MObject>>::New(1);
    (*point)[0] = Ref<MObject>::FromObject(Box(Class("Point"), nullptr));
    static_cast<Point*>(Unbox((*point)[0].Get()))->x = 6;
    static_cast<Point*>(Unbox((*point)[0].Get()))->y = 7;
    Ref<MObject> product;
    EXPECT_EQ(Raised(
                  [&] {
                      product =
                          InvokeWithArguments(FindOwnMethod(klass, "Scale", 1), target.Get(), point.Get());
                  }),
              "");
    // 6 * 7, which shows that both fields of the struct arrive through the read-only reference.
    EXPECT_EQ(*static_cast<int32_t*>(Unbox(product.Get())), 42);

    Ref<Array<Ref<MObject>>> one = Array<Ref<MObject>>::New(1);
    (*one)[0] = Ref<MObject>(S("twelve").Get());
    const MethodInfo* count = FindOwnMethod(klass, "Count", 1);
    EXPECT_EQ(Raised([&] { InvokeWithArguments(count, target.Get(), one.Get()); }),
              "System.ArgumentException: Object of type 'System.String' cannot be converted to type "
              "'System.Int32'.");
    // A null array counts as no arguments, which is wrong for a method with one parameter but
    // right for Fail below.
    EXPECT_EQ(Raised([&] { InvokeWithArguments(count, target.Get(), nullptr); }),
              "System.ArgumentException: Parameter count mismatch.");
    (*one)[0] = Ref<MObject>();
    // A null entry for an int parameter is passed as 0, so the call succeeds and total is 0
    // afterwards.
    EXPECT_EQ(Raised([&] { InvokeWithArguments(count, target.Get(), one.Get()); }), "")
        << "null is the default";
    EXPECT_EQ(target->total, 0);

    std::string inner;
    // Raised gives only the outer message, so the catch is written out to reach the inner
    // exception. If nothing is thrown, inner stays empty and the last check fails.
    try
    {
        InvocationScope invocation;
        InvokeWithArguments(FindOwnMethod(klass, "Fail", 0), target.Get(), nullptr);
    }
    catch (const ManagedThrow& thrown)
    {
        EXPECT_EQ(FullNameOf(thrown.exception->GetClass()), "System.Reflection.TargetInvocationException");
        ASSERT_FALSE(thrown.exception->_innerException.IsNull());
        inner = thrown.exception->_innerException->_message->ToUtf8();
    }
    EXPECT_EQ(inner, "failed inside") << "the method's own raise arrives inside";
}

TEST_F(CalvexRuntimeServices, TypesByAssemblyQualifiedNameAndSharedGenericBodies)
{
    const std::string qualifier = "CalvexTests, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null";
    EXPECT_EQ(FindClassByQualifiedName("CalvexTests.Component, " + qualifier), Class("Component"));
    // The type exists, but not in the assembly named after the comma, and the lookup must not fall
    // back to other images.
    EXPECT_EQ(FindClassByQualifiedName("CalvexTests.Component, Elsewhere, Version=0.0.0.0"), nullptr);
    EXPECT_TRUE(kEngineAssemblyQualifier.starts_with("OrvelEngine, "));

    const ClassInfo* things = ListClassOf(Class("Thing"));
    const ClassInfo* components = ListClassOf(Class("Component"));
    const ClassInfo* numbers = ListClassOf(CorlibClass(kTypeI4));
    // The classes must be distinct for the next check to mean anything: two list types, one shared
    // body.
    ASSERT_NE(things, components);
    EXPECT_EQ(GenericBodyOf(things), GenericBodyOf(components)) << "engine-object arguments share one body";
    // The shared body is that of the list of object, which every reference argument checked here
    // maps to.
    EXPECT_EQ(GenericBodyOf(things), ListClassOf(CorlibClass(kTypeObject)));
    EXPECT_EQ(GenericBodyOf(numbers), numbers) << "value arguments have their own";
    // A class that is not generic has no body record and gives null.
    EXPECT_EQ(GenericBodyOf(Class("Component")), nullptr);
}

TEST_F(CalvexRuntimeServices, DelegatesFromAMethodRecordCallItAndCompareByTargetAndMethod)
{
    const ClassInfo* delegateClass = ClassOf<DelegateList>();
    const MethodInfo* add = FindOwnMethod(Class("Component"), "Add", 2);
    const MethodInfo* speed = FindOwnMethod(Class("Component"), "Speed", 0);
    Ref<FastComponent> one = New<FastComponent>();
    Ref<FastComponent> two = New<FastComponent>();
    // The target may be of a derived class: add belongs to Component, the object is a
    // FastComponent.
    const Ref<DelegateList> a = CreateDelegate(delegateClass, one.Get(), add);
    const Ref<DelegateList> b = CreateDelegate(delegateClass, one.Get(), add);
    using Adder = Delegate<int32_t(int32_t, int32_t)>;
    // a and b are separate objects, so equality has to compare target and method and not
    // addresses.
    EXPECT_TRUE(Adder::FromList(a) == Adder::FromList(b));
    EXPECT_FALSE(Adder::FromList(a) == Adder::FromList(CreateDelegate(delegateClass, two.Get(), add)));
    EXPECT_EQ(GetDelegateMethodInfo(a.Get()), add);
    EXPECT_EQ(Adder::FromList(a)(2, 3), 5);
    EXPECT_EQ(Delegate<int32_t()>::FromList(CreateDelegate(delegateClass, one.Get(), speed))(), 5)
        << "a virtual method runs the target's override";
    EXPECT_EQ(Adder::Remove(Adder::FromList(a), Adder::FromList(b)).Count(), 0u)
        << "an equal delegate removes it";

    const std::string incompatible = "System.ArgumentException: method arguments are incompatible";
    EXPECT_EQ(Raised([&] { CreateDelegate(delegateClass, nullptr, add); }), incompatible);
    // A Node is not a Component, so the target is refused when the delegate is made and not when
    // it is called.
    EXPECT_EQ(Raised([&] { CreateDelegate(delegateClass, New<Node>().Get(), add); }), incompatible);
    EXPECT_EQ(Raised([&] { CreateDelegate(Class("Component"), one.Get(), add); }),
              "System.ArgumentException: Type must derive from Delegate.");
}

// Sets TZ for a scope and puts the old value back.
class ZoneScope
{
public:
    explicit ZoneScope(const char* zone)
    {
        // Copies the old text before setenv runs, since getenv's pointer may not survive a change
        // of the variable.
        if (const char* old = std::getenv("TZ"))
            m_Old = old;
        // Tells a variable that was unset from one that held a value, so the destructor knows
        // whether to restore or remove it.
        m_HadOld = std::getenv("TZ") != nullptr;
        setenv("TZ", zone, 1);
        // Makes the C library read TZ again; changing the variable alone need not affect later
        // conversions.
        tzset();
    }
    // Runs on every way out of the scope, also when a failed ASSERT returns early, so later tests
    // see the zone they started with.
    ~ZoneScope()
    {
        if (m_HadOld)
            setenv("TZ", m_Old.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }

private:
    std::string m_Old;
    bool m_HadOld = false;
};

TEST_F(CalvexRuntimeServices, DatesKeepTheirKindAndConvertLocalTimeByTheZone)
{
    ZoneScope tokyo("Asia/Tokyo");
    // Tokyo is nine hours ahead of UTC, so 01:00 on 1 January becomes 16:00 the day before: the
    // conversion crosses a day, a month and a year.
    const DateTime local = DateTime::Make(2001, 1, 1, 1, 0, 0, DateTimeKind::Local);
    const DateTime utc = local.ToUniversalTime();
    EXPECT_EQ(utc.kind, DateTimeKind::Utc);
    EXPECT_EQ(utc.ticks, DateTime::Make(2000, 12, 31, 16, 0, 0, DateTimeKind::Utc).ticks);
    EXPECT_EQ(utc.ToUniversalTime().ticks, utc.ticks) << "a UTC time stays";
    EXPECT_EQ(DateTime::Make(2001, 1, 1, 1, 0, 0, DateTimeKind::Unspecified).ToUniversalTime().ticks,
              utc.ticks)
        << "unspecified converts as local";
    // Subtraction works on the raw ticks and ignores the kinds, so one instant written in both
    // zones differs by the nine hours.
    EXPECT_DOUBLE_EQ((local - utc).get_TotalMilliseconds(), 9 * 3600 * 1000.0);
    EXPECT_EQ(DateTime::MinValue().ticks, 0);
    EXPECT_EQ(DateTime::Make(1, 1, 1, 0, 0, 0, DateTimeKind::Utc).ticks, 0);
    // Ticks are 100 ns long and start at 0001-01-01: 719162 days of 864000000000 ticks each lead
    // up to 1970.
    EXPECT_EQ(DateTime::Make(1970, 1, 1, 0, 0, 0, DateTimeKind::Utc).ticks, 621355968000000000);

    const DateTime now = DateTime::get_Now();
    const DateTime utcNow = DateTime::get_UtcNow();
    EXPECT_EQ(now.kind, DateTimeKind::Local);
    // The two times come from separate clock readings, hence the tolerance of a minute.
    EXPECT_NEAR((now - utcNow).get_TotalMilliseconds(), 9 * 3600 * 1000.0, 60 * 1000.0);
    EXPECT_NEAR((now.ToUniversalTime() - utcNow).get_TotalMilliseconds(), 0.0, 60 * 1000.0);

    const std::string days =
        "System.ArgumentOutOfRangeException: Year, Month, and Day parameters describe an "
        "un-representable DateTime.";
    // 2001 has no 29 February while 2000 has one. A bad date and a bad time of day raise different
    // messages, so both are compared in full.
    EXPECT_EQ(Raised([] { DateTime::Make(2001, 2, 29, 0, 0, 0, DateTimeKind::Utc); }), days);
    EXPECT_EQ(Raised([] { DateTime::Make(2000, 2, 29, 0, 0, 0, DateTimeKind::Utc); }), "") << "a leap day";
    EXPECT_EQ(Raised([] { DateTime::Make(0, 1, 1, 0, 0, 0, DateTimeKind::Utc); }), days);
    EXPECT_EQ(Raised([] { DateTime::Make(2001, 1, 1, 24, 0, 0, DateTimeKind::Utc); }),
              "System.ArgumentOutOfRangeException: Hour, Minute, and Second parameters describe an "
              "un-representable DateTime.");
}

TEST_F(CalvexRuntimeServices, StackRandomAndTheExceptionClasses)
{
    Ref<Stack> stack = Stack::New();
    stack->Push(Ref<MObject>(Boxed<int32_t>::New(1).Get()));
    stack->Push(Ref<MObject>(NewString("two").Get()));
    EXPECT_EQ(stack->get_Count(), 2);
    EXPECT_EQ(static_cast<String*>(stack->Peek().Get())->ToUtf8(), "two");
    EXPECT_EQ(static_cast<String*>(stack->Pop().Get())->ToUtf8(), "two");
    // Popping the last entry leaves the stack empty; the Pop after it must raise and not return
    // null.
    EXPECT_EQ(*static_cast<int32_t*>(Unbox(stack->Pop().Get())), 1);
    EXPECT_EQ(Raised([&] { stack->Pop(); }), "System.InvalidOperationException: Stack empty.");

    // The class library's sequence for seed 42.
    Ref<Random> random = Random::New(42);
    // Fixed numbers: a change in the generator that still looks random would alter what a given
    // seed produces.
    EXPECT_EQ(random->Next(), 1434747710);
    EXPECT_EQ(random->Next(), 302596119);
    Ref<Array<uint8_t>> bytes = Array<uint8_t>::New(3);
    // A fresh generator with the same seed: each byte takes one draw, and the first is 1434747710
    // % 256 = 62.
    Random::New(42)->NextBytes(bytes.Get());
    EXPECT_EQ((*bytes)[0], 1434747710 % 256);
    EXPECT_EQ(Raised([&] { random->NextBytes(nullptr); }),
              "System.ArgumentNullException: Value cannot be null.\nParameter name: buffer");

    // Seeds far from 0 (a tick count mixed with random bytes) take the table through negative values:
    // its arithmetic wraps, and every draw is still in [0, 2^31 - 1).
    for (const int32_t seed : {INT32_MAX, INT32_MIN, INT32_MIN + 1, -2066311593, 2066311593})
    {
        // Two generators with one seed run in step, which shows that the values depend on the seed
        // alone. INT32_MIN is the special one, as its absolute value does not fit an int32_t.
        Ref<Random> far = Random::New(seed);
        Ref<Random> again = Random::New(seed);
        for (int i = 0; i < 1000; ++i)
        {
            const int32_t value = far->Next();
            ASSERT_GE(value, 0) << seed;
            ASSERT_LT(value, INT32_MAX) << seed;
            ASSERT_EQ(again->Next(), value) << seed;
        }
    }

    // NextDouble is the next Next() over 2^31 - 1: one seed, one sequence of both.
    Ref<Random> doubles = Random::New(42);
    // Exact equality is right here, since both sides are the same division in double.
    EXPECT_EQ(doubles->NextDouble(), 1434747710 / 2147483647.0);
    // The second number of the sequence, so NextDouble has used up exactly one draw.
    EXPECT_EQ(doubles->Next(), 302596119);

    for (const char* name :
         {"ArgumentNullException", "ArgumentOutOfRangeException", "NotSupportedException", "FormatException"})
    {
        // Takes the name without its namespace. The subclass check matters to code that catches
        // the base class.
        const ClassInfo* klass = SystemExceptionClass(name);
        ASSERT_NE(klass, nullptr) << name;
        EXPECT_TRUE(IsSubclassOf(klass, SystemExceptionClass("SystemException"))) << name;
    }
}
// The time in seconds that TestClock returns. Tests move it by hand, so elapsed times are exact
// and need no waiting.
double s_ClockNow = 0.0;
double TestClock()
{
    return s_ClockNow;
}

TEST_F(CalvexRuntimeServices, TickCountAndStopwatchesRunOnTheClockHook)
{
    // The previous hook is kept and put back at the end, because the hook is shared by the whole
    // process.
    const ClockHook previous = SetClockHook(&TestClock);
    s_ClockNow = 100.0;
    EXPECT_EQ(Environment::get_TickCount(), 100000);
    // Whole milliseconds, wrapping at 2^32 into the int range.
    s_ClockNow = 2147483.5;
    // Still below 2^31 - 1 = 2147483647, so this value is not wrapped.
    EXPECT_EQ(Environment::get_TickCount(), 2147483500);
    s_ClockNow = 2147483.75;
    // 2147483750 is past the int range and becomes -2147483546, a quarter of a second after a
    // large positive count.
    EXPECT_EQ(Environment::get_TickCount(), 2147483750 - 4294967296);
    s_ClockNow = 4294967.5;
    // 4294967500 - 4294967296 = 204: a full turn brings the count back to small positive values.
    EXPECT_EQ(Environment::get_TickCount(), 204);

    s_ClockNow = 10.0;
    Ref<Stopwatch> watch = Stopwatch::StartNew();
    EXPECT_TRUE(watch->get_IsRunning());
    // Quarters and halves are exact in binary, so the checks can use equality.
    s_ClockNow = 10.25;
    EXPECT_EQ(watch->get_ElapsedMilliseconds(), 250);
    watch->Stop();
    s_ClockNow = 11.0;
    // 0.25 s in ticks of 100 ns. The clock has moved to 11.0, but only the time up to Stop counts.
    EXPECT_EQ(watch->get_ElapsedTicks(), 2500000) << "stopped: the clock runs on without it";
    watch->Start();
    watch->Start(); // a second start keeps the first
    s_ClockNow = 11.5;
    // 250 ms from the first run plus 500 ms since 11.0. Had the second Start begun again from
    // zero, the first part would be lost.
    EXPECT_EQ(watch->get_Elapsed().get_TotalMilliseconds(), 750.0);
    // Restart clears the time and leaves the watch running, while Reset clears and stops it.
    watch->Restart();
    EXPECT_EQ(watch->get_ElapsedTicks(), 0);
    watch->Reset();
    EXPECT_FALSE(watch->get_IsRunning());
    // The timestamp is the clock itself in ticks, 11.5 s * 10000000, and belongs to no watch.
    EXPECT_EQ(Stopwatch::GetTimestamp(), 115000000);
    SetClockHook(previous);
    // Restoring null gives the machine's clock back, which moves on.
    SetClockHook(nullptr);
    EXPECT_GT(ClockSeconds(), 0.0);
    SetClockHook(previous);
}
TEST_F(CalvexRuntimeServices, DateFieldsSumsAndTheSortableText)
{
    const DateTime leap = DateTime::Make(2024, 2, 29, 23, 59, 58, DateTimeKind::Local);
    EXPECT_EQ(leap.get_Year(), 2024);
    EXPECT_EQ(leap.get_Month(), 2);
    EXPECT_EQ(leap.get_Day(), 29);
    EXPECT_EQ(leap.get_Hour(), 23);
    EXPECT_EQ(leap.get_Minute(), 59);
    EXPECT_EQ(leap.get_Second(), 58);
    // Only the time of day is cut off; the kind stays Local.
    EXPECT_EQ(leap.get_Date().ticks, DateTime::Make(2024, 2, 29, 0, 0, 0, DateTimeKind::Local).ticks);
    EXPECT_EQ(leap.get_Date().kind, DateTimeKind::Local);

    // Sums round to whole milliseconds, halves away from zero, and roll over days, months and years.
    struct Sum
    {
        DateTime (DateTime::*add)(double) const;
        double value;
        const char* text;
    };
    // Starting from 29 February 23:59:58: two seconds reach 1 March, -1440 minutes is one day
    // back, and 366 days later is 1 March 2025, as that year has no 29 February.
    const Sum sums[] = {
        {&DateTime::AddSeconds, 2.0, "2024-03-01T00:00:00"},
        {&DateTime::AddMinutes, -1440.0, "2024-02-28T23:59:58"},
        {&DateTime::AddHours, 24 * 366.0, "2025-03-01T23:59:58"},
        {&DateTime::AddHours, -1.5, "2024-02-29T22:29:58"},
        {&DateTime::AddSeconds, 0.0004, "2024-02-29T23:59:58"},
    };
    for (const Sum& sum : sums)
        EXPECT_EQ(((leap.*sum.add)(sum.value)).ToString(S("s"))->ToUtf8(), sum.text) << sum.value;
    // The text shows whole seconds only, so rounding is checked in ticks: 0.5 ms becomes 1 ms,
    // which is 10000 ticks.
    EXPECT_EQ(leap.AddSeconds(0.0005).ticks - leap.ticks, 10000) << "half a millisecond rounds up";
    EXPECT_EQ(leap.AddSeconds(-0.0005).ticks - leap.ticks, -10000);

    // Two errors are told apart: a sum outside the calendar, and an added value that is itself too
    // large or not a number.
    const std::string range =
        "System.ArgumentOutOfRangeException: The added or subtracted value results in an "
        "un-representable DateTime.\nParameter name: value";
    const std::string value =
        "System.ArgumentOutOfRangeException: Value to add was out of range.\nParameter name: value";
    EXPECT_EQ(Raised([&] { DateTime::MinValue().AddSeconds(-1); }), range);
    EXPECT_EQ(Raised([&] { DateTime::FromTicks(DateTime::kMaxTicks).AddHours(1); }), range);
    // Such values have to be refused before they become an integer, since C++ leaves that
    // conversion undefined when the result does not fit.
    EXPECT_EQ(Raised([&] { leap.AddHours(1e300); }), value);
    EXPECT_EQ(Raised([&] { leap.AddHours(std::nan("")); }), value);
    EXPECT_EQ(Raised([&] { leap.AddMinutes(-INFINITY); }), value);

    // One tick later and of another kind, so the comparisons show that ticks alone decide.
    const DateTime later{leap.ticks + 1, DateTimeKind::Utc};
    EXPECT_TRUE(leap < later);
    EXPECT_TRUE(later >= leap);
    EXPECT_FALSE(leap == later);
    EXPECT_TRUE((DateTime{leap.ticks, DateTimeKind::Utc} == leap)) << "the kind is not compared";
    EXPECT_EQ(DateTime::Compare(leap, later), -1);
    EXPECT_EQ(DateTime::Compare(later, leap), 1);
    EXPECT_EQ(DateTime::Compare(leap, leap), 0);

    EXPECT_EQ(DateTime::MinValue().ToString(S("s"))->ToUtf8(), "0001-01-01T00:00:00");
    // The written-out pattern gives the same form as "s". The last tick of the range has a
    // fraction of almost a second, which is cut off and not rounded up.
    EXPECT_EQ(DateTime::FromTicks(DateTime::kMaxTicks).ToString(S("yyyy-MM-ddTHH:mm:ss"))->ToUtf8(),
              "9999-12-31T23:59:59");
    EXPECT_EQ(Raised([&] { leap.ToString(S("o")); }),
              "System.FormatException: Input string was not in a correct format.");
}

TEST_F(CalvexRuntimeServices, TheSortableTextParsesBackExactlyOrNotAtAll)
{
    struct Case
    {
        const char* text;
        bool parses;
    };
    // The refused rows each break one rule: days of the month, ranges of month, hour, minute and
    // year, the T, a missing or extra part, leading space, and digits only in every number.
    const Case cases[] = {
        {"2025-06-20T06:00:00", true},   {"0001-01-01T00:00:00", true},  {"9999-12-31T23:59:59", true},
        {"2024-02-29T12:00:00", true},   {"2023-02-29T12:00:00", false}, {"2025-13-01T00:00:00", false},
        {"2025-06-20T24:00:00", false},  {"2025-06-20T06:60:00", false}, {"0000-01-01T00:00:00", false},
        {"2025-06-20 06:00:00", false},  {"2025-06-20T06:00", false},    {"2025-06-20T06:00:00Z", false},
        {" 2025-06-20T06:00:00", false}, {"yesterday", false},           {"", false},
        {"2025-0a-20T06:00:00", false},  {"+025-06-20T06:00:00", false},
    };
    for (const Case& c : cases)
    {
        // Starts with a value other than 0, so a refusal that left the output untouched would be
        // noticed below.
        DateTime parsed{12345, DateTimeKind::Utc};
        EXPECT_EQ(DateTime::TryParseExact(S(c.text), S("s"), parsed), c.parses) << c.text;
        if (c.parses)
        {
            // Writing the result again must give the same text, which checks all fields at once.
            EXPECT_EQ(parsed.ToString(S("s"))->ToUtf8(), c.text);
            EXPECT_EQ(parsed.kind, DateTimeKind::Unspecified);
        }
        else
            EXPECT_EQ(parsed.ticks, 0) << c.text << " leaves MinValue";
    }
    DateTime parsed{};
    // A null text is merely a failed parse and returns false, while a null or unsupported format
    // raises even from this Try function.
    EXPECT_FALSE(DateTime::TryParseExact(Ref<String>(), S("s"), parsed));
    EXPECT_EQ(Raised([&] { DateTime::TryParseExact(S("x"), Ref<String>(), parsed); }),
              "System.ArgumentNullException: Value cannot be null.\nParameter name: format");
    EXPECT_EQ(Raised([&] { DateTime::TryParseExact(S("x"), S("d"), parsed); }),
              "System.FormatException: Input string was not in a correct format.");
}

int64_t FixedWallClock()
{
    // Microseconds since 1970. The int64_t factor widens the product, which would not fit an int.
    return 1750399200 * int64_t{1000000} + 250000; // 2025-06-20 06:00:00.25 UTC
}

TEST_F(CalvexRuntimeServices, NowAndUtcNowReadTheWallClockHook)
{
    ZoneScope tokyo("Asia/Tokyo");
    const WallClockHook previous = SetWallClockHook(&FixedWallClock);
    // The fraction of 250000 microseconds is 2500000 ticks, so the hook's full precision reaches
    // the date.
    EXPECT_EQ(DateTime::get_UtcNow().ticks,
              DateTime::Make(2025, 6, 20, 6, 0, 0, DateTimeKind::Utc).ticks + 2500000);
    // 06:00 UTC plus Tokyo's nine hours; the sortable form drops the quarter second.
    EXPECT_EQ(DateTime::get_Now().ToString(S("s"))->ToUtf8(), "2025-06-20T15:00:00");
    SetWallClockHook(previous);
    EXPECT_GT(DateTime::get_UtcNow().get_Year(), 2025) << "the machine's clock again";
}

TEST_F(CalvexRuntimeServices, NumbersAndBooleansParseInTheInvariantCulture)
{
    // An empty raised text means success, and only then is value compared. The pointers refer to
    // the strings declared below, which live as long as the table.
    struct IntCase
    {
        const char* text;
        int32_t value;
        const char* raised;
    };
    const std::string format = "System.FormatException: Input string was not in a correct format.";
    const std::string overflow =
        "System.OverflowException: Value was either too large or too small for an Int32.";
    // A long run of digits is an overflow, but the same run with an x after it is a format error,
    // so the whole text has to be examined before overflow is reported. The lowest value is
    // written as a difference because 2147483648 does not fit an int.
    const IntCase ints[] = {
        {"12", 12, ""},
        {"  -7\t", -7, ""},
        {"+0", 0, ""},
        {"2147483647", 2147483647, ""},
        {"-2147483648", -2147483647 - 1, ""},
        {"2147483648", 0, overflow.c_str()},
        {"-2147483649", 0, overflow.c_str()},
        {"99999999999999999999999", 0, overflow.c_str()},
        {"99999999999999999999999x", 0, format.c_str()},
        {"1.5", 0, format.c_str()},
        {"1 2", 0, format.c_str()},
        {"-", 0, format.c_str()},
        {"", 0, format.c_str()},
        {"0x10", 0, format.c_str()},
    };
    for (const IntCase& c : ints)
    {
        int32_t value = -1;
        EXPECT_EQ(Raised([&] { value = calvex::Int32::Parse(S(c.text)); }), c.raised) << c.text;
        if (*c.raised == 0)
        {
            EXPECT_EQ(value, c.value) << c.text;
        }
    }
    // The lowest value has no positive counterpart in int32_t, so writing it cannot rely on plain
    // negation.
    EXPECT_EQ(calvex::Int32::ToString(-2147483647 - 1)->ToUtf8(), "-2147483648");

    const std::string single =
        "System.OverflowException: Value was either too large or too small for a Single.";
    struct FloatCase
    {
        const char* text;
        float value;
        const char* raised;
    };
    // Too small a number becomes 0 without an error, while one above the float maximum of about
    // 3.4028235E+38 raises. Infinity is accepted by its full name; "inf" and hexadecimal floats,
    // which C's strtof would take, are refused, and so is a decimal comma.
    const FloatCase floats[] = {
        {"0.5", 0.5f, ""},
        {" -2.25e1 ", -22.5f, ""},
        {".5", 0.5f, ""},
        {"5.", 5.0f, ""},
        {"1E-50", 0.0f, ""},
        {"3.4028235E+38", 3.40282347e38f, ""},
        {"Infinity", INFINITY, ""},
        {"-Infinity", -INFINITY, ""},
        {"3.5E+38", 0.0f, single.c_str()},
        {"1e999", 0.0f, single.c_str()},
        {"1,5", 0.0f, format.c_str()},
        {"e5", 0.0f, format.c_str()},
        {"1e", 0.0f, format.c_str()},
        {"inf", 0.0f, format.c_str()},
        {"0x1p3", 0.0f, format.c_str()},
        {".", 0.0f, format.c_str()},
    };
    for (const FloatCase& c : floats)
    {
        float value = -1.0f;
        EXPECT_EQ(Raised([&] { value = calvex::Single::Parse(S(c.text)); }), c.raised) << c.text;
        if (*c.raised == 0)
        {
            EXPECT_EQ(value, c.value) << c.text;
        }
    }
    // Checked outside the table because NaN is not equal to itself.
    EXPECT_TRUE(std::isnan(calvex::Single::Parse(S("NaN"))));
    // The text is short, not the stored value's full expansion: 0.1f is slightly more than 0.1 but
    // is written as 0.1.
    EXPECT_EQ(calvex::Single::ToString(0.1f)->ToUtf8(), "0.1");
    EXPECT_EQ(calvex::Single::ToString(7.5f)->ToUtf8(), "7.5");
    EXPECT_EQ(calvex::Single::ToString(1e10f)->ToUtf8(), "1E+10");

    // Case and surrounding white space do not matter when a Boolean is read, while writing gives
    // one fixed spelling.
    EXPECT_TRUE(calvex::Boolean::Parse(S(" TRUE ")));
    EXPECT_FALSE(calvex::Boolean::Parse(S("false")));
    EXPECT_EQ(Raised([&] { calvex::Boolean::Parse(S("yes")); }),
              "System.FormatException: String was not recognized as a valid Boolean.");
    // A null text is reported under the parameter name s and not as a format error, which is what
    // the empty text gives above.
    EXPECT_EQ(Raised([&] { calvex::Int32::Parse(Ref<String>()); }),
              "System.ArgumentNullException: Value cannot be null.\nParameter name: s");
    EXPECT_EQ(calvex::Boolean::ToString(true)->ToUtf8(), "True");
}
} // namespace
