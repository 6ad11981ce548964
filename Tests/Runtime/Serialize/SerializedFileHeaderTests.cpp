#include "SerializedFileTestSupport.h"

#include <cstring>
#include <initializer_list>

// Files assembled byte by byte, so the format is pinned independently of the writer.
namespace
{
class Assembler
{
public:
    explicit Assembler(bool bigEndian = false) : m_BigEndian(bigEndian) {}

    Assembler& BigWord(uint32_t value)
    {
        for (int shift = 24; shift >= 0; shift -= 8)
            m_Bytes.push_back(static_cast<uint8_t>(value >> shift));
        return *this;
    }
    template <typename T> Assembler& Value(T value)
    {
        uint8_t bytes[sizeof(T)];
        std::memcpy(bytes, &value, sizeof(T));
        for (size_t i = 0; i < sizeof(T); ++i)
            m_Bytes.push_back(bytes[m_BigEndian ? sizeof(T) - 1 - i : i]);
        return *this;
    }
    Assembler& Text(const char* text)
    {
        m_Bytes.insert(m_Bytes.end(), text, text + std::strlen(text) + 1);
        return *this;
    }
    Assembler& Raw(std::initializer_list<uint8_t> bytes)
    {
        m_Bytes.insert(m_Bytes.end(), bytes.begin(), bytes.end());
        return *this;
    }
    Assembler& Zeros(size_t count)
    {
        m_Bytes.resize(m_Bytes.size() + count, 0);
        return *this;
    }
    Assembler& Append(const Assembler& other)
    {
        m_Bytes.insert(m_Bytes.end(), other.m_Bytes.begin(), other.m_Bytes.end());
        return *this;
    }
    size_t Size() const { return m_Bytes.size(); }
    void PutBigWord(size_t at, uint32_t value)
    {
        for (int i = 0; i < 4; ++i)
            m_Bytes[at + i] = static_cast<uint8_t>(value >> (24 - 8 * i));
    }
    const dynamic_array<uint8_t>& Bytes() const { return m_Bytes; }

private:
    dynamic_array<uint8_t> m_Bytes = dynamic_array<uint8_t>(kMemTempAlloc);
    bool m_BigEndian;
};

Assembler Header(uint32_t metadataSize, uint32_t fileSize, uint32_t version, uint32_t dataOffset,
                 uint8_t byteOrder)
{
    Assembler header;
    header.BigWord(metadataSize)
        .BigWord(fileSize)
        .BigWord(version)
        .BigWord(dataOffset)
        .Raw({byteOrder, 0, 0, 0});
    return header;
}

// A version-15 metadata block without types or objects.
Assembler EmptyMetadata15(bool bigEndian)
{
    Assembler metadata(bigEndian);
    metadata.Text("5.3.1f1").Value<int32_t>(9).Value<uint8_t>(0).Value<int32_t>(0);
    metadata.Value<int32_t>(0).Value<int32_t>(0).Value<int32_t>(0).Text("");
    return metadata;
}

// A version-15 file of three objects without type trees: 25-byte entries, each
// local ID aligned to 4 from the metadata start, every padding byte filled with 0xAA.
Assembler ThreeObjects15(bool bigEndian)
{
    Assembler metadata(bigEndian);
    metadata.Text("5.3.1f1").Value<int32_t>(9).Value<uint8_t>(0).Value<int32_t>(0); // 17 bytes
    metadata.Value<int32_t>(3);                                                     // 21
    const int64_t ids[] = {-4, 7, 1LL << 40};
    for (int i = 0; i < 3; ++i)
    {
        metadata.Raw({0xAA, 0xAA, 0xAA}); // 21 -> 24, 49 -> 52, 77 -> 80
        metadata.Value<int64_t>(ids[i]).Value<uint32_t>(8u * i).Value<uint32_t>(8).Value<int32_t>(28);
        metadata.Value<int16_t>(28).Value<int16_t>(-1).Value<uint8_t>(0x5C);
    }
    metadata.Value<int32_t>(0).Value<int32_t>(0).Text("");
    const uint32_t dataOffset = 20 + static_cast<uint32_t>(metadata.Size());
    Assembler file =
        Header(static_cast<uint32_t>(metadata.Size()), dataOffset + 24, 15, dataOffset, bigEndian);
    return file.Append(metadata).Zeros(24);
}
} // namespace

