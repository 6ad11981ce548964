#pragma once

#include "Runtime/AssetBundles/AssetBundle.h"
#include "Runtime/Files/Archive/ArchiveStorageCreator.h"
#include "Runtime/Files/Compression/Compressor.h"
#include "Runtime/Transfer/ObjectTransfer.h"
#include "Tools/SerializedFileWriter/SerializedFileWriter.h"

#include <string>
#include <vector>

// Asset bundles the loading benchmarks write with the project's writer: one
// serialized-file node "CAB-prefab" whose AssetBundle "prefab" (local ID 1)
// holds one asset, "assets/prefab.prefab" (found as "prefab"), made of the
// objects at local IDs 2 to count + 1 the writer already has.

// Adds that AssetBundle object to the writer.
inline void AddPrefabBundleObject(SerializedFileWriter& writer, int64_t count)
{
    // References are written with no file known: write the bundle's bytes by hand.
    AssetBundle bundle(kMemBaseObject, kCreationModeNormal);
    bundle.SetName("prefab");
    bundle.m_RuntimeCompatibility = 1;
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    auto append = [&](const void* data, size_t size) {
        bytes.insert(bytes.end(), static_cast<const uint8_t*>(data),
                     static_cast<const uint8_t*>(data) + size);
    };
    auto word = [&](int32_t value) { append(&value, 4); };
    auto text = [&](const std::string& value)
    {
        word(int32_t(value.size()));
        append(value.data(), value.size());
        while (bytes.size() % 4 != 0)
            bytes.push_back(0);
    };
    auto reference = [&](int64_t localID)
    {
        word(0);
        append(&localID, 8);
    };
    text("prefab");
    word(int32_t(count));
    for (int64_t id = 2; id < 2 + count; ++id)
        reference(id);
    word(1);
    text("assets/prefab.prefab");
    word(0), word(int32_t(count)), reference(2);
    word(0), word(0), reference(0);
    word(1);
    text("prefab");
    word(0);
    word(0);
    TypeTree tree;
    GenerateObjectTypeTree(bundle, tree, 0);
    writer.AddType(AssetBundle::kClassID, &tree);
    writer.AddObject(1, AssetBundle::kClassID, AssetBundle::kClassID, bytes.data(), bytes.size());
}

// Writes the bundle's archive at path, its one block coded with compression
// (kCompressionNone, kCompressionLz4, ...); crc gets the archive's CRC. False
// when it cannot be written.
inline bool WritePrefabBundleArchive(const std::string& path, const std::vector<uint8_t>& node,
                                     uint32_t compression, uint32_t& crc)
{
    ArchiveStorageCreator creator;
    creator.UseToolCompressors(true);
    return creator.Create(path.c_str(), true) && creator.BeginBlock(false, compression, 9, 0x20000) &&
           creator.AddData(node.data(), node.size()) &&
           creator.AddNode("CAB-prefab", kNodeSerializedFile, 0, node.size()) && creator.EndBlock() &&
           creator.Finalize(crc);
}
