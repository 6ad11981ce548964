// orvel-data archive: list, extract and pack "OrvelFS" archives.
#include "Runtime/Core/Logging/LogString.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Files/Archive/ArchiveDiskFile.h"
#include "Runtime/Files/Archive/ArchiveStorageCreator.h"
#include "Runtime/Files/Archive/ArchiveStorageReader.h"
#include "Runtime/Files/ArchiveNodePath.h"
#include "Runtime/Files/Compression/Compressor.h"
#include "Tools/OrvelData/OrvelDataCommand.h"
#include "Tools/OrvelData/ToolErrors.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace
{
// Files are copied in pieces of 1 MiB, so memory use does not grow with the size of a node or an
// input file.
constexpr uint64_t kCopyPiece = 1 << 20;

const char kUsage[] =
    "Usage:\n"
    "  orvel-data archive list <archive>\n"
    "  orvel-data archive extract <archive> <output-folder> [node-path...]\n"
    "  orvel-data archive pack <archive> <file-or-folder>... [options]\n"
    "\n"
    "pack options:\n"
    "  --compression none|lz4|lz4hc|lzma      block coding (default lz4)\n"
    "  --block-size <bytes>                   uncompressed bytes per block (default 131072)\n"
    "  --blocks-info-at-end                   put the blocks info after the data\n"
    "  --blocks-info-compression none|lz4|lz4hc|lzma\n"
    "\n"
    "Folders are packed recursively, each file under its path inside the folder.\n";

// Releases the reader on every way out of a command, failed opens included. A copy would release
// the same reader twice, so it is handed on by reference.
struct ReaderRef
{
    ArchiveStorageReader* reader = nullptr;
    ~ReaderRef()
    {
        if (reader != nullptr)
            reader->ReleaseWithLabel(kMemFile);
    }
};

// Opens the archive and makes sure its directory is known before a command uses it. On failure the
// message has been printed; ref may then hold a reader, which its destructor releases.
bool OpenArchive(const char* path, ReaderRef& ref)
{
    if (!ArchiveDiskFile::Exists(path))
    {
        PrintError("orvel-data archive: '%s' does not exist\n", path);
        return false;
    }
    ref.reader = OrvelNew<ArchiveStorageReader>(kMemFile);
    int32_t result = ref.reader->Open(path);
    // A positive result and a negative one are both failures and differ only in the message.
    if (result != ArchiveStorageReader::kOpenOk)
    {
        PrintError("orvel-data archive: '%s' is not a readable archive (%s)\n", path,
                   result > 0 ? "it ends too early, or is not an archive" : "not an archive, or damaged");
        return false;
    }
    // Legacy web archives name their nodes at the start of their data.
    std::vector<uint8_t> piece(0x10000);
    // Reads from the start purely for the effect on the reader, throwing the bytes away, until the
    // directory is ready. An archive whose directory is known after Open skips the loop.
    for (uint64_t at = 0; !ref.reader->IsDirectoryReady() && at < ref.reader->GetTotalUncompressedSize();)
    {
        uint64_t count = 0;
        // A read that succeeds with no bytes would leave the position where it is and loop for
        // ever, so it ends the search as a failed one does.
        if (!ref.reader->Read(at, piece.size(), piece.data(), count) || count == 0)
            break;
        at += count;
    }
    if (!ref.reader->IsDirectoryReady())
    {
        PrintError("orvel-data archive: '%s' has no readable directory\n", path);
        return false;
    }
    return true;
}

const char* CompressionName(uint32_t compression)
{
    // The position is the compression id stored in a block, so the order is fixed: lzma is 1 and
    // lz4 is 2, unlike the order in the usage text.
    static const char* const names[] = {"none", "lzma", "lz4", "lz4hc"};
    return compression < 4 ? names[compression] : "unknown";
}

// Searches the names of CompressionName, so what List prints is also what pack accepts. The output
// is left untouched when nothing matches.
bool ParseCompression(const char* text, uint32_t& compression)
{
    for (uint32_t id = 0; id < 4; ++id)
        if (strcmp(text, CompressionName(id)) == 0)
        {
            compression = id;
            return true;
        }
    PrintError("orvel-data archive: unknown compression '%s'\n", text);
    return false;
}

// Prints the header, a summary of the blocks and one line per node. Sizes come from the block
// table and the directory.
int List(int argc, char** argv)
{
    if (argc != 1)
        return PrintUsage(kUsage, false);
    ReaderRef ref;
    if (!OpenArchive(argv[0], ref))
        return 1;
    const ArchiveStorageReader& reader = *ref.reader;
    const ArchiveStorageHeader& header = reader.GetHeader();
    const dynamic_array<StorageBlock>& blocks = reader.GetBlocksInfo().blocks;
    // Four known compressions and a fifth slot for all others; the std::min below sends any id
    // from 4 up to that slot, which prints as "other".
    uint64_t counts[5] = {};
    uint64_t compressed = 0;
    for (const StorageBlock& block : blocks)
    {
        counts[std::min<uint32_t>(block.GetCompression(), 4)]++;
        compressed += block.compressedSize;
    }
    ConsolePrintf("Archive %s\n", argv[0]);
    ConsolePrintf("  signature %s, version %u, player %s, engine %s, flags 0x%X\n", header.signature.c_str(),
                  header.version, header.playerVersion.c_str(), header.engineVersion.c_str(), header.flags);
    ConsolePrintf("  %zu blocks (", blocks.size());
    for (uint32_t id = 0; id < 5; ++id)
        if (counts[id] != 0)
            ConsolePrintf(" %s: %llu", id < 4 ? CompressionName(id) : "other",
                          (unsigned long long)counts[id]);
    ConsolePrintf(" ), %llu bytes of data in %llu bytes\n",
                  (unsigned long long)reader.GetTotalUncompressedSize(), (unsigned long long)compressed);
    const dynamic_array<ArchiveNode>& nodes = reader.GetDirectory();
    ConsolePrintf("  %zu nodes:\n%14s %14s %6s  %s\n", nodes.size(), "offset", "size", "flags", "path");
    for (const ArchiveNode& node : nodes)
        ConsolePrintf("%14llu %14llu %6X  %s\n", (unsigned long long)node.offset,
                      (unsigned long long)node.size, node.flags, node.path.c_str());
    return 0;
}

// Writes the node beside its target and renames it into place once whole, so
// a node that fails to decode leaves neither a half-written file nor a
// damaged copy of one that was there.
bool ExtractNode(ArchiveStorageReader& reader, const ArchiveNode& node, const fs::path& folder)
{
    // The node's path comes from the archive and is checked before it is joined to the folder. A
    // refused node returns false, so Extract counts it as a failure but goes on with the rest.
    std::string name(node.path.c_str());
    if (!IsSafeNodePath(name))
    {
        PrintError("orvel-data archive: skipping node '%s': its path leaves the output folder\n",
                   name.c_str());
        return false;
    }
    fs::path target = folder / name;
    std::error_code error;
    // create_directories returns false both on an error and when the folder already exists;
    // looking at the error code makes the second a success.
    if ((node.flags & kNodeDirectory) != 0)
        return fs::create_directories(target, error) || !error;
    // The error is not looked at here: if the folder is missing, opening the file fails and
    // reports it.
    fs::create_directories(target.parent_path(), error);
    fs::path partial = target;
    partial += ".partial";
    ArchiveDiskFile file;
    if (!file.Open(partial.c_str(), ArchiveDiskFile::kWrite))
    {
        PrintError("orvel-data archive: unable to write '%s'\n", target.c_str());
        return false;
    }
    std::vector<uint8_t> piece(kCopyPiece);
    bool ok = true;
    // A node of size 0 never enters the loop and comes out as an empty file.
    for (uint64_t done = 0; ok && done < node.size;)
    {
        uint64_t count = 0;
        // The last piece is cut to what remains, so a node of 2.5 MiB is read as 1, 1 and 0.5 MiB.
        // Any count other than the one asked for is then a failure, not the end of the node.
        uint64_t want = std::min<uint64_t>(piece.size(), node.size - done);
        if (!reader.Read(node.offset + done, want, piece.data(), count) || count != want)
        {
            PrintError("orvel-data archive: unable to read node '%s' from the archive\n", name.c_str());
            ok = false;
        }
        else if (!file.Write(piece.data(), count))
        {
            PrintError("orvel-data archive: unable to write '%s'\n", target.c_str());
            ok = false;
        }
        done += count;
    }
    // Close stands first so that it runs even after a failed copy, and the file is closed before
    // it is renamed or removed. A failure reported by Close also keeps the partial file from
    // replacing the target.
    ok = file.Close() && ok;
    error.clear();
    if (ok)
        fs::rename(partial, target, error);
    if (!ok || error)
    {
        // A failed read or write has printed its own message, so this one is for a failed close or
        // rename.
        if (ok)
            PrintError("orvel-data archive: unable to write '%s'\n", target.c_str());
        // Reuses error only to keep remove from throwing; the result is false either way.
        fs::remove(partial, error);
        return false;
    }
    return true;
}

// Takes the archive, the output folder and any node paths. One bad node does not stop the others,
// but any failure makes the exit code 1.
int Extract(int argc, char** argv)
{
    if (argc < 2)
        return PrintUsage(kUsage, false);
    ReaderRef ref;
    if (!OpenArchive(argv[0], ref))
        return 1;
    // Empty when no paths were given, which means every node. Names are compared whole, so naming
    // a folder does not bring the files under it.
    std::vector<std::string> wanted(argv + 2, argv + argc);
    int failures = 0;
    size_t extracted = 0;
    for (const ArchiveNode& node : ref.reader->GetDirectory())
    {
        if (!wanted.empty() && std::find(wanted.begin(), wanted.end(), node.path.c_str()) == wanted.end())
            continue;
        if (ExtractNode(*ref.reader, node, argv[1]))
            ++extracted;
        else
            ++failures;
    }
    // A second pass finds the names that matched nothing, which the loop above cannot notice. A
    // node that was found but failed to extract is not counted again here.
    for (const std::string& name : wanted)
    {
        bool found = false;
        for (const ArchiveNode& node : ref.reader->GetDirectory())
            found = found || name == node.path.c_str();
        if (!found)
        {
            PrintError("orvel-data archive: no node '%s' in the archive\n", name.c_str());
            ++failures;
        }
    }
    ConsolePrintf("Extracted %zu nodes to %s\n", extracted, argv[1]);
    return failures == 0 ? 0 : 1;
}

// A file to pack and the path its node gets in the archive.
struct PackInput
{
    fs::path file;
    std::string nodePath;
};

// Appends the files that one argument stands for. A file goes in under its bare name; a folder's
// files go in under their paths relative to it, so packing "data" stores "data/a/b.bin" as
// "a/b.bin".
bool CollectInputs(const char* argument, std::vector<PackInput>& inputs)
{
    fs::path root(argument);
    std::error_code error;
    if (fs::is_regular_file(root, error))
    {
        inputs.push_back({root, root.filename().string()});
        return true;
    }
    if (!fs::is_directory(root, error))
    {
        PrintError("orvel-data archive: '%s' is neither a file nor a folder\n", argument);
        return false;
    }
    std::vector<PackInput> found;
    // Only regular files are taken, so an empty folder leaves no trace in the archive. Errors
    // while walking arrive in the error code and end the loop, and the check after it tells them
    // from a normal end. generic_string writes the separators as forward slashes on any platform.
    for (fs::recursive_directory_iterator it(root, error), end; !error && it != end; it.increment(error))
        if (it->is_regular_file())
            found.push_back({it->path(), fs::relative(it->path(), root).generic_string()});
    if (error)
    {
        PrintError("orvel-data archive: unable to list '%s'\n", argument);
        return false;
    }
    // The order of a directory walk is unspecified; sorting by node path gives the same folder the
    // same order each time. Only this folder's files are sorted, and the arguments keep the order
    // of the command line.
    std::sort(found.begin(), found.end(),
              [](const PackInput& a, const PackInput& b) { return a.nodePath < b.nodePath; });
    inputs.insert(inputs.end(), found.begin(), found.end());
    return true;
}

// Streams one file into the creator's data and then records a node for the range it took up. The
// offset is shared by all files and counts uncompressed bytes.
bool AddFile(ArchiveStorageCreator& creator, const PackInput& input, uint64_t& offset)
{
    ArchiveDiskFile file;
    if (!file.Open(input.file.c_str(), ArchiveDiskFile::kRead))
    {
        PrintError("orvel-data archive: unable to read '%s'\n", input.file.c_str());
        return false;
    }
    std::vector<uint8_t> piece(kCopyPiece);
    uint64_t start = offset;
    uint64_t count = 0;
    while (file.Read(piece.size(), piece.data(), count) && count != 0)
    {
        if (!creator.AddData(piece.data(), count))
            return false;
        offset += count;
    }
    String path(input.nodePath.c_str());
    // The size is the number of bytes added here: files of 100 and 50 bytes become nodes at 0 with
    // size 100 and at 100 with size 50. An empty file gets size 0 and the offset where the next
    // one starts.
    return creator.AddNode(path.c_str(), GetArchiveLegacyNodeFlags(path), start, offset - start);
}

// Options and names may be mixed freely; the first name is the archive and the others are inputs.
// Returns 2 for a bad option or value and 1 when collecting or writing fails.
int Pack(int argc, char** argv)
{
    uint32_t compression = kCompressionLz4;
    uint32_t blocksInfoCompression = kCompressionNone;
    uint64_t blockSize = 0x20000;
    bool atEnd = false;
    std::vector<const char*> positional;
    for (int i = 0; i < argc; ++i)
    {
        // An option that needs a value but comes last fails this test, falls through to the '-'
        // branch and is reported as unknown.
        bool hasValue = i + 1 < argc;
        if (strcmp(argv[i], "--compression") == 0 && hasValue)
        {
            if (!ParseCompression(argv[++i], compression))
                return 2;
        }
        else if (strcmp(argv[i], "--blocks-info-compression") == 0 && hasValue)
        {
            if (!ParseCompression(argv[++i], blocksInfoCompression))
                return 2;
        }
        else if (strcmp(argv[i], "--block-size") == 0 && hasValue)
        {
            char* end = nullptr;
            blockSize = strtoull(argv[++i], &end, 10);
            // Refuses trailing characters such as "128k", and zero, which is also what an empty
            // value parses to. A number too large for strtoull comes back as its maximum and fails
            // the upper limit, which also makes the later cast to 32 bits lossless.
            if (*end != '\0' || blockSize == 0 || blockSize > ArchiveStorageReader::kMaxDecodedBlockSize)
            {
                PrintError("orvel-data archive: block size must be 1 to %u bytes\n",
                           ArchiveStorageReader::kMaxDecodedBlockSize);
                return 2;
            }
        }
        else if (strcmp(argv[i], "--blocks-info-at-end") == 0)
            atEnd = true;
        else if (argv[i][0] == '-')
        {
            PrintError("orvel-data archive: unknown option '%s'\n\n%s", argv[i], kUsage);
            return 2;
        }
        else
            positional.push_back(argv[i]);
    }
    // An archive name and at least one input.
    if (positional.size() < 2)
        return PrintUsage(kUsage, false);
    std::vector<PackInput> inputs;
    // All inputs are collected before the archive is created, so a missing one leaves no archive
    // begun, and a new archive written into a packed folder does not find itself in the list.
    for (size_t i = 1; i < positional.size(); ++i)
        if (!CollectInputs(positional[i], inputs))
            return 1;
    ArchiveStorageCreator creator;
    creator.UseToolCompressors(true);
    creator.SetBlocksInfoCompression(blocksInfoCompression);
    // Create takes whether the blocks info goes in front of the data, hence the negation.
    // BeginBlock has to follow it and precede the first AddData.
    if (!creator.Create(positional[0], !atEnd) ||
        !creator.BeginBlock(false, compression, 9, static_cast<uint32_t>(blockSize)))
        return 1;
    uint64_t offset = 0;
    for (const PackInput& input : inputs)
        if (!AddFile(creator, input, offset))
            return 1;
    uint32_t crc = 0;
    // Must come after the last file. It also fills in the checksum printed below, and the block
    // count is read once it has finished.
    if (!creator.Finalize(crc))
        return 1;
    ConsolePrintf("Packed %zu files (%llu bytes) into %s in %zu %s blocks, CRC-32 %08X\n", inputs.size(),
                  (unsigned long long)offset, positional[0], creator.GetBlocksInfo().blocks.size(),
                  CompressionName(compression), crc);
    return 0;
}

bool IsHelp(const char* argument)
{
    return strcmp(argument, "--help") == 0 || strcmp(argument, "-h") == 0;
}

// Here argv[0] is the action; each action gets the arguments after it, so its own argv[0] is the
// archive or, for pack, possibly an option.
int RunArchive(int argc, char** argv)
{
    if (argc < 1)
        return PrintUsage(kUsage, false);
    // "--help" after any action answers as it does on its own.
    for (int i = 0; i < argc; ++i)
        if (IsHelp(argv[i]))
            return PrintUsage(kUsage, true);
    if (strcmp(argv[0], "list") == 0)
        return List(argc - 1, argv + 1);
    if (strcmp(argv[0], "extract") == 0)
        return Extract(argc - 1, argv + 1);
    if (strcmp(argv[0], "pack") == 0)
        return Pack(argc - 1, argv + 1);
    PrintError("orvel-data archive: unknown action '%s'\n\n%s", argv[0], kUsage);
    // 2 stands for a command line that was not understood, 1 for an action that ran and failed.
    return 2;
}
} // namespace

// Everything above has internal linkage, so this entry is the way in to RunArchive from outside.
const OrvelDataCommand kArchiveCommand = {"archive", "list, extract and pack archives", RunArchive};
