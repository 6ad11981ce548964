/*
 * Copies row-major 16-bit samples into the float layout Bullet reads, finds their lowest and
 * highest values, and deletes the field when its last reference goes.
 */
#include "Platform/PhysicsKitLinux/HeightField.h"

#include <algorithm>

namespace pkit
{
HeightField::HeightField(const HeightFieldDesc& desc) : m_Rows(desc.nbRows), m_Columns(desc.nbColumns)
{
    // Bullet reads x (our rows) fastest; the samples come row after row.
    m_Heights.resize(int(m_Rows * m_Columns));
    // With 3 rows and 2 columns, sample (2, 1) is read from index 5 and row 2, column 0 moves from
    // index 4 to index 2.
    for (uint32_t row = 0; row < m_Rows; ++row)
        for (uint32_t column = 0; column < m_Columns; ++column)
            m_Heights[int(column * m_Rows + row)] = float(desc.samples[row * m_Columns + column]);
    m_MinHeight = m_MaxHeight = m_Heights[0];
    for (int i = 1; i < m_Heights.size(); ++i)
    {
        m_MinHeight = std::min(m_MinHeight, m_Heights[i]);
        m_MaxHeight = std::max(m_MaxHeight, m_Heights[i]);
    }
}

void HeightField::removeReference()
{
    if (--m_References == 0)
        delete this;
}
} // namespace pkit
