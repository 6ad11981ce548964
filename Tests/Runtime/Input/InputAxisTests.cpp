/*
 * Drives single input axes by hand: a test sets keys, stick readings or mouse movement on the
 * fixture's manager, calls the axis's Update with a time step of its own and compares the ramped
 * value with the raw one. Key tests go through Step, which also ends the frame; joystick and mouse
 * tests update a fresh axis once per case. The last test uses StoredAxis, a mirror of the stored
 * form, to read an axis, write it back and compare type trees.
 */
#include "Tests/Runtime/Input/InputTestSupport.h"
#include "Tests/Runtime/Transfer/SerializeTestUtilities.h"

namespace
{
class InputAxisTest : public InputFrameTest
{
protected:
    InputAxis KeyAxis(float sensitivity, float gravity, bool snap)
    {
        InputAxis axis("Test");
        axis.SetKeyPairs(kRight, kLeft, 0, 0);
        axis.sensitivity = sensitivity;
        axis.gravity = gravity;
        axis.snap = snap;
        return axis;
    }

    // One update of the axis with the given keys held for dt seconds.
    void Step(InputAxis& axis, bool right, bool left, float dt)
    {
        // Both keys are set on each call, so passing false releases a key that an earlier step
        // held.
        m_Input->SetKeyState(kRight, right);
        m_Input->SetKeyState(kLeft, left);
        axis.Update(*m_Input, dt);
        m_Input->NewFrame();
    }

    static constexpr int32_t kRight = 275;
    static constexpr int32_t kLeft = 276;
};

// An axis as stored, with its buttons as names.
struct StoredAxis
{
    String name{"Stored"};
    String descriptive{"Right"};
    String descriptiveNegative{"Left"};
    String negative{"left"};
    String positive{"foo"};
    String altNegative{"a"};
    String altPositive{""};
    float gravity = 2.0f;
    float dead = 0.25f;
    float sensitivity = 4.0f;
    bool snap = true;
    bool invert = true;
    int32_t type = 2;
    int32_t axis = 5;
    int32_t joyNum = 3;

    static const char* GetTypeString() { return "InputAxis"; }
    template <typename TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(3);
        transfer.Transfer(name, "m_Name");
        transfer.Transfer(descriptive, "descriptiveName");
        transfer.Transfer(descriptiveNegative, "descriptiveNegativeName");
        // The flag argument is part of what the tree comparison checks, so it has to match the
        // real axis field by field, as do the names and the order.
        transfer.Transfer(negative, "negativeButton", 0x800);
        transfer.Transfer(positive, "positiveButton", 0x800);
        transfer.Transfer(altNegative, "altNegativeButton", 0x800);
        transfer.Transfer(altPositive, "altPositiveButton", 0x800);
        transfer.Transfer(gravity, "gravity");
        transfer.Transfer(dead, "dead");
        transfer.Transfer(sensitivity, "sensitivity", 0x800);
        transfer.Transfer(snap, "snap");
        transfer.Transfer(invert, "invert");
        // The two flags take one byte each; without this the integers would start 2 bytes past a
        // 4-byte boundary.
        transfer.Align();
        transfer.Transfer(type, "type", 0x800);
        transfer.Transfer(axis, "axis");
        transfer.Transfer(joyNum, "joyNum");
    }
};
} // namespace

