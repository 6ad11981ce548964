#pragma once

#include "Platform/PhysicsKitLinux/Foundation.h"

#include <LinearMath/btAlignedObjectArray.h>

#include <cstdint>

// A height field: rows × columns of 16-bit height samples, row r and column c
// at x = r and z = c before the geometry's scales, the height along y. Shapes
// whose geometry names it hold a reference, so it lives until the last of them
// and its maker's release are gone.
namespace pkit
{
struct HeightFieldDesc
{
    uint32_t nbRows = 0;
    uint32_t nbColumns = 0;
    // nbRows × nbColumns samples, row after row.
    const int16_t* samples = nullptr;
};

class HeightField : public KitAllocated
{
public:
    uint32_t getNbRows() const { return m_Rows; }
    uint32_t getNbColumns() const { return m_Columns; }
    float getHeight(uint32_t row, uint32_t column) const { return m_Heights[int(column * m_Rows + row)]; }
    float getMinHeight() const { return m_MinHeight; }
    float getMaxHeight() const { return m_MaxHeight; }
    // The maker's reference; the field goes with its last shape.
    void release() { removeReference(); }

    // Kit-internal: the heights in Bullet's order (x fastest), and shape references.
    const float* getBulletHeights() const { return &m_Heights[0]; }
    void addReference() { ++m_References; }
    void removeReference();

private:
    friend class Physics;
    explicit HeightField(const HeightFieldDesc& desc);
    uint32_t m_Rows, m_Columns;
    btAlignedObjectArray<float> m_Heights;
    float m_MinHeight = 0.0f, m_MaxHeight = 0.0f;
    uint32_t m_References = 1;
};
} // namespace pkit
