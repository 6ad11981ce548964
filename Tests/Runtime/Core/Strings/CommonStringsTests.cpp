/*
 * Checks one buffer of null-terminated strings, whose entries are identified by byte offset, and
 * the hash index that leads from a text back to its entry. The buffer tests need no setup. The
 * index is process-wide and must be initialised first, so its fixture does that, and the test that
 * tears it down builds it again for those that follow.
 */
#include "Runtime/Core/Strings/CommonStrings.h"
#include "Runtime/Core/Strings/InternedTextTable.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace
{
struct IndexedTest : testing::Test
{
    // Initialising twice is allowed and keeps the existing table, so it does not matter which test
    // runs first. The table stays in place afterwards.
    void SetUp() override { ASSERT_TRUE(InitializeInternedTextTable()); }
};
} // namespace

TEST(CommonStrings, OffsetsAndSizeMatchTheStoredFormat)
{
    EXPECT_EQ(sizeof(kCommonStringBuffer), 1043u);
    struct Case
    {
        uint32_t offset;
        const char* text;
    };
    // An entry's offset is the sum of the lengths before it, terminators included: AABB takes 4 +
    // 1 bytes, so the next entry starts at 5. Inserting a string would shift all offsets after it.
    // The empty string is last, and its terminator at 1042 completes the 1043 bytes.
    const Case cases[] = {
        {0, "AABB"},
        {5, "AnimationClip"},
        {183, "Generic Mono"},
        {231, "long long"},
        {307, "m_EditorClassIdentifier"},
        {427, "m_Name"},
        {548, "PPtr<Component>"},
        {718, "PPtr<Transform>"},
        {894, "TypelessData"},
        {947, "unsigned long long"},
        {1006, "Vector4f"},
        {1015, "m_ScriptingClassIdentifier"},
        {1042, ""},
    };
    for (const Case& c : cases)
    {
        EXPECT_STREQ(kCommonStringBuffer + c.offset, c.text) << c.offset;
        if (c.offset != 0)
        {
            // A terminator just before the offset shows that it starts an entry and does not point
            // at the tail of a longer one.
            EXPECT_EQ(kCommonStringBuffer[c.offset - 1], '\0') << c.offset;
        }
        EXPECT_EQ(GetCommonStringAtOffset(c.offset), kCommonStringBuffer + c.offset);
    }

    size_t count = 0;
    // The extra 1 steps over the terminator, so the walk also moves on from the empty entry and
    // counts it.
    for (const char* p = kCommonStringsBegin; p < kCommonStringsEnd; p += strlen(p) + 1)
        ++count;
    EXPECT_EQ(count, kCommonStringCount);
}

TEST(CommonStrings, NamedConstantsPointIntoTheBuffer)
{
    EXPECT_EQ(GetCommonStringOffset(CommonString::kBool), 76u);
    EXPECT_EQ(GetCommonStringOffset(CommonString::kPPtrObject), 633u);
    EXPECT_EQ(GetCommonStringOffset(CommonString::kUnsignedInt), 934u);
    EXPECT_EQ(GetCommonStringOffset(CommonString::kEmpty), 1042u);
    EXPECT_TRUE(IsCommonString(CommonString::kVector3f));
    // Membership goes by address: equal text stored elsewhere is not a common string. The end
    // pointer is one past the last byte and does not count either.
    std::string copy = "float";
    EXPECT_FALSE(IsCommonString(copy.c_str()));
    EXPECT_FALSE(IsCommonString(kCommonStringsEnd));
}

TEST(CommonStrings, OffsetsFromFilesAreChecked)
{
    // Offset 1 would read as ABB. Only offsets where an entry starts are accepted, and 1043 is the
    // first one past the buffer.
    EXPECT_EQ(GetCommonStringAtOffset(1), nullptr) << "inside an entry";
    EXPECT_EQ(GetCommonStringAtOffset(1043), nullptr);
    EXPECT_EQ(GetCommonStringAtOffset(0x7FFFFFFF), nullptr);
}

TEST_F(IndexedTest, TheIndexFindsEveryEntryAndNothingElse)
{
    const InternedTextTable* index = GetInternedTextTable();
    ASSERT_NE(index, nullptr);
    size_t entries = 0;
    for (const auto& bucket : index->buckets)
    {
        entries += bucket.size();
        EXPECT_EQ(bucket.capacity(), bucket.size()) << "buckets are sized exactly";
        EXPECT_EQ(bucket.get_memory_label(), kMemString);
    }
    EXPECT_EQ(entries, kCommonStringCount);

    for (const char* p = kCommonStringsBegin; p < kCommonStringsEnd; p += strlen(p) + 1)
    {
        // The copy has a different address, so finding it proves that texts are compared. The
        // result must be the buffer's own pointer.
        std::string copy(p);
        EXPECT_EQ(LookupInternedText(index, copy.c_str()), p) << copy;
        EXPECT_EQ(LookupInternedText(index, p), p);
    }
    // Differs from the entry m_Name only in letter case.
    EXPECT_EQ(LookupInternedText(index, "m_name"), nullptr);
    EXPECT_EQ(LookupInternedText(index, "NotACommonString"), nullptr);
    EXPECT_EQ(LookupInternedText(index, nullptr), nullptr);
}

TEST(InternedTextIndex, ElfHashOverSignedBytes)
{
    struct Case
    {
        const char* text;
        uint32_t hash;
    };
    // Each character is added to the hash shifted left by four bits: ab gives 0x61 * 16 + 0x62 =
    // 0x672.
    const Case cases[] = {
        {"", 0},
        {"a", 0x61},
        {"ab", 0x672},
        {"m_Name", 0x07344835},
        {"abcdefgh", 0x089ABAA8},
        {"\xFF", 0x0FFFFF0F}, // -1 sign-extended, then the top nibble folded in and cleared
    };
    for (const Case& c : cases)
        EXPECT_EQ(HashInternedText(c.text), c.hash) << c.text;
}

TEST(InternedTextIndex, IsNullBeforeInitialisationAndAfterCleanup)
{
    ASSERT_TRUE(InitializeInternedTextTable());
    const InternedTextTable* first = GetInternedTextTable();
    EXPECT_TRUE(InitializeInternedTextTable());
    EXPECT_EQ(GetInternedTextTable(), first);
    CleanupInternedTextTable();
    EXPECT_EQ(GetInternedTextTable(), nullptr);
    // Without a table a text cannot be looked up, but a pointer that already lies in the buffer
    // comes back unchanged.
    EXPECT_EQ(LookupInternedText(nullptr, "float"), nullptr);
    EXPECT_EQ(LookupInternedText(nullptr, CommonString::kFloat), CommonString::kFloat);
    // Builds the table again, since cleanup removed it for the whole process.
    ASSERT_TRUE(InitializeInternedTextTable());
}