TEST_F(InputAxisTest, KeyAxisRisesWithSensitivityAndFallsWithGravityToExactlyZero)
{
    // Worked through: 3 * 0.1 gives 0.3, five more steps would give 1.8 and are limited to 1, then
    // 0.2 s of gravity takes off 0.6 and leaves 0.4. The raw value follows the keys at once,
    // without the ramp.
    InputAxis axis = KeyAxis(3.0f, 3.0f, true);
    Step(axis, true, false, 0.1f);
    EXPECT_NEAR(axis.GetValue(), 0.3f, 1e-6f);
    EXPECT_EQ(axis.GetValueRaw(), 1.0f);
    for (int i = 0; i < 5; ++i)
        Step(axis, true, false, 0.1f);
    EXPECT_EQ(axis.GetValue(), 1.0f) << "limited to 1";

    Step(axis, false, false, 0.2f);
    EXPECT_NEAR(axis.GetValue(), 0.4f, 1e-6f);
    EXPECT_EQ(axis.GetValueRaw(), 0.0f);
    // Another 0.6 would take 0.4 down to -0.2; the fall has to end at exactly 0, hence the exact
    // comparison.
    Step(axis, false, false, 0.2f);
    EXPECT_EQ(axis.GetValue(), 0.0f) << "gravity stops at 0, it does not overshoot";
    Step(axis, false, true, 0.1f);
    EXPECT_NEAR(axis.GetValue(), -0.3f, 1e-6f);
    EXPECT_EQ(axis.GetValueRaw(), -1.0f);
}

TEST_F(InputAxisTest, OppositeKeySnapsOrClimbsWithSensitivityAndGravity)
{
    const struct
    {
        bool snap;
        // With snap the opposite key drops the level to 0 and that step adds nothing more. Without
        // it, sensitivity and gravity add up while the level is on the other side: -0.5 + 5 * 0.05
        // = -0.25.
        float afterOneStep;
    } cases[] = {{true, 0.0f}, {false, -0.5f + (3.0f + 2.0f) * 0.05f}};
    for (const auto& c : cases)
    {
        InputAxis axis = KeyAxis(3.0f, 2.0f, c.snap);
        Step(axis, false, true, 0.5f / 3.0f); // down to -0.5
        ASSERT_NEAR(axis.GetValue(), -0.5f, 1e-6f);
        Step(axis, true, false, 0.05f);
        EXPECT_NEAR(axis.GetValue(), c.afterOneStep, 1e-6f) << c.snap;
        EXPECT_EQ(axis.GetValueRaw(), 1.0f);
    }
}

TEST_F(InputAxisTest, BothSidesHeldKeepTheLevel)
{
    InputAxis axis = KeyAxis(3.0f, 3.0f, true);
    Step(axis, true, false, 0.1f);
    // With both keys down neither the rise nor gravity applies, and the raw value has the two
    // sides cancel to 0.
    Step(axis, true, true, 0.1f);
    EXPECT_NEAR(axis.GetValue(), 0.3f, 1e-6f);
    EXPECT_EQ(axis.GetValueRaw(), 0.0f);
}

TEST_F(InputAxisTest, InvertedAxisReadsTheMirrorEveryFrame)
{
    InputAxis axis = KeyAxis(3.0f, 3.0f, true);
    axis.invert = true;
    Step(axis, true, false, 0.1f);
    EXPECT_NEAR(axis.GetValue(), -0.3f, 1e-6f);
    // Repeated steps matter here: if the sign were flipped on the kept value each frame, the
    // reading would swing between the sides instead of running on to -1.
    for (int i = 0; i < 5; ++i)
        Step(axis, true, false, 0.1f);
    EXPECT_EQ(axis.GetValue(), -1.0f);
    EXPECT_EQ(axis.GetValueRaw(), -1.0f);
}

TEST_F(InputAxisTest, JoystickDeadZoneRescalesTheLiveRange)
{
    // Beyond the dead zone the remaining range is stretched to start at 0: (0.595 - 0.19) / (1 -
    // 0.19) = 0.5. A reading equal to the dead zone gives 0, sensitivity 2 cannot push the size
    // past 1, and a dead zone of 1 leaves a range of zero width that must read 0 and not divide by
    // it.
    const struct
    {
        float reading;
        float sensitivity;
        float dead;
        float expected;
    } cases[] = {
        {0.1f, 1.0f, 0.19f, 0.0f}, {0.595f, 1.0f, 0.19f, 0.5f}, {-0.595f, 1.0f, 0.19f, -0.5f},
        {1.0f, 2.0f, 0.19f, 1.0f}, {-0.6f, 2.0f, 0.19f, -1.0f}, {0.19f, 1.0f, 0.19f, 0.0f},
        {0.5f, 1.0f, 0.0f, 0.5f},  {1.0f, 1.0f, 1.0f, 0.0f},    {-1.0f, 1.0f, 1.0f, 0.0f},
        {0.99f, 1.0f, 1.0f, 0.0f},
    };
    for (const auto& c : cases)
    {
        InputAxis axis("Stick");
        axis.SetJoystickAxis(4);
        axis.joyNum = 2;
        axis.sensitivity = c.sensitivity;
        axis.dead = c.dead;
        m_Input->SetJoystickAxisValue(2, 4, c.reading);
        axis.Update(*m_Input, 0.02f);
        EXPECT_NEAR(axis.GetValue(), c.expected, 1e-6f) << c.reading << " dead " << c.dead;
        EXPECT_EQ(axis.GetValueRaw(), axis.GetValue()) << "raw reads the value for joystick axes";
    }
}

