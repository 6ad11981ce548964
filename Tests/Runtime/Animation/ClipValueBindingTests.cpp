/*
 * Checks how sampled clip curves turn into animation values: Euler degrees into quaternions, float
 * curve values into object ids through a table, and a whole flat curve array into a value array
 * and its mask. The first two tests call the conversion functions directly. The last one builds a
 * constant that describes seven values, creates defaults, values and mask from it, and then runs
 * BindClipValues over index arrays that point into the curves.
 */
#include "Runtime/Animation/ClipValueBinding.h"
#include "Runtime/Core/Memory/MemoryLabel.h"
#include "Runtime/Math/Quaternionf.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

namespace
{
using trovant::math::float4;

// The code-for-code match with the math library's Euler orders.
TEST(ClipValueBinding, EulerCurvesComposeInTheEnginesOrders)
{
    // The rows go from a single axis to mixed angles and angles past a half turn. In the last row
    // 720 and -360 are whole turns, so only the 45 degrees about z remain.
    const float kAngles[][3] = {{30.0f, 0.0f, 0.0f},
                                {0.0f, -75.0f, 0.0f},
                                {10.0f, 20.0f, 30.0f},
                                {-170.0f, 95.0f, 400.0f},
                                {720.0f, -360.0f, 45.0f}};
    for (int32_t order = 0; order < 6; ++order)
    {
        for (const auto& a : kAngles)
        {
            const float4 got = EulerDegreesToQuaternion(a[0], a[1], a[2], order);
            // Pi / 180: the function under test takes degrees, the math library's takes radians.
            const float r = 0.017453292f;
            const Quaternionf want = EulerToQuaternion(Vector3f(a[0] * r, a[1] * r, a[2] * r), order);
            // The same rotation: q and -q alike.
            const float dot = got.x * want.x + got.y * want.y + got.z * want.z + got.w * want.w;
            // For unit quaternions the dot is the cosine of half the angle between the two
            // rotations, so 0.998 still allows about 7 degrees. The bound is two-sided, so a
            // result that is too long fails as well.
            EXPECT_NEAR(std::fabs(dot), 1.0f, 2e-3f)
                << "order " << order << " angles " << a[0] << " " << a[1] << " " << a[2];
        }
    }
    // Orders run from 0 to 5, so 6 is the first invalid one. A real conversion of these angles
    // would give a w below 1; exactly 1 shows that the angles were not used.
    const float4 none = EulerDegreesToQuaternion(10.0f, 20.0f, 30.0f, 6);
    EXPECT_EQ(none.w, 1.0f);
}

// The value comes from a clip file; it was once used as a byte offset unchecked.
TEST(ClipValueBinding, ObjectReferenceValuesOutsideTheTableGiveNoObject)
{
    const int32_t table[3] = {101, 202, 303};
    ClipValueBinding binding;
    // The table is handed over as bytes, but its count is in entries: 3 here, not 12.
    binding.objectReferences = reinterpret_cast<const uint8_t*>(table);
    binding.objectReferenceCount = 3;
    struct Case
    {
        float value;
        int32_t id;
    };
    // The fraction is dropped, so 1.9 selects entry 1, which is 202, and 3.0 equals the count and
    // gives 0. Plain truncation would turn -0.5 into entry 0, so the sign has to be tested on the
    // float. NaN, infinity and 1e30 have no int32_t value, and converting them is undefined, so
    // the range test must come before the conversion.
    const Case kCases[] = {
        {0.0f, 101},
        {1.9f, 202},
        {2.0f, 303},
        {3.0f, 0},
        {-1.0f, 0},
        {-0.5f, 0},
        {std::numeric_limits<float>::quiet_NaN(), 0},
        {std::numeric_limits<float>::infinity(), 0},
        {1e30f, 0},
    };
    for (const Case& c : kCases)
        EXPECT_EQ(ClipObjectReferenceAt(binding, 4, c.value), c.id) << c.value;
    EXPECT_EQ(ClipObjectReferenceAt(ClipValueBinding{}, 4, 0.0f), 0) << "no table";
}

// Owns one constant and the three arrays shaped by it, all from the same allocator.
class ClipValueBindingValues : public testing::Test
{
protected:
    void SetUp() override
    {
        // One position, two quaternions, one scale, one float, two ints.
        const uint32_t kTypes[] = {trovant::kPositionType, trovant::kQuaternionType, trovant::kQuaternionType,
                                   trovant::kScaleType,    trovant::kFloatType,      trovant::kIntType,
                                   trovant::kIntType};
        m_Constant = trovant::CreateValueArrayConstant(trovant::kFloatType, 7, m_Allocator);
        uint32_t quaternions = 0;
        uint32_t ints = 0;
        for (uint32_t i = 0; i < 7; ++i)
        {
            m_Constant->m_ValueArray[i].m_Type = kTypes[i];
            // An index counts within its own type, not over all seven entries: the quaternions get
            // 0 and 1, the ints get 0 and 1, and the types that occur once get 0.
            m_Constant->m_ValueArray[i].m_Index = kTypes[i] == trovant::kQuaternionType ? quaternions++
                                                  : kTypes[i] == trovant::kIntType      ? ints++
                                                                                        : 0;
        }
        m_Defaults = trovant::CreateValueArray(*m_Constant, m_Allocator);
        m_Values = trovant::CreateValueArray(*m_Constant, m_Allocator);
        m_Mask = trovant::CreateValueArrayMask(*m_Constant, m_Allocator);
        // Nonzero defaults make the source of a result visible: 7 can only be the default, while
        // an int that ends up as 0 was written and did not keep its 6.
        m_Defaults->m_FloatValues[0] = 7.0f;
        m_Defaults->m_IntValues[0] = 5;
        m_Defaults->m_IntValues[1] = 6;
    }
    void TearDown() override
    {
        // The reverse of the order in SetUp; the constant goes last because the others were
        // created from it.
        trovant::DestroyValueArrayMask(m_Mask, m_Allocator);
        trovant::DestroyValueArray(m_Values, m_Allocator);
        trovant::DestroyValueArray(m_Defaults, m_Allocator);
        trovant::DestroyValueArrayConstant(m_Constant, m_Allocator);
    }

