// orvel-data inspect: the header, type trees, object table and external references of a serialized file.
#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/Core/Logging/ConsolePrint.h"
#include "Runtime/Serialize/SerializedAssetFile.h"
#include "Tools/OrvelData/OpenSerializedFile.h"
#include "Tools/OrvelData/OrvelDataCommand.h"
#include "Tools/OrvelData/ToolErrors.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace
{
const char kUsage[] = "Usage: orvel-data inspect <serialized-file>\n"
                      "\n"
                      "Prints the header, the stored types with their type trees, the object table,\n"
                      "the script types and the external references; for a \"globalgamemanagers\"\n"
                      "file also which global managers it holds.\n";

// Walks the nodes in stored order and shows nesting by indentation alone: 4 spaces plus 2 for each
// level, so a root at level 0 starts at column 4 and a node at level 3 at column 10.
void PrintTree(const TypeTree& tree)
{
    for (uint32_t i = 0; i < tree.GetNodes().size(); ++i)
    {
        // The iterator is built for the node's index because the type and field names are read
        // through it; the numbers come straight from the node.
        TypeTreeIterator it(&tree, i);
        const TypeTreeNode& node = it.GetNode();
        std::string line(4 + 2 * node.m_Level, ' ');
        line += Printable(it.TypeName());
        line += ' ';
        line += Printable(it.Name());
        ConsolePrintf("%s  size %d, version %d, flags 0x%x%s\n", line.c_str(), node.m_ByteSize,
                      node.m_Version, node.m_MetaFlag, node.m_IsArray ? ", array" : "");
    }
}

// The 64-bit values are cast to match %llu, since the type behind a fixed-width integer differs
// between platforms.
void PrintHeader(const SerializedAssetFile& file, const char* path)
{
    const SerializedFileLayout& layout = file.GetLayout();
    ConsolePrintf("Serialized file %s\n", path);
    ConsolePrintf("  version %u, %s, %llu bytes\n", layout.version,
                  file.IsByteSwapped() ? "big-endian" : "little-endian",
                  static_cast<unsigned long long>(layout.fileSize));
    ConsolePrintf("  metadata %llu bytes at offset %llu, object data at offset %llu\n",
                  static_cast<unsigned long long>(layout.metadataSize),
                  static_cast<unsigned long long>(layout.metadataStart),
                  static_cast<unsigned long long>(layout.dataOffset));
    // The engine version and the build target are printed only from the file version that
    // introduced each, so an older file shows no line for them rather than a value it never
    // stored.
    if (layout.version >= kVersionEngineVersionString)
        ConsolePrintf("  engine version \"%s\"\n", Printable(file.GetEngineVersion()).c_str());
    if (layout.version >= kVersionBuildTarget)
        ConsolePrintf("  build target %d\n", file.GetBuildTarget());
    ConsolePrintf("  type trees %s\n", file.HasTypeTrees() ? "present" : "absent");
}

// Lists each type on one line, followed by its tree if there is one. A file without type trees
// still gets its IDs and hashes.
void PrintTypes(const SerializedAssetFile& file)
{
    ConsolePrintf("\nTypes (%zu):\n", file.GetTypes().size());
    for (const auto& [typeID, type] : file.GetTypes())
    {
        char hash[33];
        FormatWords(type.typeHash, hash);
        // The leading space belongs to the name, so a type without a tree leaves no gap before the
        // hash.
        std::string name = type.tree != nullptr ? " " + Printable(type.tree->Root().TypeName()) : "";
        ConsolePrintf("  type %d%s  hash %s", typeID, name.c_str(), hash);
        // Only types with a negative ID show a script ID. The line is still open at this point,
        // and the newline follows once the optional part is out.
        if (typeID < 0)
        {
            char script[33];
            FormatWords(type.scriptID, script);
            ConsolePrintf("  script %s", script);
        }
        ConsolePrintf("\n");
        if (type.tree != nullptr)
            PrintTree(*type.tree);
    }
}

void PrintObjects(const SerializedAssetFile& file)
{
    // The heading uses the same column widths as the rows below it (20, 7, 7, 10, 10, 7); change
    // both together or the table no longer lines up.
    const auto& objects = file.GetObjectTable();
    ConsolePrintf("\nObjects (%zu):\n  %20s %7s %7s %10s %10s %7s\n", objects.size(), "path ID", "class",
                  "type", "offset", "size", "script");
    for (const auto& [localID, entry] : objects)
        ConsolePrintf("  %20lld %7d %7d %10u %10u %7d\n", static_cast<long long>(localID), entry.classID,
                      entry.typeID, entry.start, entry.byteSize, entry.scriptTypeIndex);

    const auto& scripts = file.GetScriptTypes();
    ConsolePrintf("\nScript types (%zu):\n", scripts.size());
    for (size_t i = 0; i < scripts.size(); ++i)
        ConsolePrintf("  %zu: file %d, path ID %lld\n", i, scripts[i].fileID,
                      static_cast<long long>(scripts[i].localID));
}

void PrintExternals(const SerializedAssetFile& file)
{
    ConsolePrintf("\nExternal references (%zu):\n", file.GetExternalReferenceCount());
    for (size_t i = 0; i < file.GetExternalReferenceCount(); ++i)
    {
        const ExternalFileEntry& external = file.GetExternalReference(i);
        char guid[33];
        FormatWords(external.guid, guid);
        // References are numbered from 1, so the entry at index 0 prints as "file 1" and three
        // entries print as 1 to 3.
        ConsolePrintf("  file %zu: \"%s\"  type %d, guid %s\n", i + 1,
                      Printable(external.pathName.c_str()).c_str(), external.type, guid);
    }
}

// In "globalgamemanagers" the manager of slot n is the object with local ID n + 1.
void PrintGlobalManagers(const SerializedAssetFile& file, const char* path)
{
    // Only the last path component decides, so "Data/globalgamemanagers" qualifies and
    // "globalgamemanagers.bak" does not. A bare file name has no slash and is compared whole.
    const char* slash = std::strrchr(path, '/');
    if (std::strcmp(slash != nullptr ? slash + 1 : path, "globalgamemanagers") != 0)
        return;
    // The slot lines are collected first because the heading above them needs the count of held
    // managers, known only after the loop.
    std::string lines;
    int held = 0;
    for (int32_t slot = 0; slot < ManagerTable::kGlobalSlotCount; ++slot)
    {
        char line[128];
        // Slot 4, for example, is looked up as local ID 5. The class ID is asked for only once the
        // object is known to exist.
        if (file.HasObject(slot + 1))
        {
            std::snprintf(line, sizeof(line), "  slot %2d %-32s local ID %d, class %d\n", slot,
                          ManagerTable::GetSlotClassName(slot), slot + 1, file.GetClassID(slot + 1));
            ++held;
        }
        else
            std::snprintf(line, sizeof(line), "  slot %2d %-32s absent\n", slot,
                          ManagerTable::GetSlotClassName(slot));
        lines += line;
    }
    ConsolePrintf("\nGlobal managers (%d of %d slots):\n%s", held, ManagerTable::kGlobalSlotCount,
                  lines.c_str());
}

// The argument count is tested before argv[0] is read, so a call without arguments ends in the
// usage text. A path that begins with a dash is taken for an unknown option.
int RunInspect(int argc, char** argv)
{
    if (argc == 1 && (std::strcmp(argv[0], "--help") == 0 || std::strcmp(argv[0], "-h") == 0))
        return PrintUsage(kUsage, true);
    if (argc != 1 || argv[0][0] == '-')
        return PrintUsage(kUsage, false);
    SerializedAssetFile* file = OpenSerializedFile("inspect", argv[0]);
    if (file == nullptr)
        return 1;
    // The sections print directly and none of them reports failure, so one close at the end is
    // enough. An early return added between them would have to close the file too.
    PrintHeader(*file, argv[0]);
    PrintTypes(*file);
    PrintObjects(*file);
    PrintExternals(*file);
    PrintGlobalManagers(*file, argv[0]);
    CloseSerializedFile(file);
    return 0;
}
} // namespace

// RunInspect has internal linkage; this record is how code outside the file reaches it.
const OrvelDataCommand kInspectCommand = {"inspect", "print a serialized file's header, types and tables",
                                          &RunInspect};