TEST_F(InputAxisTest, MouseAxesReadMovementAndScroll)
{
    m_Input->SetMouseDelta(Vector2f(4.0f, -2.0f));
    m_Input->SetScrollDelta(Vector2f(7.0f, 3.0f));
    const struct
    {
        // 0 and 1 read the movement's x and y, 2 the vertical and 3 the horizontal scroll; 7 reads
        // the vertical scroll as well. Each result is a tenth of the reading, as 4 becomes 0.4.
        int32_t axis;
        float expected;
    } cases[] = {{0, 0.4f}, {1, -0.2f}, {2, 0.3f}, {3, 0.7f}, {7, 0.3f}};
    for (const auto& c : cases)
    {
        InputAxis axis("Mouse");
        axis.SetMouseAxis(c.axis);
        axis.Update(*m_Input, 0.02f);
        EXPECT_FLOAT_EQ(axis.GetValue(), c.expected) << c.axis;
    }
}

TEST_F(InputAxisTest, StoredButtonsAreNamesAndUnknownNamesBecomeNone)
{
    StoredAxis stored;
    // Strings padded to 4 bytes, and the two flags padded before the integers.
    ASSERT_EQ(WriteToBytes(stored).size(), 12u + 12 + 8 + 8 + 8 + 8 + 4 + 12 + 4 + 12);
    InputAxis axis;
    ASSERT_TRUE(ReadFromBytes<BinaryStreamReader>(axis, WriteToBytes(stored)));
    EXPECT_STREQ(axis.GetName().c_str(), "Stored");
    // The hash has no stored field, so reading has to compute it from the name.
    EXPECT_EQ(axis.GetNameHash(), HashCString("Stored"));
    EXPECT_EQ(axis.negativeButton, 276);
    EXPECT_EQ(axis.positiveButton, 0) << "\"foo\" names no key";
    EXPECT_EQ(axis.altNegativeButton, 97);
    EXPECT_EQ(axis.altPositiveButton, 0);
    EXPECT_EQ(axis.type, 2);
    EXPECT_EQ(axis.axis, 5);
    EXPECT_EQ(axis.joyNum, 3);
    EXPECT_TRUE(axis.snap);
    EXPECT_TRUE(axis.invert);
    EXPECT_EQ(axis.dead, 0.25f);

    StoredAxis written;
    ASSERT_TRUE(ReadFromBytes<BinaryStreamReader>(written, WriteToBytes(axis)));
    EXPECT_STREQ(written.positive.c_str(), "") << "no key writes back an empty name";
    EXPECT_STREQ(written.negative.c_str(), "left");
    EXPECT_STREQ(written.descriptiveNegative.c_str(), "Left");
    EXPECT_EQ(WriteToBytes(written).size(), WriteToBytes(axis).size());

    TypeTree ours(kMemTypeTree), theirs(kMemTypeTree);
    GenerateTypeTree(axis, "InputAxis", ours, 0);
    GenerateTypeTree(stored, "InputAxis", theirs, 0);
    EXPECT_TRUE(TypeTree::Equals(ours.Root(), theirs.Root())) << "names, types, order and flags as stored";
}
