/*
 * Stores saved matrices in a fixed array; m_Count is one more than the number saved, so it stays
 * between 1 and 16 and the top slot's index never goes negative.
 */
#include "Runtime/Graphics/Device/MatrixStack.h"

#include "Runtime/Core/Logging/LogString.h"

void MatrixStack::Reset()
{
    m_Count = 1;
    m_Slots[0].SetIdentity();
}

bool MatrixStack::Push(const Matrix4x4f& matrix)
{
    if (m_Count >= kSlotCount)
    {
        ORVEL_LOG_ERROR("Matrix stack full depth reached");
        return false;
    }
    m_Slots[m_Count - 1] = matrix;
    ++m_Count;
    return true;
}

bool MatrixStack::Pop()
{
    if (m_Count <= 1)
    {
        ORVEL_LOG_ERROR("Matrix stack empty");
        return false;
    }
    // Lowering the count is enough: the matrix saved there becomes the top slot again.
    --m_Count;
    return true;
}

static MatrixStack s_MatrixStacks[3];

MatrixStack& GetMatrixStack(MatrixStackKind kind)
{
    return s_MatrixStacks[int32_t(kind)];
}

void ResetMatrixStacks()
{
    for (MatrixStack& stack : s_MatrixStacks)
        stack.Reset();
}
