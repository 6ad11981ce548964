/*
 * Checks several small script-side classes in turn: attributes, a pointer holder, epoch
 * conversion, an object stack and a parameterless callback. The tests build objects or call static
 * methods directly, and a few go through CallReflected or a class lookup to reach the same code by
 * name. Errors are compared as text, since Raised gives the exception's type and message in one
 * string. The tests share no data of their own except s_Heard, which the callback test sets and
 * clears.
 */
#include "Tests/Runtime/Mono/ScriptTestSupport.h"

#include "Platform/Calvex/Array.h"
#include "Platform/Calvex/DateTime.h"
#include "Scripts/EngineAPI/Core/AttributeHelperEngine.h"
#include "Scripts/EngineAPI/Core/EpochTime.h"
#include "Scripts/EngineAPI/Core/InertAttributes.h"
#include "Scripts/EngineAPI/Core/ParameterlessCallback.h"
#include "Scripts/EngineAPI/Core/PointerReference.h"
#include "Scripts/EngineAPI/GUI/ObjectStack.h"
#include "Tests/Scripts/EngineAPI/ReflectedMethodCall.h"

#include <limits>
#include <vector>

namespace
{
using calvex::MObject;
using calvex::Ref;
using calvex::String;
using OrvelEngine::EpochTime;
using OrvelEngine::ParameterDefaultAttribute;
using OrvelEngine::PointerReference;

using SmallAPIClasses = ScriptFixture;

// A null pointer becomes a null String reference, not an empty string, so the cases can tell a
// missing default from a written one.
Ref<ParameterDefaultAttribute> Default(const char* text)
{
    return calvex::New<ParameterDefaultAttribute>(text == nullptr ? Ref<String>() : calvex::NewString(text));
}

TEST_F(SmallAPIClasses, ParameterDefaultsCompareByText)
{
    struct Case
    {
        const char* a;
        const char* b;
        bool equal;
    };
    // Null equals null alone: it matches neither "0" nor the four letters "null".
    const Case cases[] = {
        {"0", "0", true},         {"0", nullptr, false}, {nullptr, "0", false},
        {nullptr, nullptr, true}, {"0", "null", false},  {"Mathf.Infinity", "Mathf.Infinity", true},
    };
    for (const Case& c : cases)
    {
        Ref<ParameterDefaultAttribute> a = Default(c.a);
        Ref<ParameterDefaultAttribute> b = Default(c.b);
        EXPECT_EQ(a->Equals(Ref<MObject>(b.Get())), c.equal)
            << (c.a ? c.a : "null") << " " << (c.b ? c.b : "null");
        // Equal texts must hash alike. The pair of two nulls is left out although it compares
        // equal, because a null text hashes by object and a and b are two objects.
        if (c.equal && c.a != nullptr)
        {
            EXPECT_EQ(a->GetHashCode(), b->GetHashCode()) << c.a;
        }
    }
    Ref<ParameterDefaultAttribute> zero = Default("0");
    // Neither a null object nor a String with the same text "0" is equal; the other side must be
    // an attribute too.
    EXPECT_FALSE(zero->Equals(Ref<MObject>()));
    EXPECT_FALSE(zero->Equals(Ref<MObject>(calvex::NewString("0").Get())));
    // A null text hashes as the object itself: stable across calls.
    Ref<ParameterDefaultAttribute> none = Default(nullptr);
    EXPECT_EQ(none->GetHashCode(), none->GetHashCode());
}

// Constructor arguments are read back from the fields; the shorter constructors supply the
// defaults, 8 for the height and 0 for the ordering.
TEST_F(SmallAPIClasses, InertAttributesKeepTheirConstructorValues)
{
    auto spacing = calvex::New<OrvelEngine::SpacingAttribute>();
    EXPECT_EQ(spacing->m_Height, 8.0f);
    EXPECT_EQ(calvex::New<OrvelEngine::SpacingAttribute>(3.0f)->m_Height, 3.0f);
    auto menu = calvex::New<OrvelEngine::ComponentMenuAttribute>(calvex::NewString("UI/Button"));
    EXPECT_EQ(menu->m_AddComponentMenu->ToUtf8(), "UI/Button");
    EXPECT_EQ(menu->m_Ordering, 0);
    EXPECT_EQ(calvex::New<OrvelEngine::ComponentMenuAttribute>(calvex::NewString("UI/Text"), 12)->m_Ordering,
              12);
    EXPECT_EQ(calvex::New<OrvelEngine::FlagAttribute>()->m_Flag, 1);
    auto rule = calvex::New<OrvelEngine::ResultTypeRuleAttribute>(calvex::NewString("Object"));
    EXPECT_EQ(rule->ToString()->ToUtf8(), "Object");
    auto lines = calvex::New<OrvelEngine::LineRangeAttribute>(3, 9);
    EXPECT_EQ(lines->m_MinLines, 3);
    EXPECT_EQ(lines->m_MaxLines, 9);
    EXPECT_NE(calvex::FindClassInImage(calvex::FindImage("OrvelEngine.dll"), "OrvelEngine",
                                       "ParameterDefaultAttribute"),
              nullptr);
}

// A null reference and an object holding a zero pointer count as equal, whichever side each stands
// on.
TEST_F(SmallAPIClasses, PointerReferencesCompareByPointer)
{
    auto holder = [](intptr_t pointer)
    {
        Ref<PointerReference> reference = calvex::New<PointerReference>();
        reference->m_Ptr = pointer;
        return reference;
    };
    struct Case
    {
        intptr_t a; // -1: a null reference
        intptr_t b;
        bool equal;
    };
    const Case cases[] = {
        {16, 16, true}, {16, 32, false}, {0, -1, true}, {-1, 0, true},
        {-1, -1, true}, {16, -1, false}, {0, 0, true},
    };
    for (const Case& c : cases)
    {
        Ref<PointerReference> a = c.a < 0 ? Ref<PointerReference>() : holder(c.a);
        Ref<PointerReference> b = c.b < 0 ? Ref<PointerReference>() : holder(c.b);
        EXPECT_EQ(PointerReference::op_Equality(a, b), c.equal) << c.a << " " << c.b;
        EXPECT_EQ(PointerReference::op_Inequality(a, b), !c.equal) << c.a << " " << c.b;
        // The instance method needs an object to be called on, so rows with a null a test only the
        // static operators.
        if (!a.IsNull())
        {
            EXPECT_EQ(a->Equals(Ref<MObject>(b.Get())), c.equal) << c.a << " " << c.b;
        }
    }
    // Another kind of object is taken as null: equal only to a zero pointer.
    Ref<MObject> text(calvex::NewString("x").Get());
    EXPECT_TRUE(holder(0)->Equals(text));
    EXPECT_FALSE(holder(8)->Equals(text));
    EXPECT_EQ(holder(0x1234)->GetHashCode(), 0x1234);
    EXPECT_EQ(holder(16)->GetHashCode(), holder(16)->GetHashCode());
}

// Ticks are 100 ns, so 10000 make a millisecond. 15000 ticks are 1.5 ms and 25000 are 2.5 ms; both
// round to 2, the even neighbour, while 5000 (0.5 ms) gives 0 and 5001 is past the half and gives
// 1. Negative times mirror this: -15000 gives -2.
TEST_F(SmallAPIClasses, EpochMillisecondsRoundHalvesToEvenOnTheUtcClock)
{
    const int64_t epochTicks = calvex::DateTime::Make(1970, 1, 1, 0, 0, 0, calvex::DateTimeKind::Utc).ticks;
    struct Case
    {
        int64_t ticksAfterEpoch;
        int64_t milliseconds;
    };
    const Case cases[] = {
        {0, 0},       {5000, 0},  {15000, 2},
        {25000, 2},   {5001, 1},  {-5000, 0},
        {-15000, -2}, {10000, 1}, {36000000000, 3600000},
    };
    for (const Case& c : cases)
    {
        const calvex::DateTime date =
            calvex::DateTime::FromTicks(epochTicks + c.ticksAfterEpoch, calvex::DateTimeKind::Utc);
        EXPECT_EQ(EpochTime::ToMilliseconds(date), c.milliseconds) << c.ticksAfterEpoch;
    }
    // The reflected method is what the analytics client calls.
    calvex::DateTime hour = calvex::DateTime::Make(1970, 1, 1, 1, 0, 0, calvex::DateTimeKind::Utc);
    // The argument goes in by address and the result comes back boxed, hence the unboxing.
    EXPECT_EQ(UnboxedResult<int64_t>(
                  CallReflected(calvex::ClassOf<EpochTime>(), "ToMilliseconds", nullptr, {&hour})),
              3600000);
}

// An int64 ends near 9.22e18, so 9.3e18 is out of range with either sign and raises, and NaN,
// which has no integer value, raises too. -9.2e18 still fits and converts.
TEST_F(SmallAPIClasses, EpochMillisecondsBeyondTheInt64RangeOverflow)
{
    EXPECT_EQ(Raised([] { (void)EpochTime::RoundMilliseconds(9.3e18); }),
              "System.OverflowException: Arithmetic operation resulted in an overflow.");
    EXPECT_EQ(Raised([] { (void)EpochTime::RoundMilliseconds(-9.3e18); }),
              "System.OverflowException: Arithmetic operation resulted in an overflow.");
    EXPECT_EQ(Raised([] { (void)EpochTime::RoundMilliseconds(std::numeric_limits<double>::quiet_NaN()); }),
              "System.OverflowException: Arithmetic operation resulted in an overflow.");
    EXPECT_EQ(EpochTime::RoundMilliseconds(-9.2e18), static_cast<int64_t>(-9.2e18));
}
} // namespace

