/*
 * Drives the scripting functions that native code calls against a small test assembly: null input,
 * creation, lookup, calls, arrays, strings, raised exceptions and start-up. The fixture ensures
 * the runtime once for the suite and reaches a safe point after each test. Expectations lean on
 * two helpers, one that finds a test class by name and one that turns a managed throw into a text
 * and a class to compare. The last tests call the runtime's initialization themselves and touch
 * process-wide state, the internal call registrations and the engine's clock source.
 */
#include "Platform/ElapsedTime.h"
#include "Runtime/Mono/ScriptingArrays.h"
#include "Runtime/Mono/ScriptingClasses.h"
#include "Runtime/Mono/ScriptingDomain.h"
#include "Runtime/Mono/ScriptingExceptions.h"
#include "Runtime/Mono/ScriptingFields.h"
#include "Runtime/Mono/ScriptingGarbageCollection.h"
#include "Runtime/Mono/ScriptingGenericList.h"
#include "Runtime/Mono/ScriptingMethods.h"
#include "Runtime/Mono/ScriptingObjects.h"
#include "Runtime/Mono/ScriptingRuntimeStartup.h"
#include "Runtime/Mono/ScriptingStrings.h"
#include "Runtime/Scripting/Bindings/BindingConventions.h"
#include "Runtime/Scripting/Bindings/IncludedInternalCalls.h"
#include "Tests/Platform/Calvex/CalvexTestAssembly.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
using namespace calvextest;

// The runtime is ensured once, before the suite's first test. The safe point sits in TearDown
// because gtest runs that even when a failed ASSERT has left the test body early.
class ScriptingBridge : public testing::Test
{
protected:
    static void SetUpTestSuite() { EnsureTestRuntime(); }
    void TearDown() override { ScriptingFrameSafePoint(); }
    static ScriptingClassPtr Class(const char* name)
    {
        return GetScriptingClassFromName(calvex::FindImage("CalvexTests.dll"), "CalvexTests", name);
    }
    // The message of what a raising call threw.
    template <class F> static std::string Raised(F&& raise, ScriptingClassPtr* klass = nullptr)
    {
        // The scope encloses both the raising call and the reading of its exception. The text is
        // returned as a string of its own, so callers need not keep the exception.
        calvex::InvocationScope invocation;
        try
        {
            raise();
        }
        catch (const calvex::ManagedThrow& thrown)
        {
            // Written only when something was thrown. In a series of calls sharing one variable, a
            // call that raises nothing leaves the previous class in it, so the text has to be
            // compared as well.
            if (klass != nullptr)
                *klass = thrown.exception->GetClass();
            return thrown.exception->_message->ToUtf8();
        }
        // Differs from the empty string, which some raises really do carry, so a missing raise
        // cannot pass for one of those.
        return "<nothing raised>";
    }
};

TEST_F(ScriptingBridge, NullHandlesGiveNeutralResults)
{
    EXPECT_EQ(GetCachedPtrFromScriptingObject(nullptr), nullptr);
    EXPECT_EQ(GetInstanceIDFromScriptingObject(nullptr), 0);
    EXPECT_EQ(ScriptingNull(), nullptr);
    EXPECT_EQ(GetScriptingArrayLength(nullptr), 0u);
    EXPECT_STREQ(ScriptingStringToUtf8(nullptr).c_str(), "");
    // The argument wrapper keeps null apart from empty: IsNull answers true although the text
    // reads as "".
    EXPECT_TRUE(ScriptingStringArg(nullptr).IsNull());
    EXPECT_STREQ(ScriptingStringArg(nullptr).ToUtf8().c_str(), "");
    EXPECT_EQ(GetScriptingSystemTypeObject(nullptr), nullptr);
    EXPECT_EQ(GetScriptingClassFromSystemType(nullptr), nullptr);
    EXPECT_EQ(GetScriptingGCHandleTarget(0), nullptr);
    // This call and the next have no result to compare; they pass by returning.
    FreeScriptingGCHandle(0);
    RunScriptingDefaultConstructorLogged(nullptr);
    EXPECT_EQ(NewScriptingGCHandle(nullptr), 0u);
    EXPECT_EQ(NewScriptingObject(Class("IGreeter")), nullptr) << "an interface cannot be instantiated";
    EXPECT_EQ(InstantiateScriptingObjectForClassID(0), nullptr);
}

