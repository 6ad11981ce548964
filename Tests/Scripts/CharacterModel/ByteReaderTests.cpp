/*
 * Reads small arrays through ByteReader to pin down how the position moves, what an overlong read
 * raises and how a null array is refused. Raised turns a thrown exception into text that begins
 * with its full type name, so the tests compare strings.
 */
#include "Tests/Scripts/CharacterModel/CharacterModelFixture.h"

#include "Scripts/CharacterModel/Runtime/ByteReader.h"

namespace
{
using Puppet::ByteReader;
using ByteReaders = CharacterModelFixture;

constexpr const char* kEndOfStream = "Puppet.EndOfModelStreamException";

TEST_F(ByteReaders, ReadsInOrderAndRefusesAnyReadPastTheEndWithoutConsuming)
{
    calvex::Ref<ByteReader> reader = ByteReader::New(BytesOf({1, 2, 3, 4, 5}));
    EXPECT_EQ(reader->ReadByte(), 1);
    uint8_t two[2] = {};
    reader->ReadBytes(two, 2);
    EXPECT_EQ(two[0], 2);
    EXPECT_EQ(two[1], 3);
    EXPECT_EQ(reader->Remaining(), 2);
    // A read longer than what is left raises and leaves the position, so nothing stale is ever handed out.
    uint8_t three[3] = {9, 9, 9};
    // rfind with position 0 gives 0 only when the text starts with the name, so the message after
    // it is free to differ.
    EXPECT_EQ(Raised([&] { reader->ReadBytes(three, 3); }).rfind(kEndOfStream, 0), 0u);
    EXPECT_EQ(three[0], 9);
    EXPECT_EQ(reader->Position(), 3);
    // Three of the five bytes are consumed, so the pointer from Take shows 4, and taking two also
    // uses up the 5. Both reads below therefore find nothing left.
    EXPECT_EQ(*reader->Take(2), 4);
    EXPECT_EQ(Raised([&] { reader->ReadByte(); }).rfind(kEndOfStream, 0), 0u);
    EXPECT_EQ(Raised([&] { reader->Take(1); }).rfind(kEndOfStream, 0), 0u);
    reader->ReadBytes(nullptr, 0); // an empty read at the end is whole
    EXPECT_EQ(reader->Remaining(), 0);
}

TEST_F(ByteReaders, TheEndOfStreamErrorIsAFormatErrorAndANullArrayIsRefused)
{
    calvex::Ref<ByteReader> empty = ByteReader::New(BytesOf({}));
    EXPECT_EQ(Raised([&] { empty->ReadByte(); }),
              std::string(kEndOfStream) + ": The model file ends before its data does");
    const calvex::ClassInfo* format =
        calvex::FindClassInImage(calvex::FindImage("CharacterModel.dll"), "Puppet", "ModelFormatException");
    const calvex::ClassInfo* end = calvex::FindClassInImage(calvex::FindImage("CharacterModel.dll"), "Puppet",
                                                            "EndOfModelStreamException");
    ASSERT_NE(format, nullptr);
    ASSERT_NE(end, nullptr);
    // Code that catches format errors also catches a file that is cut short.
    EXPECT_TRUE(calvex::IsSubclassOf(end, format));
    EXPECT_EQ(Raised([] { ByteReader::New(nullptr); }),
              "System.ArgumentNullException: Value cannot be null.\nParameter name: bytes");
}
} // namespace
