/*
 * Checks the table of built-in value names and the value arrays whose entries are looked up by
 * those names' identifiers. The table is compared with hashes worked out here from the plain text,
 * and several threads ask for it at once to prove that they share one table. The array tests run
 * create, copy, find and destroy on the fixture's allocator, which also reports the alignment of
 * what it gave out.
 */
#include "Runtime/Animation/Runtime/ValueNames.h"

#include "Runtime/Animation/Runtime/ValueArrayConstant.h"
#include "Runtime/Core/Services/CRC32.h"
#include "Tests/Runtime/Animation/Runtime/CountingAllocator.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <thread>
#include <vector>

namespace
{

using namespace trovant;

uint32_t Crc(const char* text)
{
    return CRC32(text, std::strlen(text));
}

TEST(AnimationRuntimeValueNames, IdentifiersAreTheCrcOfTheNamesAtTheirIndex)
{
    // A known CRC-32 value is pinned first, so a broken hash stops the test here instead of
    // showing up as wrong names below.
    ASSERT_EQ(Crc("abc"), 0x352441C2u);
    const struct
    {
        uint32_t index;
        const char* name;
    } cases[] = {{0, "T"},
                 {12, "Result"},
                 {43, "GravityWeight"},
                 {67, "LeftFoot.WeightT"},
                 {92, "PositionX"},
                 {95, "QuaternionX"},
                 {99, "ScaleX"},
                 {101, "ScaleZ"},
                 {102, "DynamicCurve"}};
    for (const auto& c : cases)
    {
        EXPECT_EQ(GetValueNameID(c.index), Crc(c.name)) << c.name;
        EXPECT_STREQ(GetValueNameTable().m_Names[c.index].m_Name, c.name);
    }
    // A set drops repeats: two names with one identifier would leave it smaller than
    // kValueNameCount.
    std::set<uint32_t> distinct;
    for (const ValueName& name : GetValueNameTable().m_Names)
        distinct.insert(name.m_ID);
    EXPECT_EQ(distinct.size(), kValueNameCount);
}

TEST(AnimationRuntimeValueNamesThreaded, FirstUseFromManyThreadsBuildsOneTable)
{
    // Sized before the threads start, so each writes its own element without a lock; the joins
    // must finish before the elements are read.
    std::vector<const ValueNameTable*> seen(8);
    std::vector<std::thread> threads;
    for (size_t i = 0; i < seen.size(); ++i)
        threads.emplace_back([&seen, i] { seen[i] = &GetValueNameTable(); });
    for (std::thread& t : threads)
        t.join();
    for (const ValueNameTable* table : seen)
        EXPECT_EQ(table, &GetValueNameTable());
}

using AnimationRuntimeValueArrayConstant = AnimationRuntimeTest;

TEST_F(AnimationRuntimeValueArrayConstant, CreateCopyAndDestroy)
{
    ValueArrayConstant* made = CreateValueArrayConstant(7, 3, allocator);
    ASSERT_EQ(made->m_Count, 3u);
    for (uint32_t i = 0; i < 3; ++i)
    {
        const ValueConstant& entry = made->m_ValueArray[i];
        EXPECT_EQ(entry.m_ID, 0u);
        EXPECT_EQ(entry.m_TypeID, 0u);
        EXPECT_EQ(entry.m_Type, 7u);
        EXPECT_EQ(entry.m_Index, i);
    }
    EXPECT_EQ(allocator.AlignmentOf(made), 8u);
    EXPECT_EQ(allocator.AlignmentOf(made->m_ValueArray.Get()), 4u);
    made->m_ValueArray[1].m_ID = GetValueNameID(kGravityWeightValueName);

    // A shorter copy keeps the leading entries: 0 and 1 of three, so the identifier set on entry 1
    // is still found at 1.
    ValueArrayConstant* two = CopyValueArrayConstant(*made, 2, allocator);
    ASSERT_EQ(two->m_Count, 2u);
    EXPECT_EQ(two->m_ValueArray[1].m_ID, GetValueNameID(kGravityWeightValueName));
    EXPECT_EQ(FindValueIndex(two, GetValueNameID(kGravityWeightValueName)), 1);

    // A count of 0 still gives an object that has to be destroyed, but its entry pointer is null
    // and a search finds nothing, not even identifier 0.
    ValueArrayConstant* empty = CopyValueArrayConstant(*made, 0, allocator);
    EXPECT_EQ(empty->m_Count, 0u);
    EXPECT_TRUE(empty->m_ValueArray.IsNull());
    EXPECT_EQ(FindValueIndex(empty, 0), -1);

    // A count beyond the source copies what the source holds.
    ValueArrayConstant* all = CopyValueArrayConstant(*made, 10, allocator);
    EXPECT_EQ(all->m_Count, 3u);

    for (ValueArrayConstant* c : {made, two, empty, all})
        DestroyValueArrayConstant(c, allocator);
    DestroyValueArrayConstant(nullptr, allocator);
}

TEST_F(AnimationRuntimeValueArrayConstant, FindValueIndexReturnsTheFirstMatch)
{
    ValueArrayConstant* constant = CreateValueArrayConstant(1, 4, allocator);
    // 9 stands at 1 and 2, and the lower index must win.
    const uint32_t ids[] = {5, 9, 9, 11};
    for (uint32_t i = 0; i < 4; ++i)
        constant->m_ValueArray[i].m_ID = ids[i];
    EXPECT_EQ(FindValueIndex(constant, 9), 1);
    EXPECT_EQ(FindValueIndex(constant, 11), 3);
    EXPECT_EQ(FindValueIndex(constant, 12), -1);
    EXPECT_EQ(FindValueIndex(nullptr, 9), -1);
    DestroyValueArrayConstant(constant, allocator);
}

} // namespace