TEST_F(ScriptingBridge, ObjectsConstructBoxAndResolve)
{
    ScriptingObjectPtr object = NewScriptingObject(Class("Component"));
    ASSERT_NE(object, nullptr);
    // Creation does not run the constructor, so the field is still zero. The explicit constructor
    // call below is what sets it to 7.
    EXPECT_EQ(static_cast<Component*>(object)->calls, 0);
    SetInstanceIDOnScriptingObject(object, 42);
    EXPECT_EQ(GetInstanceIDFromScriptingObject(object), 42);
    // The setter and getter could agree on a wrong place; reading the raw memory pins the ID to
    // byte 16 of the object.
    EXPECT_EQ(*reinterpret_cast<int32_t*>(reinterpret_cast<uint8_t*>(object) + 16), 42)
        << "right after the header";
    RunScriptingDefaultConstructor(object);
    EXPECT_EQ(static_cast<Component*>(object)->calls, 7);
    EXPECT_EQ(GetScriptingClassOfObject(object), Class("Component"));

    const Point p{3, 4};
    ScriptingObjectPtr box = BoxScriptingValue(Class("Point"), &p);
    EXPECT_FLOAT_EQ(static_cast<Point*>(UnboxScriptingObject(box))->y, 4.0f);

    ScriptingObjectPtr fast = NewScriptingObject(Class("FastComponent"));
    // Looked up on the base class on purpose: resolving it against the FastComponent object must
    // give that class's override.
    ScriptingMethodPtr speed = GetScriptingMethodByName(Class("Component"), "Speed", 0);
    EXPECT_EQ(ResolveScriptingVirtualMethod(fast, speed),
              GetScriptingMethodByName(Class("FastComponent"), "Speed", 0));

    // Starts as a bogus non-null value, so a null afterwards proves that the callee wrote it.
    ScriptingExceptionPtr exception = reinterpret_cast<ScriptingExceptionPtr>(1);
    RunScriptingDefaultConstructorWithException(object, &exception);
    EXPECT_EQ(exception, nullptr) << "cleared first";
}

struct SearchCase
{
    const char* klass;
    const char* name;
    // -1 accepts any number of parameters; other values must match exactly.
    int32_t count;
    int32_t flags;
    const char* foundIn; // null: no match
    // Not looked at when no match is expected.
    int32_t parameters;
};

TEST_F(ScriptingBridge, MethodSearchHonoursCountsFlagsAndParents)
{
    // Overload exists with zero and with one parameter: -1 finds the first, 1 the second, and 2
    // nothing. Twice is static, so the instance filter hides it. Update is declared in Component,
    // so a search from FastComponent finds it until the search is limited to the class itself.
    const SearchCase cases[] = {
        {"Component", "Overload", -1, 0, "Component", 0},
        {"Component", "Overload", 1, 0, "Component", 1},
        {"Component", "Overload", 2, 0, nullptr, 0},
        {"Component", "Twice", -1, kScriptingMethodInstanceOnly, nullptr, 0},
        {"Component", "Twice", -1, kScriptingMethodStaticOnly, "Component", 1},
        {"Component", "Add", -1, kScriptingMethodStaticOnly, nullptr, 0},
        {"Component", "Overload", -1, kScriptingMethodNoParameters, "Component", 0},
        {"Component", "Add", -1, kScriptingMethodNoParameters, nullptr, 0},
        {"FastComponent", "Update", -1, 0, "Component", 0},
        {"FastComponent", "Update", -1, kScriptingMethodThisClassOnly, nullptr, 0},
        {"FastComponent", "Speed", 0, kScriptingMethodThisClassOnly, "FastComponent", 0},
        {"FastComponent", "Missing", -1, 0, nullptr, 0},
    };
    for (const SearchCase& c : cases)
    {
        SCOPED_TRACE(std::string(c.klass) + "." + c.name + " flags " + std::to_string(c.flags));
        ScriptingMethodPtr m = GetScriptingMethodByNameWithFlags(Class(c.klass), c.name, c.count, c.flags);
        if (c.foundIn == nullptr)
        {
            EXPECT_TRUE(m.IsNull());
            // The checks below would read from a null handle.
            continue;
        }
        ASSERT_FALSE(m.IsNull());
        // The filters steer the search and are not carried over into the handle it returns.
        EXPECT_EQ(m.flags, 0);
        EXPECT_STREQ(GetScriptingMethodName(m), c.name);
        EXPECT_EQ(GetScriptingMethodClass(m), Class(c.foundIn));
        EXPECT_EQ(GetScriptingMethodParamCount(m), c.parameters);
    }
    ScriptingMethodPtr add = GetScriptingMethodByName(Class("Component"), "Add", 2);
    EXPECT_EQ(GetScriptingTypeKind(GetScriptingMethodParamType(add, 1)), calvex::kTypeI4);
    // Add has parameters 0 and 1. Index 2 is one past the end and gives null.
    EXPECT_EQ(GetScriptingMethodParamType(add, 2), nullptr);
    EXPECT_EQ(GetScriptingTypeKind(GetScriptingMethodReturnType(add)), calvex::kTypeI4);
    EXPECT_TRUE(IsScriptingMethodInstance(add));
    dynamic_array<ScriptingMethodPtr> methods;
    GetScriptingClassMethods(Class("FastComponent"), methods);
    EXPECT_EQ(methods.size(), 2u) << "only the class's own methods";
}

