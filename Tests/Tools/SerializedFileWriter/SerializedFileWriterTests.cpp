#include "Runtime/Serialize/SerializedFileFormat.h"
#include "Runtime/Transfer/TransferFlags.h"
#include "Tools/SerializedFileWriter/SerializedFileWriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{
// A record of a 4-byte and an aligned 2-byte field (two bytes of padding after it).
TypeTree RecordTree()
{
    TypeTree tree(kMemTypeTree);
    tree.SetTypeName(tree.Root(), "Record");
    tree.SetFieldName(tree.Root(), "Base");
    const struct
    {
        const char* type;
        const char* name;
        int32_t size;
        uint32_t flags;
    } fields[] = {{"int", "m_Count", 4, 0}, {"SInt16", "m_Small", 2, kAlignBytesFlag}};
    for (const auto& field : fields)
    {
        const TypeTreeIterator child = tree.AddChild(tree.Root());
        tree.SetTypeName(child, field.type);
        tree.SetFieldName(child, field.name);
        tree.GetNode(child).m_ByteSize = field.size;
        tree.GetNode(child).m_MetaFlag = field.flags;
    }
    return tree;
}

std::vector<uint8_t> RecordBytes(uint8_t seed)
{
    return {seed, uint8_t(seed + 1), uint8_t(seed + 2), uint8_t(seed + 3), uint8_t(seed + 4), 0x7F, 0, 0};
}

// Objects added out of local-ID order; views, or copies whose sources are overwritten once added.
dynamic_array<uint8_t> WriteRecords(const SerializedFileWriteSettings& settings, bool views,
                                    const std::vector<std::vector<uint8_t>>& records)
{
    SerializedFileWriter writer(settings);
    const TypeTree tree = RecordTree();
    writer.AddType(7, &tree);
    std::vector<uint8_t> source;
    for (size_t i = 0; i < records.size(); ++i)
    {
        const int64_t localID = int64_t(records.size() - i) * 3;
        if (views)
            writer.AddObjectView(localID, 7, 7, records[i]);
        else
        {
            source = records[i];
            writer.AddObject(localID, 7, 7, source.data(), source.size());
            source.assign(source.size(), 0xEE);
        }
    }
    writer.AddExternal("other.assets");
    dynamic_array<uint8_t> file(kMemSerialization);
    EXPECT_TRUE(writer.Write(file));
    return file;
}
} // namespace

// Bytes handed over as views lay out the file exactly as copies of them do, in every
// layout the writer has (data before or after the metadata, padding left out, either byte order),
// and a copy does not depend on its source once added.
TEST(SerializedFileWriterTest, ViewsAndCopiesOfObjectBytesWriteTheSameFile)
{
    std::vector<std::vector<uint8_t>> records;
    for (uint8_t i = 0; i < 40; ++i)
        records.push_back(RecordBytes(uint8_t(i * 5)));
    for (const uint32_t version : {3u, 5u, 8u, 9u, 14u, 15u})
        for (const bool bigEndian : {false, true})
        {
            SCOPED_TRACE("version " + std::to_string(version) + (bigEndian ? " big-endian" : ""));
            SerializedFileWriteSettings settings;
            settings.version = version;
            settings.bigEndian = bigEndian;
            const dynamic_array<uint8_t> copied = WriteRecords(settings, false, records);
            const dynamic_array<uint8_t> viewed = WriteRecords(settings, true, records);
            ASSERT_GT(copied.size(), kSerializedFileHeaderSize + records.size() * 6);
            EXPECT_TRUE(std::equal(copied.begin(), copied.end(), viewed.begin(), viewed.end()));
            // The source's overwrite must not reach the file.
            EXPECT_EQ(std::find(copied.begin(), copied.end(), uint8_t(0xEE)), copied.end());
        }
}

// A file that cannot be laid out is refused whole: nothing of it is left in the output.
TEST(SerializedFileWriterTest, AFileThatCannotBeLaidOutLeavesNoBytes)
{
    const TypeTree tree = RecordTree();
    const std::vector<uint8_t> shortRecord = {1, 2, 3};
    const struct
    {
        const char* what;
        uint32_t version;
        bool bigEndian;
        bool withTree;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"big-endian, type without a tree", 15, true, false, RecordBytes(1)},
        {"bytes shorter than the tree, swapped", 15, true, true, shortRecord},
        {"bytes shorter than the tree, padding left out", 3, false, true, shortRecord},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        SerializedFileWriteSettings settings;
        settings.version = c.version;
        settings.bigEndian = c.bigEndian;
        SerializedFileWriter writer(settings);
        writer.AddType(7, c.withTree ? &tree : nullptr);
        const std::vector<uint8_t> first = RecordBytes(9); // a view: kept alive past the write
        writer.AddObjectView(1, 7, 7, first);
        writer.AddObjectView(2, 7, 7, c.bytes);
        dynamic_array<uint8_t> file(kMemSerialization);
        file.push_back(0xAB); // what a caller held before
        EXPECT_FALSE(writer.Write(file));
        EXPECT_TRUE(file.empty());
    }
}