    trovant::memory::TrovantAllocator m_Allocator{kMemAnimation};
    trovant::ValueArrayConstant* m_Constant = nullptr;
    trovant::ValueArray* m_Defaults = nullptr;
    trovant::ValueArray* m_Values = nullptr;
    trovant::ValueArrayMask* m_Mask = nullptr;
};

TEST_F(ClipValueBindingValues, BoundEntriesTakeTheirCurvesAndUnboundOnesTheDefaults)
{
    // Layout by index: 0-2 position, 3-6 quaternion, 7-9 Euler degrees, 10-12 scale, 14 and 15 the
    // ints. No binding refers to the 0.5 at 13.
    const float curves[] = {1, 2, 3, 0, 0, 0.6f, 0.8f, 90, 0, 0, 2, 2, 2, 0.5f, 1.0f, 9.0f};
    const int16_t positions[] = {0};
    // Each entry is the index of a value's first curve, and -1 means there is none. The two
    // quaternion values share both lists: the first reads four curves from 3, the second has only
    // Euler curves, from 7, in order 4.
    const int16_t quaternions[] = {3, -1};
    const int16_t eulers[] = {-1, 7};
    const uint8_t orders[] = {0, 4};
    const int16_t scales[] = {10};
    const int16_t floats[] = {-1};
    const int16_t ints[] = {14, 15};
    const int32_t table[2] = {11, 22};
    ClipValueBinding binding;
    binding.positions = positions;
    binding.quaternions = quaternions;
    binding.eulers = eulers;
    binding.eulerOrders = orders;
    binding.scales = scales;
    binding.floats = floats;
    binding.ints = ints;
    binding.objectReferences = reinterpret_cast<const uint8_t*>(table);
    binding.objectReferenceCount = 2;
    // The second pass writes into the same values and mask as the first, so only the flag differs
    // between them.
    for (bool markUnanimated : {false, true})
    {
        SCOPED_TRACE(markUnanimated);
        BindClipValues(*m_Defaults, curves, binding, 4, *m_Values, *m_Mask, markUnanimated);
        EXPECT_EQ(m_Values->m_PositionValues[0].z, 3.0f);
        EXPECT_EQ(m_Values->m_PositionValues[0].w, 0.0f);
        EXPECT_FLOAT_EQ(m_Values->m_QuaternionValues[0].w, 0.8f);
        // The x part is sin(45 degrees). The other two angles are 0, so the order does not affect
        // this result.
        EXPECT_NEAR(m_Values->m_QuaternionValues[1].x, 0.70710677f, 1e-3f) << "90 degrees about x";
        // A scale has three curves and its w is filled with 1. Reading a fourth curve would have
        // given the 0.5 at index 13.
        EXPECT_EQ(m_Values->m_ScaleValues[0].w, 1.0f);
        EXPECT_EQ(m_Values->m_FloatValues[0], 7.0f) << "unbound: the default";
        EXPECT_EQ(m_Values->m_IntValues[0], 22) << "curve value 1.0 selects the second entry";
        // A bound int whose curve value misses the table becomes 0, not its default 6, and its
        // mask entry is still set below.
        EXPECT_EQ(m_Values->m_IntValues[1], 0) << "9 is past the table";
        EXPECT_TRUE(m_Mask->m_PositionValues[0] && m_Mask->m_QuaternionValues[0] &&
                    m_Mask->m_QuaternionValues[1] && m_Mask->m_ScaleValues[0] && m_Mask->m_IntValues[0] &&
                    m_Mask->m_IntValues[1]);
        // The flag changes only the mask of the unbound float; its value is the default in both
        // passes.
        EXPECT_EQ(m_Mask->m_FloatValues[0], markUnanimated);
    }
}
} // namespace
