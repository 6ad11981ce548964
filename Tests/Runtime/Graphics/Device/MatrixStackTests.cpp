/*
 * Checks the depth limit, the pop order and the reset of MatrixStack. Matrices are told apart by a
 * number in their x translation, so element (0, 3) of the top shows which push a pop has given
 * back. Refusals are seen twice, in the return value and in the messages LogTest captures.
 */
#include "Runtime/Graphics/Device/MatrixStack.h"
#include "Tests/Runtime/Core/Logging/LogTestSupport.h"

#include <gtest/gtest.h>

namespace
{
Matrix4x4f Numbered(int32_t n)
{
    Matrix4x4f m;
    m.SetTranslate(Vector3f(float(n), 0.0f, 0.0f));
    return m;
}

class MatrixStackTest : public LogTest
{
};

TEST_F(MatrixStackTest, PushesBeyondFifteenAndPopsBelowNoneAreRefused)
{
    struct Case
    {
        int32_t pushes;
        int32_t expectedDepth;
        size_t fullErrors;
    };
    // With 20 pushes, numbers 0 to 14 are taken and 15 to 19 refused, which gives depth 15 and 5
    // messages.
    const Case cases[] = {{0, 0, 0}, {1, 1, 0}, {15, 15, 0}, {16, 15, 1}, {20, 15, 5}};
    for (const Case& c : cases)
    {
        m_Capture.entries.clear();
        MatrixStack stack;
        for (int32_t i = 0; i < c.pushes; ++i)
            EXPECT_EQ(stack.Push(Numbered(i)), i < 15) << c.pushes << " push " << i;
        EXPECT_EQ(stack.GetDepth(), c.expectedDepth) << c.pushes;
        ASSERT_EQ(m_Capture.entries.size(), c.fullErrors) << c.pushes;
        for (const LogCapture::Entry& entry : m_Capture.entries)
            EXPECT_EQ(entry.message, "Matrix stack full depth reached");
        // Pops give back the saved matrices in reverse order, then refuse.
        m_Capture.entries.clear();
        // After 15 accepted pushes the pops must show 14 down to 0.
        for (int32_t i = c.expectedDepth - 1; i >= 0; --i)
        {
            ASSERT_TRUE(stack.Pop());
            EXPECT_EQ(stack.GetMatrix().Get(0, 3), float(i)) << c.pushes;
        }
        EXPECT_FALSE(stack.Pop());
        ASSERT_EQ(m_Capture.entries.size(), 1u);
        EXPECT_EQ(m_Capture.entries[0].message, "Matrix stack empty");
        EXPECT_EQ(stack.GetDepth(), 0);
    }
}

TEST_F(MatrixStackTest, AResetStackIsEmptyWithIdentityOnTop)
{
    // A reference to a shared stack, not a copy, so the reset below is visible through it.
    MatrixStack& stack = GetMatrixStack(MatrixStackKind::kView);
    stack.Push(Numbered(3));
    ResetMatrixStacks();
    EXPECT_EQ(stack.GetDepth(), 0);
    const Matrix4x4f identity;
    for (int32_t i = 0; i < 16; ++i)
        EXPECT_EQ(stack.GetMatrix().m_Data[i], identity.m_Data[i]);
    EXPECT_NE(&GetMatrixStack(MatrixStackKind::kWorld), &GetMatrixStack(MatrixStackKind::kProjection));
}
} // namespace