TEST_F(SerializedFileTest, HeaderRulesApplyInTheirOrder)
{
    const uint32_t kAll = 0xFFFFFFFFu;
    struct Case
    {
        const char* name;
        Assembler file;
        int32_t expected;
        const char* reason;
    } cases[] = {
        {"unknown metadata size beats a new version", Header(kAll, 64, 16, 20, 0).Zeros(44),
         kSerializedFileInvalid, "metadata size is 0xFFFFFFFF"},
        {"version 16 is too new", Header(8, 64, 16, 20, 0).Zeros(44), kSerializedFileTooNew, nullptr},
        {"version 1 is invalid", Header(8, 64, 1, 20, 0).Zeros(44), kSerializedFileInvalid,
         "format version 1"},
        {"shorter than a header", Assembler().Zeros(19), kSerializedFileInvalid, "fewer than 20 bytes"},
        {"data offset past the file", Header(8, 40, 15, 41, 0).Zeros(20), kSerializedFileInvalid,
         "data offset passes the file size"},
        {"file larger than the stream", Header(8, 65, 15, 20, 0).Zeros(44), kSerializedFileInvalid,
         "file size passes the end of the stream"},
        {"byte order 2", Header(8, 64, 15, 20, 2).Zeros(44), kSerializedFileInvalid, "byte-order flag"},
        {"old file with empty metadata", Header(0, 64, 8, 0, 0).Zeros(44), kSerializedFileInvalid,
         "metadata size is 0"},
        {"old metadata before the file start", Header(65, 64, 8, 0, 0).Zeros(44), kSerializedFileInvalid,
         "metadata block starts before the file"},
        {"old byte-order byte of 3", Header(4, 64, 8, 0, 0).Zeros(40).Raw({3, 0, 0, 0}),
         kSerializedFileInvalid, "byte-order flag"},
        {"metadata cut short", Header(20, 64, 15, 60, 0).Append(EmptyMetadata15(false)).Zeros(64 - 20 - 30),
         kSerializedFileInvalid, "passes the metadata end"},
        {"empty version-15 file", Header(30, 64, 15, 50, 0).Append(EmptyMetadata15(false)).Zeros(14),
         kSerializedFileOpened, nullptr},
        {"empty big-endian version-15 file",
         Header(30, 64, 15, 50, 1).Append(EmptyMetadata15(true)).Zeros(14), kSerializedFileOpened, nullptr},
    };
    for (Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        InMemorySerializedFile file(c.file.Bytes());
        EXPECT_EQ(file.Open(), c.expected);
        if (c.reason != nullptr)
        {
            ASSERT_NE(file.file.GetOpenError().reason, nullptr);
            EXPECT_NE(std::strstr(file.file.GetOpenError().reason, c.reason), nullptr)
                << file.file.GetOpenError().reason;
        }
    }
}

TEST_F(SerializedFileTest, VersionEightKeepsItsMetadataAtTheEnd)
{
    // Header (12 bytes used), one 8-byte object at file offset 20, then the block: byte order, metadata.
    for (bool bigEndian : {false, true})
    {
        SCOPED_TRACE(bigEndian ? "big-endian" : "little-endian");
        Assembler metadata(bigEndian);
        metadata.Raw({static_cast<uint8_t>(bigEndian)}).Text("5.3.1f1").Value<int32_t>(9).Value<int32_t>(0);
        metadata.Zeros(4).Value<int32_t>(1);
        metadata.Value<int32_t>(3).Value<uint32_t>(20).Value<uint32_t>(8).Value<int32_t>(28).Value<int16_t>(
            28);
        metadata.Raw({0xAA, 0xAA})
            .Value<int32_t>(1)
            .Text("")
            .Raw({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16});
        metadata.Value<int32_t>(2).Text("sharedassets0.assets").Text("");
        const uint32_t fileSize = 28 + static_cast<uint32_t>(metadata.Size());
        Assembler file = Header(static_cast<uint32_t>(metadata.Size()), fileSize, 8, 0xDEADBEEF, 0x77);
        file.Raw({1, 2, 3, 4, 5, 6, 7, 8}).Append(metadata);

        InMemorySerializedFile opened(file.Bytes());
        ASSERT_EQ(opened.Open(), kSerializedFileOpened) << opened.file.GetOpenError().reason;
        EXPECT_EQ(opened.file.IsByteSwapped(), bigEndian);
        ASSERT_EQ(opened.file.GetObjectTable().size(), 1u);
        const ObjectTableEntry& entry = opened.file.GetObjectTable()[0].second;
        EXPECT_EQ(opened.file.GetObjectTable()[0].first, 3);
        EXPECT_EQ(entry.start, 20u);
        EXPECT_EQ(entry.byteSize, 8u);
        EXPECT_EQ(entry.scriptTypeIndex, -1);
        ASSERT_EQ(opened.file.GetExternalReferenceCount(), 1u);
        EXPECT_EQ(opened.file.GetExternalReference(0).guid[0], bigEndian ? 0x01020304u : 0x04030201u);
        EXPECT_EQ(opened.file.GetExternalReference(0).type, 2);
        EXPECT_STREQ(opened.file.GetExternalReference(0).pathName.c_str(), "sharedassets0.assets");

        // The same object made one byte longer runs into the metadata block.
        Assembler longer = file;
        dynamic_array<uint8_t> bytes = longer.Bytes();
        size_t sizeField = bytes.size() - metadata.Size() + 1 + 8 + 4 + 4 + 4 + 4 + 4 + 4;
        bytes[sizeField + (bigEndian ? 3 : 0)] = 9;
        InMemorySerializedFile overlapping(bytes);
        EXPECT_EQ(overlapping.Open(), kSerializedFileInvalid);
        EXPECT_STREQ(overlapping.file.GetOpenError().reason, "object runs into the metadata block");
    }
}