TEST_F(ScriptingBridge, InvocationConvertsBoxedArgumentsWithOptionBitZero)
{
    ScriptingObjectPtr component = NewScriptingObject(Class("Component"));
    ScriptingMethodPtr add = GetScriptingMethodByName(Class("Component"), "Add", 2);
    int32_t one = 1;
    int32_t two = 2;
    // The two calls take different array contents. With the conversion option the entries are
    // boxed objects, which the call unpacks; without it they are the addresses of the plain
    // values. Both must come to 1 + 2 = 3.
    void* boxed[] = {BoxScriptingValue(calvex::CorlibClass(calvex::kTypeI4), &one),
                     BoxScriptingValue(calvex::CorlibClass(calvex::kTypeI4), &two)};
    ScriptingExceptionPtr exception = nullptr;
    ScriptingObjectPtr sum =
        InvokeScriptingMethod(add, component, boxed, &exception, kScriptingInvokeConvertArguments);
    ASSERT_NE(sum, nullptr);
    EXPECT_EQ(*static_cast<int32_t*>(UnboxScriptingObject(sum)), 3);
    void* values[] = {&one, &two};
    sum = InvokeScriptingMethodNoConversion(add, component, values, &exception);
    EXPECT_EQ(*static_cast<int32_t*>(UnboxScriptingObject(sum)), 3);

    // A string is a reference type, so the entry is the object itself and no conversion is asked
    // for.
    void* message[] = {NewScriptingString("no")};
    EXPECT_EQ(InvokeScriptingMethod(GetScriptingMethodByName(Class("Component"), "Fail", 1), component,
                                    message, &exception, 0),
              nullptr);
    // The raise arrives through the out pointer, with a null result, and does not pass through
    // native code as a C++ throw.
    ASSERT_NE(exception, nullptr);
    EXPECT_STREQ(GetScriptingClassName(GetScriptingClassOfObject(exception)), "ArgumentException");
}

