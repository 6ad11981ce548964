// orvel-data dump: the objects of a serialized file, field by field through their stored type trees.
#include "Runtime/Core/Logging/ConsolePrint.h"
#include "Runtime/Serialize/SerializedAssetFile.h"
#include "Tools/OrvelData/OpenSerializedFile.h"
#include "Tools/OrvelData/OrvelDataCommand.h"
#include "Tools/OrvelData/StoredFieldPrinter.h"
#include "Tools/OrvelData/ToolErrors.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace
{
const char kUsage[] = "Usage: orvel-data dump <serialized-file> [--path-id N] [--json]\n"
                      "\n"
                      "Prints every object (or only the object with path ID N) field by field\n"
                      "through its stored type tree, as text or, with --json, as one JSON array.\n";

// The path is borrowed from argv and not copied. A separate flag records that an ID was given,
// because every int64_t value, 0 and negatives included, can be asked for and none is free to mean
// "no filter".
struct DumpArguments
{
    const char* path = nullptr;
    bool json = false;
    bool onePathID = false;
    int64_t pathID = 0;
};

// 0: parsed; 1: --help; 2: bad usage.
int ParseArguments(int argc, char** argv, DumpArguments& arguments)
{
    // Arguments are taken left to right and the first decisive one wins: "--json --help" shows the
    // help, while "--bogus --help" is already bad usage at its first word.
    for (int i = 0; i < argc; ++i)
    {
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0)
            return 1;
        if (std::strcmp(argv[i], "--json") == 0)
            arguments.json = true;
        else if (std::strcmp(argv[i], "--path-id") == 0 && i + 1 < argc)
        {
            char* end = nullptr;
            // strtoll reports overflow through errno but never clears it, so an old error would
            // otherwise reject a good number.
            errno = 0;
            // The increment consumes the value here, so "-5" is read as a number and never reaches
            // the test for a leading dash. If --path-id is repeated, the last one counts.
            arguments.pathID = std::strtoll(argv[++i], &end, 10);
            // The three tests catch a number out of range, text without digits such as "abc", and
            // trailing characters such as "12x".
            if (errno != 0 || end == argv[i] || *end != '\0')
            {
                PrintError("orvel-data dump: '%s' is not a path ID\n", argv[i]);
                return 2;
            }
            arguments.onePathID = true;
        }
        else if (argv[i][0] != '-' && arguments.path == nullptr)
            arguments.path = argv[i];
        else
            return 2;
    }
    return arguments.path != nullptr ? 0 : 2;
}

// Appends the object to output; text is printed as it goes, JSON only once every object printed.
bool DumpObject(const SerializedAssetFile& file, int64_t localID, const ObjectTableEntry& entry, bool json,
                bool first, const char* path, std::string& output)
{
    // The bytes are read before anything is appended, so an unreadable object leaves output as it
    // was.
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    if (!file.ReadObjectBytes(localID, bytes))
    {
        PrintError("orvel-data dump: '%s': object %lld cannot be read (at offset %u)\n", path,
                   static_cast<long long>(localID), entry.start);
        return false;
    }
    const TypeTree* tree = file.GetStoredTypeTree(localID);
    // Printable needs a real string, so an object without a stored tree gets an empty type name.
    const std::string typeName = Printable(tree != nullptr ? tree->Root().TypeName() : "");
    if (json)
    {
        // Only numbers go through this buffer, at most 62 characters of them, so 256 bytes are
        // enough. The type name is appended separately because it has to be escaped for JSON.
        char head[256];
        std::snprintf(head, sizeof(head),
                      "%s{\"pathID\":%lld,\"classID\":%d,\"typeID\":%d,\"offset\":%u,\"size\":%u,",
                      first ? "" : ",\n", static_cast<long long>(localID), entry.classID, entry.typeID,
                      entry.start, entry.byteSize);
        output += head;
        output += "\"type\":";
        AppendJsonString(output, typeName.c_str(), typeName.size());
        output += ",\"fields\":";
    }
    else
    {
        char head[256];
        std::snprintf(head, sizeof(head), "%sObject %lld: class %d, type %d %s, %u bytes at offset %u\n",
                      first ? "" : "\n", static_cast<long long>(localID), entry.classID, entry.typeID,
                      typeName.c_str(), entry.byteSize, entry.start);
        output += head;
    }
    StoredFieldError error;
    bool printed = PrintStoredFields(tree != nullptr ? tree->Root() : TypeTreeIterator(), bytes.data(),
                                     bytes.size(), file.IsByteSwapped(), json, "  ", output, error);
    if (json)
        output += "}";
    else
    {
        // Text goes out even if a field failed, so whatever was decoded before the failure is
        // still shown ahead of the error. Clearing the string keeps the next object from printing
        // this one again.
        ConsolePrintf("%s", output.c_str());
        output.clear();
    }
    // The field error counts from the object's first byte, so the object's start is added: start
    // 4096 and error offset 20 are reported as 4116.
    if (!printed)
        PrintError("orvel-data dump: '%s': object %lld: %s%s%s (at offset %llu)\n", path,
                   static_cast<long long>(localID), error.reason, error.field.empty() ? "" : " in ",
                   error.field.c_str(), static_cast<unsigned long long>(entry.start + error.offset));
    return printed;
}

int RunDump(int argc, char** argv)
{
    DumpArguments arguments;
    int parsed = ParseArguments(argc, argv, arguments);
    if (parsed != 0)
        return PrintUsage(kUsage, parsed == 1);
    SerializedAssetFile* file = OpenSerializedFile("dump", arguments.path);
    if (file == nullptr)
        return 1;
    // From here on the file is open, and every way out has to go through CloseSerializedFile.
    if (!file->HasTypeTrees())
    {
        PrintError("orvel-data dump: '%s' stores no type trees, so its fields cannot be named\n",
                   arguments.path);
        CloseSerializedFile(file);
        return 1;
    }
    // Checked up front because the loop below would simply skip every object and the command would
    // exit with 0.
    if (arguments.onePathID && !file->HasObject(arguments.pathID))
    {
        PrintError("orvel-data dump: '%s' has no object with path ID %lld\n", arguments.path,
                   static_cast<long long>(arguments.pathID));
        CloseSerializedFile(file);
        return 1;
    }
    bool ok = true;
    bool first = true;
    // The JSON array is collected whole in this string, while text mode hands it back empty after
    // each object. A file without objects gives "[]".
    std::string output = arguments.json ? "[" : "";
    for (const auto& [localID, entry] : file->GetObjectTable())
    {
        if (arguments.onePathID && localID != arguments.pathID)
            continue;
        // The first failing object ends the dump, so ok holds the result of the last object tried.
        ok = DumpObject(*file, localID, entry, arguments.json, first, arguments.path, output);
        first = false;
        if (!ok)
            break;
    }
    // After a failure the collected JSON is dropped, so a reader gets either a complete array or
    // nothing on the output.
    if (arguments.json && ok)
        ConsolePrintf("%s]\n", output.c_str());
    CloseSerializedFile(file);
    return ok ? 0 : 1;
}
} // namespace

const OrvelDataCommand kDumpCommand = {"dump", "print a serialized file's objects field by field", &RunDump};
