#pragma once

#include "Runtime/Files/Archive/ArchiveStorageCreator.h"
#include "Runtime/Files/Archive/ArchiveStorageFormat.h"

#include <string>
#include <vector>

// One node of a test archive: a file with its contents, or a directory.
struct ArchiveFixtureNode
{
    std::string path;
    std::string contents;
    bool directory = false;
};

// Writes an "OrvelFS" archive holding the nodes, LZ4-coded in small blocks
// so that node reads cross block boundaries.
inline bool WriteFixtureArchive(const std::string& path, const std::vector<ArchiveFixtureNode>& nodes)
{
    ArchiveStorageCreator creator;
    if (!creator.Create(path.c_str(), true) || !creator.BeginBlock(false, 2, 5, 1024))
        return false;
    uint64_t offset = 0;
    for (const ArchiveFixtureNode& node : nodes)
    {
        if (!creator.AddData(node.contents.data(), node.contents.size()) ||
            !creator.AddNode(node.path.c_str(), node.directory ? kNodeDirectory : 0, offset,
                             node.contents.size()))
            return false;
        offset += node.contents.size();
    }
    uint32_t crc = 0;
    return creator.EndBlock() && creator.Finalize(crc);
}

// Text long enough to span several blocks, different for each seed.
inline std::string FixtureText(size_t size, int seed)
{
    std::string text;
    for (size_t i = 0; text.size() < size; ++i)
        text += std::to_string(seed) + ":" + std::to_string(i * 7919 % 1000) + " ";
    text.resize(size);
    return text;
}