namespace
{
// Both queries accept a null argument: one answers with a null reference, the other with false.
TEST_F(SmallAPIClasses, AttributeHelperInitializesBeforeItsQueries)
{
    calvex::EnsureInitialized<OrvelEngine::AttributeHelperEngine>();
    EXPECT_TRUE(OrvelEngine::AttributeHelperEngine::GetRequiredComponents(Ref<MObject>()).IsNull());
    EXPECT_FALSE(OrvelEngine::AttributeHelperEngine::CheckIsEditorScript(Ref<MObject>()));
}
} // namespace

namespace
{
// One item is pushed directly and one through the base class's reflected Push. Both land in the
// same stack and pop in reverse order, compared by identity; a third Pop finds it empty and
// raises.
TEST_F(SmallAPIClasses, ObjectStackIsTheRuntimeStack)
{
    const calvex::ClassInfo* klass = calvex::ClassOf<OrvelEngine::ObjectStack>();
    EXPECT_EQ(klass->parent, calvex::ClassOf<calvex::Stack>());
    Ref<OrvelEngine::ObjectStack> stack = calvex::New<OrvelEngine::ObjectStack>();
    EXPECT_EQ(stack->get_Count(), 0);
    Ref<MObject> first(calvex::NewString("a").Get());
    Ref<MObject> second(calvex::NewString("b").Get());
    stack->Push(first);
    CallReflected(calvex::ClassOf<calvex::Stack>(), "Push", stack.Get(), {second.Get()});
    EXPECT_EQ(stack->get_Count(), 2);
    EXPECT_EQ(stack->Pop().Get(), second.Get());
    EXPECT_EQ(stack->Pop().Get(), first.Get());
    EXPECT_EQ(Raised([&] { (void)stack->Pop(); }), "System.InvalidOperationException: Stack empty.");
}
} // namespace

namespace
{
// The listeners are plain functions given to Bind as template arguments, so they capture nothing
// and reach the test's vector through this pointer. It must be set before a callback runs.
std::vector<int>* s_Heard = nullptr;
void HearFirst()
{
    s_Heard->push_back(1);
}
void HearSecond()
{
    s_Heard->push_back(2);
}

TEST_F(SmallAPIClasses, ParameterlessCallbacksRunInCombinationOrder)
{
    std::vector<int> heard;
    s_Heard = &heard;
    using OrvelEngine::ParameterlessCallback;
    // HearSecond is given first, so the record must read {2, 1}: the order follows Combine's
    // arguments, not the functions' names.
    const ParameterlessCallback both = ParameterlessCallback::Combine(
        ParameterlessCallback::Bind<&HearSecond>(), ParameterlessCallback::Bind<&HearFirst>());
    both();
    // A callback with nothing bound can be called and adds nothing to the record.
    ParameterlessCallback()();
    EXPECT_EQ(heard, (std::vector<int>{2, 1}));
    s_Heard = nullptr;
}
} // namespace
