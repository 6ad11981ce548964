/*
 * Checks how a property binding moves values between members of two components and how the member
 * references it uses resolve, convert, compare and print. Bind points the binding at a member of
 * the from target and one of the to target, then a test calls UpdateTarget itself or lets RunFrame
 * trigger it. Conversions are judged by what the destination holds afterwards and, where one is
 * refused, by the logged message as well.
 */
#include "Tests/Scripts/WidgetKit/CallbackScripts.h"

#include "Platform/Calvex/Boxed.h"
#include "Scripts/WidgetKit/Core/MemberReference.h"
#include "Scripts/WidgetKit/Core/PropertyBinding.h"

#include <gtest/gtest.h>

namespace
{
using CallbackScripts::CallbackTarget;
using calvex::Ref;
using WidgetKit::MemberReference;
using WidgetKit::PropertyBinding;

class PropertyBindings : public CallbackScripts::CallbackFixture
{
protected:
    void SetUp() override
    {
        CallbackFixture::SetUp();
        from = Add<CallbackTarget>("From", "CallbackTarget");
        to = Add<CallbackTarget>("To", "CallbackTarget");
        binding = AddKit<PropertyBinding>(Object("Binding"), "PropertyBinding");
    }
    static Ref<MemberReference> Member(const Ref<CallbackTarget>& target, const char* name)
    {
        return MemberReference::New(Ref<OrvelEngine::Component>(target.Get()),
                                    calvex::String::FromUtf8(name));
    }
    // Both references are built anew on each call, so a test can rebind midway while direction and
    // timing stay as they were set.
    void Bind(const char* source, const char* destination)
    {
        binding->source = Member(from, source);
        binding->destination = Member(to, destination);
    }

    Ref<CallbackTarget> from;
    Ref<CallbackTarget> to;
    Ref<PropertyBinding> binding;
};

TEST_F(PropertyBindings, CopiesConvertFloatsAndTextToIntsAndAnythingToText)
{
    struct Case
    {
        float level;
        const char* text;
        const char* source;
        int32_t depth;
    };
    // The destination is reset to this before each case, so a refused conversion shows as an
    // untouched 99 and not as a leftover from the case before.
    constexpr int32_t kRefused = 99; // what the destination held
    const Case cases[] = {
        {2.5f, nullptr, "level", 2}, // halves to even
        {3.5f, nullptr, "level", 4},     {-2.5f, nullptr, "level", -2}, {0, "12", "text", 12},
        {0, "twelve", "text", kRefused}, {0, nullptr, "depth", 7}, // int to int
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.source);
        from->level = c.level;
        // A case without text leaves the source string null.
        from->text = c.text == nullptr ? Ref<calvex::String>() : calvex::String::FromUtf8(c.text);
        from->depth = 7;
        to->depth = kRefused;
        Bind(c.source, "depth");
        binding->UpdateTarget();
        EXPECT_EQ(to->depth, c.depth);
    }
    // Only "twelve" is refused among the cases, so one message is expected for the whole table.
    EXPECT_EQ(Logged("Unable to convert System.String to System.Int32"), 1u);

    // Conversion works in one direction only: float to int is rounded and accepted above, while
    // int to float is refused, logged, and leaves the 1.0 in place.
    from->depth = 3;
    Bind("depth", "level");
    to->level = 1.0f;
    binding->UpdateTarget();
    EXPECT_EQ(to->level, 1.0f) << "no conversion from int to float";
    EXPECT_EQ(Logged("Unable to convert System.Int32 to System.Single"), 1u);

    from->level = 2.25f;
    Bind("level", "text");
    binding->UpdateTarget();
    EXPECT_EQ(to->text->ToUtf8(), "2.25");
    from->text = Ref<calvex::String>();
    Bind("text", "text");
    to->text = calvex::String::FromUtf8("x");
    binding->UpdateTarget();
    EXPECT_TRUE(to->text.IsNull()) << "a null value is written as it is to a reference member";
    // Here the reference is written directly, without a binding, and applies the same conversion
    // to text: the boxed 5 becomes "5".
    EXPECT_TRUE(Member(to, "text")->SetValue(Ref<calvex::MObject>(calvex::Boxed<int32_t>::New(5).Get())));
    EXPECT_EQ(to->text->ToUtf8(), "5");
}

