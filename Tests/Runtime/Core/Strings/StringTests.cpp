#include "Runtime/Core/Strings/String.h"

#include "Runtime/Core/Memory/BaseAllocator.h"
#include "Runtime/Core/Memory/MemoryManager.h"

#include <gtest/gtest.h>

#include <string>
#include <unordered_set>

namespace
{
template <typename S> class StringForms : public testing::Test
{
};
using StringTypes = testing::Types<String, TempString>;
TYPED_TEST_SUITE(StringForms, StringTypes);
} // namespace

TYPED_TEST(StringForms, ShortFormHoldsUpTo22BytesInsideTheObject)
{
    const std::string text(22, 'x');
    TypeParam s(text.data(), text.size());
    EXPECT_FALSE(s.IsLong());
    EXPECT_EQ(s.capacity(), 22u);
    const char* object = reinterpret_cast<const char*>(&s);
    EXPECT_GE(s.data(), object);
    EXPECT_LT(s.data(), object + sizeof(s));
    EXPECT_EQ(object[23], 22);
    EXPECT_EQ(s.c_str()[22], '\0');
}

TYPED_TEST(StringForms, ConstructionAllocatesLengthPlus16RoundedDown)
{
    struct Case
    {
        size_t length;
        size_t capacity;
    };
    const Case cases[] = {{23, 31}, {31, 31}, {32, 47}, {40, 47}, {48, 63}, {100, 111}};
    for (const Case& c : cases)
    {
        const std::string text(c.length, 'a');
        TypeParam s(text.data(), text.size());
        EXPECT_TRUE(s.IsLong()) << c.length;
        EXPECT_EQ(s.capacity(), c.capacity) << c.length;
        EXPECT_EQ(s.size(), c.length);
        EXPECT_EQ(s.view(), text);
        EXPECT_EQ(s.c_str()[c.length], '\0');
    }
}

TYPED_TEST(StringForms, GrowthTakesTwiceTheCapacityOrTheNeededLength)
{
    struct Case
    {
        size_t start;
        size_t appended;
        size_t capacity;
    };
    const Case cases[] = {
        {22, 1, 47},   // short 22 -> twice 22 = 44 -> 48 allocated
        {31, 1, 63},   // full 31-byte long string + 1: twice 31 = 62 -> 64 allocated
        {0, 100, 111}, // needed length above twice the capacity
        {10, 5, 22},   // fits: stays short
    };
    for (const Case& c : cases)
    {
        TypeParam s(std::string(c.start, 'a').c_str());
        s.Append(std::string(c.appended, 'b').data(), c.appended);
        EXPECT_EQ(s.capacity(), c.capacity) << c.start << "+" << c.appended;
        EXPECT_EQ(s.view(), std::string(c.start, 'a') + std::string(c.appended, 'b'));
    }
}

TYPED_TEST(StringForms, ReserveRoundsAndReturnsToTheShortForm)
{
    TypeParam s("abc");
    EXPECT_TRUE(s.Reserve(40));
    EXPECT_TRUE(s.IsLong());
    EXPECT_EQ(s.capacity(), 47u);
    const char* buffer = s.data();
    EXPECT_TRUE(s.Reserve(40));
    EXPECT_EQ(s.data(), buffer) << "equal capacity changes nothing";
    EXPECT_TRUE(s.Reserve(22));
    EXPECT_FALSE(s.IsLong());
    EXPECT_EQ(s.view(), "abc");

    TypeParam longText(std::string(30, 'z').c_str());
    EXPECT_TRUE(longText.Reserve(1)) << "raised to the length";
    EXPECT_TRUE(longText.IsLong());
    EXPECT_EQ(longText.capacity(), 31u);
    longText.resize(5);
    EXPECT_TRUE(longText.Reserve(0));
    EXPECT_FALSE(longText.IsLong());
    EXPECT_EQ(longText.view(), "zzzzz");
}