TEST_F(ScriptingBridge, ClassesFieldsAndTypes)
{
    ScriptingClassPtr component = Class("Component");
    EXPECT_STREQ(GetScriptingClassName(component), "Component");
    EXPECT_STREQ(GetScriptingClassNamespace(component), "CalvexTests");
    EXPECT_STREQ(GetScriptingClassAssemblyName(component), "CalvexTests.dll");
    EXPECT_EQ(GetScriptingCorlibImage(), calvex::CorlibImage());
    EXPECT_EQ(FindScriptingClass("CalvexTests.dll", "System", "String"), calvex::ClassOf<calvex::String>())
        << "the core library first, whatever assembly is named";
    // The assembly name does not restrict the search, so two classes with the same namespace and
    // name cannot be told apart through this function.
    EXPECT_EQ(FindScriptingClass("CalvexTestsTwo.dll", "CalvexTests", "Component"), component)
        << "the first assembly's class of a name";
    EXPECT_EQ(GetScriptingParentClass(Class("FastComponent")), component);
    EXPECT_EQ(GetScriptingDeclaringClass(calvex::ClassOf<Record>()), component);
    EXPECT_EQ(GetScriptingClassFlags(calvex::ClassOf<Record>()) & calvex::TA::Serializable,
              calvex::TA::Serializable);
    EXPECT_TRUE(IsScriptingClassValueType(Class("Point")));
    EXPECT_TRUE(IsScriptingClassEnum(Class("Mood")));
    EXPECT_TRUE(IsScriptingClassInterfaceOrGenericParameter(Class("IGreeter")));
    EXPECT_TRUE(IsScriptingClassAbstract(Class("IGreeter")));
    EXPECT_TRUE(ScriptingClassIsSubclassOf(Class("FastComponent"), Class("IGreeter")));
    EXPECT_TRUE(ScriptingClassIsSubclassOf(Class("Node"), calvex::CorlibClass(calvex::kTypeObject)));
    // The two queries differ on interfaces. The subclass test above accepts IGreeter, while this
    // one follows base classes alone, though over more than one step: Thing lies above Component,
    // the direct parent.
    EXPECT_FALSE(ScriptingClassHasParent(Class("FastComponent"), Class("IGreeter"))) << "chain only";
    EXPECT_TRUE(ScriptingClassHasParent(Class("FastComponent"), Class("Thing")));
    EXPECT_EQ(GetScriptingClassFromSystemType(GetScriptingSystemTypeObject(component)), component);
    EXPECT_EQ(GetScriptingTypeKind(GetScriptingEnumBaseType(Class("Mood"))), calvex::kTypeU1);
    EXPECT_EQ(GetScriptingEnumBaseType(component), nullptr);
    EXPECT_EQ(GetScriptingTypeKind(GetScriptingTypeOfClass(calvex::CorlibClass(calvex::kTypeObject))), 28);

    ScriptingFieldPtr numbers = GetScriptingFieldByName(Class("FastComponent"), "numbers");
    ASSERT_NE(numbers, nullptr) << "found in a parent";
    // A field found from a derived class still reports the class that declares it.
    EXPECT_EQ(GetScriptingFieldParent(numbers), component);
    // Gives the element's class for a collection field, not the class of the collection.
    EXPECT_EQ(GetScriptingClassOrElementClassFromType(GetScriptingFieldType(numbers)),
              calvex::CorlibClass(calvex::kTypeI4));
    EXPECT_TRUE(IsScriptingFieldPublic(GetScriptingFieldFlags(numbers)));
    EXPECT_FALSE(
        IsScriptingFieldPublic(GetScriptingFieldFlags(GetScriptingFieldByName(component, "hidden"))));
    dynamic_array<ScriptingFieldPtr> fields;
    GetScriptingClassFields(Class("Holder"), fields);
    ASSERT_EQ(fields.size(), 1u) << "static fields too";
    // Offsets count from the start of the object, header included. The instance ID takes bytes 16
    // to 19, and the next 8-byte boundary, which a pointer needs, is 24.
    EXPECT_EQ(GetScriptingFieldOffset(GetScriptingFieldByName(component, "m_NativePointer")), 24);
    // The caller owns this buffer and must hand it back with FreeScriptingMemory, after the last
    // read. A nested class is joined to its outer class with a plus sign.
    char* name = GetScriptingTypeFullName(GetScriptingTypeOfClass(calvex::ClassOf<Record>()));
    EXPECT_STREQ(name, "CalvexTests.Component+Record");
    FreeScriptingMemory(name);
}

TEST_F(ScriptingBridge, ValueSizesFollowTheKind)
{
    // The size is what a variable of the class takes up. Primitives have their own width, an enum
    // that of its base type (Mood is a U1, so 1), and Point its two 4-byte floats. String and Node
    // are references and take one 8-byte pointer, however large their objects are. Void gives 0
    // and a typed reference -1.
    const std::pair<ScriptingClassPtr, int32_t> cases[] = {
        {calvex::CorlibClass(calvex::kTypeBoolean), 1},
        {calvex::CorlibClass(calvex::kTypeU1), 1},
        {calvex::CorlibClass(calvex::kTypeChar), 2},
        {calvex::CorlibClass(calvex::kTypeI2), 2},
        {calvex::CorlibClass(calvex::kTypeR4), 4},
        {calvex::CorlibClass(calvex::kTypeU4), 4},
        {calvex::CorlibClass(calvex::kTypeI8), 8},
        {calvex::CorlibClass(calvex::kTypeVoid), 0},
        {calvex::CorlibClass(calvex::kTypeTypedByRef), -1},
        {calvex::CorlibClass(calvex::kTypeString), 8},
        {Class("Point"), 8},
        {Class("Mood"), 1},
        {Class("Node"), 8},
    };
    for (const auto& [klass, size] : cases)
        EXPECT_EQ(GetScriptingClassValueSize(klass), size) << GetScriptingClassName(klass);
    EXPECT_EQ(GetScriptingArrayClassElementSize(GetScriptingArrayClass(Class("Point"), 1)), 8);
}