TEST_F(SerializedFileTest, VersionFifteenEntriesAreAlignedAndOneByteLonger)
{
    for (bool bigEndian : {false, true})
    {
        SCOPED_TRACE(bigEndian ? "big-endian" : "little-endian");
        Assembler file = ThreeObjects15(bigEndian);
        InMemorySerializedFile opened(file.Bytes());
        ASSERT_EQ(opened.Open(), kSerializedFileOpened) << opened.file.GetOpenError().reason;
        const auto& table = opened.file.GetObjectTable();
        ASSERT_EQ(table.size(), 3u);
        EXPECT_EQ(table[0].first, -4);
        EXPECT_EQ(table[1].first, 7);
        EXPECT_EQ(table[2].first, 1LL << 40);
        const uint32_t dataOffset = static_cast<uint32_t>(opened.file.GetLayout().dataOffset);
        for (int i = 0; i < 3; ++i)
        {
            EXPECT_EQ(table[i].second.start, dataOffset + 8u * i);
            EXPECT_EQ(table[i].second.classID, 28);
            EXPECT_EQ(table[i].second.extraByte, 0x5C);
        }
    }
}

TEST_F(SerializedFileTest, EveryTruncationOfTheMetadataIsRefusedCleanly)
{
    Assembler file = ThreeObjects15(false);
    const size_t metadataSize = file.Size() - 20 - 24;
    for (size_t cut = 0; cut < metadataSize - 1; ++cut)
    {
        Assembler shorter = file;
        shorter.PutBigWord(0, static_cast<uint32_t>(cut));
        InMemorySerializedFile opened(shorter.Bytes());
        EXPECT_EQ(opened.Open(), kSerializedFileInvalid) << cut;
        ASSERT_NE(opened.file.GetOpenError().reason, nullptr) << cut;
        EXPECT_LE(opened.file.GetOpenError().offset, 20 + cut) << cut;
    }
}

TEST_F(SerializedFileTest, CountsIndicesAndExtentsAreCheckedBeforeUse)
{
    struct Case
    {
        const char* name;
        size_t at;     // metadata offset of the patched field
        int32_t value; // stored little-endian
        const char* reason;
    } cases[] = {
        {"huge object count", 17, 0x7FFFFFFF, "object count exceeds the metadata"},
        {"negative object count", 17, -1, "object count exceeds the metadata"},
        {"object past the file end", 24 + 12, 25, "object passes the file size"},
        {"object past 4 GB", 24 + 8, -16, "object passes 4 GB"},
        {"script-type index outside the list", 24 + 22, 0x5C000003, "script-type index is outside"},
        {"garbled type count", 15, 1, "type count exceeds the metadata"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Assembler file = ThreeObjects15(false);
        dynamic_array<uint8_t> bytes = file.Bytes();
        std::memcpy(bytes.data() + 20 + c.at, &c.value, 4);
        InMemorySerializedFile opened(bytes);
        EXPECT_EQ(opened.Open(), kSerializedFileInvalid);
        ASSERT_NE(opened.file.GetOpenError().reason, nullptr);
        EXPECT_NE(std::strstr(opened.file.GetOpenError().reason, c.reason), nullptr)
            << opened.file.GetOpenError().reason;
    }

    // With a type list, an object must name one of its types.
    SerializedFileWriter writer(SerializedFileWriteSettings{});
    const uint8_t four[4] = {};
    writer.AddType(28, nullptr);
    writer.AddObject(1, 29, 29, four, 4);
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    SerializedFileWriteSettings settings;
    settings.typeTrees = false;
    SerializedFileWriter noTrees(settings);
    noTrees.AddType(28, nullptr);
    noTrees.AddObject(1, 29, 29, four, 4);
    ASSERT_TRUE(noTrees.Write(bytes));
    InMemorySerializedFile opened(bytes);
    EXPECT_EQ(opened.Open(), kSerializedFileInvalid);
    EXPECT_STREQ(opened.file.GetOpenError().reason, "an object names a type that the type list lacks");
}