TEST_F(PropertyBindings, PropertiesWinOverFieldsAndMissingMembersReadNothing)
{
    to->set_factor(0.5f);
    const Ref<MemberReference> factor = Member(to, "factor");
    // The value read below is unboxed without a null check, and an unresolved reference reads as
    // null, so the test has to stop here if the member is not found.
    ASSERT_TRUE(factor->Cache());
    EXPECT_EQ(factor->GetMemberType(), calvex::CorlibClass(calvex::kTypeR4));
    EXPECT_EQ(*static_cast<float*>(calvex::Unbox(factor->GetValue().Get())), 0.5f);
    EXPECT_TRUE(factor->SetValue(Ref<calvex::MObject>(calvex::Boxed<float>::New(4.0f).Get())));
    EXPECT_EQ(to->get_factor(), 4.0f);

    // An unresolved reference fails quietly: reading gives null, writing returns false, and the
    // member type is void.
    const Ref<MemberReference> hidden = Member(to, "factorValue");
    EXPECT_FALSE(hidden->Cache()) << "only public members";
    EXPECT_TRUE(hidden->GetValue().IsNull());
    EXPECT_FALSE(hidden->SetValue(Ref<calvex::MObject>(calvex::Boxed<float>::New(1.0f).Get())));
    EXPECT_EQ(hidden->GetMemberType(), calvex::CorlibClass(calvex::kTypeVoid));
}

TEST_F(PropertyBindings, TwoWayCopiesTheSideThatChangedAndSkipsMixedTypes)
{
    // Both members are floats, because two-way copying needs equal types. The binding remembers
    // the last value it saw, which is how it tells which side changed: 5 in the destination flows
    // back to the source, and when 6 and 7 are set together the source's 6 wins.
    Bind("level", "level");
    binding->direction = PropertyBinding::Direction::TwoWay;
    from->level = 1.0f;
    binding->UpdateTarget();
    EXPECT_EQ(to->level, 1.0f);
    to->level = 5.0f;
    binding->UpdateTarget();
    EXPECT_EQ(from->level, 5.0f) << "the destination changed";
    from->level = 6.0f;
    to->level = 7.0f;
    binding->UpdateTarget();
    EXPECT_EQ(to->level, 6.0f) << "the source side wins";

    // The source still holds 6, which a one-way binding would convert and write; in two-way mode
    // the destination must keep its 1.
    Bind("level", "depth");
    to->depth = 1;
    binding->UpdateTarget();
    EXPECT_EQ(to->depth, 1) << "members of different types";

    binding->direction = PropertyBinding::Direction::TargetToSource;
    Bind("depth", "depth");
    to->depth = 8;
    binding->UpdateTarget();
    EXPECT_EQ(from->depth, 8);
}

TEST_F(PropertyBindings, TimingPicksThePassAndOnceAtStartDisables)
{
    Bind("depth", "depth");
    from->depth = 1;
    // The timing is set before the first frame, since that frame performs the single copy and then
    // disables the binding. The later change to 2 therefore never arrives.
    binding->timing = PropertyBinding::UpdateTiming::OnceAtStart;
    RunFrame();
    EXPECT_EQ(to->depth, 1);
    EXPECT_FALSE(binding->get_enabled());
    from->depth = 2;
    RunFrame();
    EXPECT_EQ(to->depth, 1);
}

TEST_F(PropertyBindings, ReferencesCompareByComponentAndNameAndDescribeWithTheShortTypeName)
{
    // Two separate reference objects are equal when component and name match; the same name on
    // another component is not enough.
    EXPECT_TRUE(Member(to, "depth")->Equals(Ref<calvex::MObject>(Member(to, "depth").Get())));
    EXPECT_FALSE(Member(to, "depth")->Equals(Ref<calvex::MObject>(Member(from, "depth").Get())));
    EXPECT_FALSE(Member(to, "depth")->Equals(Ref<calvex::MObject>()));
    EXPECT_TRUE(MemberReference::New()->Equals(Ref<calvex::MObject>())) << "an invalid reference equals null";
    // A filled and an empty reference share a hash code, so equal references cannot differ in
    // theirs; unequal ones may collide.
    EXPECT_EQ(Member(to, "depth")->GetHashCode(), MemberReference::New()->GetHashCode());
    EXPECT_EQ(Member(to, "depth")->ToString()->ToUtf8(), "CallbackTarget/depth");
    EXPECT_EQ(Member(to, "")->ToString()->ToUtf8(), "CallbackTarget/[member]");
    EXPECT_TRUE(MemberReference::New()->ToString().IsNull());
    // This overload of Convert judges types alone, without a value: int to text is possible, int
    // to float is not.
    EXPECT_TRUE(
        MemberReference::Convert(calvex::CorlibClass(calvex::kTypeI4), calvex::ClassOf<calvex::String>()));
    EXPECT_FALSE(
        MemberReference::Convert(calvex::CorlibClass(calvex::kTypeI4), calvex::CorlibClass(calvex::kTypeR4)));
}
} // namespace