TEST_F(ScriptingBridge, ArraysAndGenericLists)
{
    // The elements are references, so the element size is that of a pointer, 8; 3 is the length.
    ScriptingArrayPtr nodes = NewScriptingArray(Class("Node"), 8, 3);
    ASSERT_NE(nodes, nullptr);
    EXPECT_EQ(GetScriptingArraySize(nodes), 3u);
    calvex::Ref<Node> node = calvex::New<Node>();
    SetScriptingArrayElementRef(nodes, 2, node.Get());
    EXPECT_EQ(GetScriptingArrayRefElement(nodes, 2), node.Get());
    // One count is the local reference's, the other the array slot's. Storing null in the slot
    // gives the second one back, so the count falls to 1.
    EXPECT_EQ(node->GetRefCount(), 2u) << "the element counts";
    // The elements begin 24 bytes into the array, so element 1 of size 8 lies at 24 + 1 * 8 = 32.
    EXPECT_EQ(GetScriptingArrayElementPtr(nodes, 1, 8), reinterpret_cast<uint8_t*>(nodes) + 24 + 8);
    SetScriptingArrayElementRef(nodes, 2, nullptr);
    EXPECT_EQ(node->GetRefCount(), 1u);

    ScriptingClassPtr coreList = calvex::ClassOf<calvex::List<calvex::Ref<Node>>>();
    EXPECT_TRUE(IsScriptingGenericList(coreList));
    // The test assembly has a class with the core list's very namespace and name. It must be
    // refused, so a check by name would not do.
    ScriptingClassPtr notCore = GetScriptingClassFromName(calvex::FindImage("CalvexTests.dll"),
                                                          "System.Collections.Generic", "List`1");
    ASSERT_NE(notCore, nullptr);
    EXPECT_FALSE(IsScriptingGenericList(notCore));
    EXPECT_EQ(GetScriptingListItemsField(notCore), nullptr);
    EXPECT_STREQ(GetScriptingFieldName(GetScriptingListItemsField(coreList)), "_items");

    // The enum appears with its namespace, the declaring class without one.
    EXPECT_STREQ(
        FormatUnsupportedEnumTypeMessage(GetScriptingFieldByName(Class("Component"), "mood")).c_str(),
        "Unsupported enum type 'CalvexTests.Mood' used for field 'mood' in class 'Component'");
}

TEST_F(ScriptingBridge, StringsConvertBothWays)
{
    // The accented letter is two bytes in UTF-8 but one unit in a UTF-16 string, so the round trip
    // shows real conversion in both directions.
    EXPECT_STREQ(ScriptingStringToUtf8(NewScriptingString("h\xC3\xA9llo")).c_str(), "h\xC3\xA9llo");
    EXPECT_STREQ(ScriptingStringToUtf8(NewScriptingStringWithLength("abcdef", 3)).c_str(), "abc");
    // Half of a surrogate pair has no UTF-8 form. The conversion then yields an empty text and no
    // substitute character. The view's length of 1 keeps the string to that single unit.
    EXPECT_STREQ(ScriptingStringToUtf8(calvex::NewString(std::u16string_view(u"\xD83D", 1)).Get()).c_str(),
                 "");
    EXPECT_STREQ(ScriptingStringArg(NewScriptingString("x")).ToUtf8Copy().c_str(), "x");
}

