#pragma once

#include "Runtime/Math/Matrix4x4f.h"

#include <cstdint>

// A bounded stack of saved matrices for scripts that save and restore the
// device's matrices around their own drawing. It holds at most 15 saved
// matrices; pushing onto a full stack or popping an empty one reports an
// error and changes nothing. Main thread.
class MatrixStack
{
public:
    static constexpr int32_t kSlotCount = 16;

    MatrixStack() { Reset(); }

    void Reset();
    // False, with "Matrix stack full depth reached" logged, when 15 are saved.
    bool Push(const Matrix4x4f& matrix);
    // False, with "Matrix stack empty" logged, when none is saved.
    bool Pop();
    // The top slot: after a Pop, the matrix saved by the matching Push.
    const Matrix4x4f& GetMatrix() const { return m_Slots[m_Count - 1]; }
    // Matrices saved so far (0 to 15).
    int32_t GetDepth() const { return m_Count - 1; }

private:
    Matrix4x4f m_Slots[kSlotCount];
    int32_t m_Count = 1;
};

enum class MatrixStackKind : int32_t
{
    kWorld = 0,
    kView = 1,
    kProjection = 2,
};

// The process's three stacks.
MatrixStack& GetMatrixStack(MatrixStackKind kind);
void ResetMatrixStacks();