TYPED_TEST(StringForms, RequestsPastTheMaximumAreRefusedAndLeaveTheText)
{
    TypeParam s("keep");
    EXPECT_FALSE(s.Reserve(StringStorage::kMaxLength + 1));
    EXPECT_FALSE(s.resize(StringStorage::kMaxLength + 1));
    EXPECT_FALSE(s.Append("x", StringStorage::kMaxLength));
    EXPECT_EQ(s.view(), "keep");
    EXPECT_FALSE(s.IsLong());
}

TYPED_TEST(StringForms, AppendingItsOwnTextSurvivesGrowth)
{
    TypeParam s("0123456789abcdefghij");
    s.append(s.view());
    s.append(s.data() + 5, 10);
    EXPECT_EQ(s.view(), "0123456789abcdefghij0123456789abcdefghij56789abcde");
}

TYPED_TEST(StringForms, CopyMoveAndAssignKeepTextIndependent)
{
    TypeParam a(std::string(40, 'q').c_str());
    TypeParam b(a);
    b[0] = 'r';
    EXPECT_EQ(a[0], 'q');
    TypeParam c(std::move(b));
    EXPECT_TRUE(b.empty());
    EXPECT_EQ(c.size(), 40u);
    c = "short";
    EXPECT_EQ(c, "short");
    a = c;
    EXPECT_EQ(a, c);
    a = std::move(a);
    EXPECT_EQ(a, "short");
}

TEST(String, ViewLikeOperations)
{
    String s("path/to/file.txt");
    EXPECT_EQ(s.find('/'), 4u);
    EXPECT_EQ(s.rfind("/"), 7u);
    EXPECT_EQ(s.find("zzz"), String::npos);
    EXPECT_EQ(s.substr(8), "file.txt");
    EXPECT_EQ(s.substr(5, 2), "to");
    EXPECT_EQ(s.substr(99), "");
    EXPECT_LT(s.compare("path/z"), 0);
    EXPECT_TRUE(String("abc") < String("abd"));
    EXPECT_TRUE(String("abc") < "abd");
    EXPECT_TRUE("abc" == String("abc"));
    EXPECT_EQ(String("a") + "b" + 'c', "abc");
    EXPECT_EQ("x" + String("y"), "xy");
    String appended;
    appended += "ab";
    appended += 'c';
    appended.append(3, '!');
    EXPECT_EQ(appended, "abc!!!");
    appended.erase(1, 2);
    EXPECT_EQ(appended, "a!!!");
    std::string copy(appended.begin(), appended.end());
    EXPECT_EQ(copy, "a!!!");
    std::unordered_set<String> set{String("one"), String("two")};
    EXPECT_EQ(set.count(String("two")), 1u);
    TempString temp(s);
    String back(temp);
    EXPECT_EQ(back, s);
    EXPECT_TRUE(back == temp);
    back = TempString("from temp");
    EXPECT_EQ(back, "from temp");
    String fromNull(static_cast<const char*>(nullptr));
    EXPECT_TRUE(fromNull.empty());
    EXPECT_STREQ(fromNull.c_str(), "");
    EXPECT_EQ(String(std::string_view()), "");
}

TEST(String, HeapBuffersComeFromTheAllocatorOfTheirLabel)
{
    const std::string text(40, 'a');
    String s(text.c_str());
    TempString t(text.c_str());
    MemoryManager& manager = GetMemoryManager();
    BaseAllocator* stringAllocator = manager.GetAllocator(kMemString);
    BaseAllocator* tempAllocator = manager.GetAllocator(kMemTempAlloc);
    ASSERT_NE(stringAllocator, nullptr);
    ASSERT_NE(tempAllocator, nullptr);
    EXPECT_TRUE(stringAllocator->Owns(s.data()));
    EXPECT_TRUE(tempAllocator->Owns(t.data()));
    EXPECT_FALSE(tempAllocator->Owns(s.data()));
    EXPECT_EQ(reinterpret_cast<uintptr_t>(s.data()) % 16, 0u);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(t.data()) % 16, 0u);
}