TEST_F(ScriptingBridge, RaisesCarryTheirClassesAndTexts)
{
    ScriptingClassPtr klass = nullptr;
    EXPECT_EQ(Raised([] { RaiseOrvelException("code %d", 7); }, &klass), "code 7");
    // RaiseOrvelException falls back to the core library's base exception class when the engine's
    // own cannot be found.
    EXPECT_STREQ(GetScriptingClassName(klass), "Exception") << "no engine exception class is loaded here";
    EXPECT_EQ(Raised([] { RaiseNullException("%s", "gone"); }, &klass), "gone");
    EXPECT_STREQ(GetScriptingClassName(klass), "NullReferenceException");
    EXPECT_EQ(Raised([] { RaiseArgumentException("arg"); }, &klass), "arg");
    EXPECT_STREQ(GetScriptingClassName(klass), "ArgumentException");
    EXPECT_EQ(Raised([] { RaiseOutOfRangeException("%d", 3); }, &klass), "3");
    EXPECT_STREQ(GetScriptingClassName(klass), "IndexOutOfRangeException");
    EXPECT_EQ(Raised([] { RaiseNullExceptionForObject(nullptr); }, &klass), "");
    EXPECT_EQ(Raised([] { ThrowIfNull(static_cast<int*>(nullptr)); }), "(null)");
    EXPECT_EQ(Raised([] { ThrowIfNullValue(0); }), "(null)");
    int value = 0;
    // A pointer that is not null comes back unchanged, so the check can be used inside an
    // expression.
    EXPECT_EQ(ThrowIfNull(&value), &value);
    const std::string longText(6000, 'y');
    // Formatted texts are cut, not refused: of 6000 characters 5119 remain, which is what 5120
    // bytes hold with a terminating zero.
    EXPECT_EQ(Raised([&] { RaiseArgumentException("%s", longText.c_str()); }).size(), 5119u);

    // A wrapper that was never linked to a native object stands in for one whose object is gone.
    ScriptingObjectPtr destroyed = NewScriptingObject(Class("Thing"));
    EXPECT_EQ(Raised([&] { GetNativeObjectOrThrow<Object>(destroyed); }), "");
    // Node's object is new and holds no handle, so the typed handle lookup raises with a text of
    // its own.
    EXPECT_EQ(Raised([&] { GetHandleOrThrow<int>(NewScriptingObject(Class("Node"))); }), "GetRef");
    EXPECT_EQ(Raised([] { ScriptingNullCheck(nullptr); }), "(null)");
}

int s_FirstCalls = 0;
void RegisterTestCalls()
{
    // The unary plus turns the lambda into a plain function pointer, which the cast needs. The
    // name is registered without a parameter list, yet the test resolves it with "()" added, so
    // the lookup has to accept the bare name.
    RegisterInternalCall("CalvexTests.Thing::Registered",
                         reinterpret_cast<const void*>(+[] { ++s_FirstCalls; }));
}

TEST_F(ScriptingBridge, StartUpRegistersInternalCallsAndNamesTheDomain)
{
    // Added ahead of the start-up call, since that is what runs the registrations.
    AddInternalCallRegistration(&RegisterTestCalls);
    EXPECT_TRUE(InitializeScriptingRuntime(::String("Data/Managed"), ::String("Data/Managed"), 1, nullptr));
    EXPECT_NE(calvex::ResolveInternalCall("CalvexTests.Thing::Registered()").function, nullptr);
    EXPECT_STREQ(GetScriptingDomain()->name, "CALVEX Root Domain");
    EXPECT_STREQ(GetScriptingDomain()->runtimeVersion, "v2.0.50727");
    EXPECT_EQ(calvex::CorlibImage()->name, "mscorlib.dll");
    EXPECT_NE(GetCurrentScriptingThread(), nullptr) << "the main thread is attached";
}

double EngineClockAt40()
{
    return 40.0;
}

// Scripts time and seed from the engine's clock, so a headless run on its virtual clock repeats them.
TEST_F(ScriptingBridge, StartUpRunsTheScriptsClockOnTheEnginesClock)
{
    EXPECT_TRUE(InitializeScriptingRuntime(::String("Data/Managed"), ::String("Data/Managed"), 1, nullptr));
    SetElapsedTimeSource(&EngineClockAt40);
    // Both clocks are read while the fixed source is installed. It is taken out before the
    // expectations, so later tests do not run on a clock that stands still.
    const double seconds = calvex::ClockSeconds();
    const int32_t ticks = calvex::Environment::get_TickCount();
    SetElapsedTimeSource(nullptr);
    EXPECT_EQ(seconds, 40.0);
    // The tick count is in milliseconds: 40.0 seconds make 40000.
    EXPECT_EQ(ticks, 40000);
}
} // namespace
