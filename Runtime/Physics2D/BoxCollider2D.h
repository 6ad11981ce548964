#pragma once

#include "Runtime/Physics2D/Collider2D.h"
#include "Runtime/Transfer/TolerantBinaryReader.h"

#include <cmath>

// The 2D collider (class 61, "BoxCollider2D") of an axis-aligned box of
// m_Size about m_Offset in its game object's space, taken into body space
// with the hierarchy's scale and skew. Each size component is at least 1e-4;
// a non-finite one makes the size (1, 1). Main thread.
class BoxCollider2D : public Collider2D
{
public:
    static constexpr int32_t kClassID = 61;
    static constexpr float kMinimumSize = 1e-4f;

    BoxCollider2D(int32_t label, CreationMode mode) : Collider2D(label, mode) {}
    ~BoxCollider2D() override = default;

    int32_t GetClassID() const override { return kClassID; }
    void CheckConsistency() override;
    void Reset() override;
    // Fits the box to the game object's renderer, in the object's own space,
    // when it has one with non-empty bounds; else leaves the box as it is.
    void ResetFull() override;
    void CreateShapes(const Rigidbody2D* excludedBody) override;

    Vector2f GetSize() const { return m_Size; }
    void SetSize(Vector2f size);

    template <typename TransferFunction> void Transfer(TransferFunction& transfer);
    ORVEL_DECLARE_OBJECT_SERIALIZE()

private:
    Vector2f m_Size{1.0f, 1.0f};
};

void RegisterClass_BoxCollider2D();

template <typename TransferFunction> void BoxCollider2D::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(2);
    Collider2D::Transfer(transfer);
    transfer.Transfer(m_Size, "m_Size");
    if constexpr (std::is_same_v<TransferFunction, TolerantBinaryReader>)
        if (transfer.IsStoredVersionAtMost(1))
        {
            transfer.Transfer(m_Offset, "m_Center");
            if (!std::isfinite(m_Offset.x) || !std::isfinite(m_Offset.y))
                m_Offset = Vector2f();
        }
}
