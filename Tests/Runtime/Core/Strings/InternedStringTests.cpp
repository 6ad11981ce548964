#include "Runtime/Core/Strings/InternedString.h"

#include "Runtime/Core/Strings/CommonStrings.h"
#include "Runtime/Core/Strings/InternedTextTable.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace
{
struct InternedStringTest : testing::Test
{
    void SetUp() override { ASSERT_TRUE(InitializeInternedTextTable()); }
};
using InternedStringThreaded = InternedStringTest;
} // namespace

TEST_F(InternedStringTest, CommonTextsPointIntoTheTableAndAreNotCounted)
{
    InternedString empty;
    EXPECT_EQ(empty.c_str(), CommonString::kEmpty);
    EXPECT_TRUE(empty.empty());

    std::string name = "m_Name";
    InternedString field(name.c_str(), kMemSerialization);
    EXPECT_EQ(field.c_str(), kCommonStringBuffer + 427);
    EXPECT_TRUE(field.IsCommonString());
    EXPECT_EQ(field.GetReferenceCount(), 0u);
    EXPECT_EQ(field.GetHeapLabel(), -1);
    InternedString copy(field);
    EXPECT_EQ(copy.c_str(), field.c_str());

    InternedString none(nullptr, kMemString);
    EXPECT_EQ(none.c_str(), CommonString::kEmpty);
}

TEST_F(InternedStringTest, HeapTextsAreSharedByCountAndLabel)
{
    InternedString a("NineBytes", kMemSerialization);
    EXPECT_FALSE(a.IsCommonString());
    EXPECT_STREQ(a.c_str(), "NineBytes");
    EXPECT_EQ(a.GetReferenceCount(), 1u);
    EXPECT_EQ(a.GetHeapLabel(), kMemSerialization);
    {
        InternedString b(a);
        EXPECT_EQ(b.c_str(), a.c_str());
        EXPECT_EQ(a.GetReferenceCount(), 2u);
        InternedString c;
        c = b;
        EXPECT_EQ(a.GetReferenceCount(), 3u);
        c = InternedString("Other", kMemString);
        EXPECT_EQ(a.GetReferenceCount(), 2u);
        EXPECT_EQ(c.GetHeapLabel(), kMemString);
        InternedString moved(std::move(b));
        EXPECT_EQ(a.GetReferenceCount(), 2u);
        EXPECT_EQ(b.c_str(), CommonString::kEmpty);
    }
    EXPECT_EQ(a.GetReferenceCount(), 1u);
    a = a;
    EXPECT_EQ(a.GetReferenceCount(), 1u);
    EXPECT_TRUE(a == "NineBytes");
    EXPECT_TRUE(a == InternedString("NineBytes", kMemDefault));
}

TEST_F(InternedStringTest, AssigningItsOwnTextIsSafe)
{
    InternedString a("SelfReference", kMemString);
    a.AssignText(a.c_str(), kMemString);
    EXPECT_STREQ(a.c_str(), "SelfReference");
    EXPECT_EQ(a.GetReferenceCount(), 1u);
}

TEST_F(InternedStringTest, AFullCountMakesANewBlockInsteadOfOverflowing)
{
    InternedString original("Crowded", kMemSerialization);
    std::vector<InternedString> sharers(65534, original);
    EXPECT_EQ(original.GetReferenceCount(), 65535u);
    InternedString extra(original);
    EXPECT_NE(extra.c_str(), original.c_str());
    EXPECT_STREQ(extra.c_str(), "Crowded");
    EXPECT_EQ(extra.GetReferenceCount(), 1u);
    EXPECT_EQ(extra.GetHeapLabel(), kMemSerialization);
    EXPECT_EQ(original.GetHeapLabel(), kMemSerialization);
    sharers.clear();
    EXPECT_EQ(original.GetReferenceCount(), 1u);
}

TEST_F(InternedStringThreaded, CopiesAndReleasesOnManyThreadsKeepTheCount)
{
    InternedString shared("SharedAcrossThreads", kMemString);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
    {
        threads.emplace_back(
            [&shared]
            {
                for (int i = 0; i < 2000; ++i)
                {
                    InternedString copy(shared);
                    InternedString another;
                    another = copy;
                }
            });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(shared.GetReferenceCount(), 1u);
}
