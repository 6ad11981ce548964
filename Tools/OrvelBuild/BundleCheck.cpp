/*
 * Checks a bundle folder in two passes that add to one count of differences. The first takes the
 * files the build made, reads each one's counterpart from the folder and stops at the first
 * problem it finds for that file: unreadable, reached through a link, different bytes, or an asset
 * bundle that does not decode. Unequal bytes are traced to an object and field where the builder's
 * data allows it. The second pass walks the folder and reports files whose paths the first did not
 * record. A result of 0 means neither pass found anything.
 */
#include "Tools/OrvelBuild/BundleCheck.h"

#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Files/Archive/ArchiveStorageReader.h"
#include "Tools/OrvelBuild/FieldEncoder.h"
#include "Tools/OrvelBuild/ObjectBuilder.h"

#include <cstdio>
#include <fcntl.h>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace
{
// Reads a regular file whole; false for anything else (missing, a folder, a FIFO) or a read error.
bool ReadFound(const fs::path& path, dynamic_array<uint8_t>& bytes)
{
    // O_NONBLOCK lets the open of a FIFO return at once instead of waiting for a writer; the
    // S_ISREG test below then turns it down.
    const int descriptor = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0)
        return false;
    struct stat status = {};
    bool read = fstat(descriptor, &status) == 0 && S_ISREG(status.st_mode);
    if (read)
    {
        bytes.resize_uninitialized(size_t(status.st_size));
        size_t done = 0;
        while (read && done < bytes.size())
        {
            const ssize_t got = ::read(descriptor, bytes.data() + done, bytes.size() - done);
            // A return of 0 means the file became shorter after fstat, so it counts as a failure
            // like -1 does. An empty file skips the loop and succeeds with no bytes.
            read = got > 0;
            done += read ? size_t(got) : 0;
        }
    }
    close(descriptor);
    return read;
}

// Answers 0 when fewer than four bytes remain at the position, so a short file is not read past
// its end.
uint32_t BigEndianWord(const dynamic_array<uint8_t>& bytes, size_t at)
{
    return at + 4 <= bytes.size() ? uint32_t(bytes[at]) << 24 | uint32_t(bytes[at + 1]) << 16 |
                                        uint32_t(bytes[at + 2]) << 8 | uint32_t(bytes[at + 3])
                                  : 0;
}

// The object and field of a serialized file that holds byte offset: the objects lie in the
// data area (its start in the header) in local-ID order, each from an 8-aligned position.
std::string PlaceInFile(const BuiltFile& file, const ObjectBuilder& builder,
                        const dynamic_array<uint8_t>& expected, uint64_t offset)
{
    constexpr size_t kDataOffsetAt = 12;
    uint64_t position = BigEndianWord(expected, kDataOffsetAt);
    for (const BuiltObject& object : file.objects)
    {
        // With data starting at 4096 and objects of 13 and 20 bytes, the first covers 4096 to 4108
        // and the second starts at 4112, since 4109 rounds up. Offset 4120 is then byte 8 of the
        // second object, while 4110 is padding and reaches the fallback after the loop.
        position = (position + 7) & ~uint64_t(7);
        const std::span<const uint8_t> stored = file.BytesOf(object);
        if (offset >= position && offset < position + stored.size())
        {
            // The field is looked up in the bytes the build made, not in those found on disk.
            dynamic_array<uint8_t> bytes(kMemTempAlloc);
            bytes.assign(stored.begin(), stored.end());
            const std::string field =
                FieldAtOffset(builder.TreeOf(object.classID, object.scriptID), bytes, offset - position);
            return "object " + std::to_string(object.localID) + " (" + Object::ClassNameOfID(object.classID) +
                   ") differs at byte " + std::to_string(offset - position) +
                   (field.empty() ? std::string() : ", field " + field);
        }
        position += stored.size();
    }
    return "differs at byte " + std::to_string(offset) + " of the file";
}

// Expects contents already known to differ. When one is a prefix of the other, the difference in
// length is the answer: 108 bytes found against 100 expected, the first 100 equal, gives "8 bytes
// longer".
std::string Difference(const BundleFile& file, const ObjectBuilder& builder,
                       const dynamic_array<uint8_t>& found)
{
    const dynamic_array<uint8_t>& expected = file.bytes;
    size_t offset = 0;
    while (offset < found.size() && offset < expected.size() && found[offset] == expected[offset])
        ++offset;
    if (offset == expected.size())
        return std::to_string(found.size() - expected.size()) + " bytes longer than the manifest makes it";
    if (offset == found.size())
        return std::to_string(expected.size() - found.size()) + " bytes shorter than the manifest makes it";
    // Objects are located by the expected layout, so this needs equal sizes and a loose serialized
    // file; an archive has builtFile -1 and gets the plain offset.
    if (file.builtFile >= 0 && found.size() == expected.size())
        return PlaceInFile(builder.Files()[size_t(file.builtFile)], builder, expected, offset);
    return "differs at byte " + std::to_string(offset);
}
// An asset bundle read back through the engine's archive reader: every serialized-file node
// decodes whole. Empty when it does, else the problem.
std::string RereadAssetBundle(const fs::path& path)
{
    auto* reader = OrvelNew<ArchiveStorageReader>(kMemFile);
    std::string problem;
    if (reader->Open(path.c_str()) != ArchiveStorageReader::kOpenOk || !reader->IsDirectoryReady())
        problem = "does not open as an archive";
    bool serialized = false;
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    for (const ArchiveNode& node : reader->GetDirectory())
    {
        // Once a problem is set, the remaining nodes are skipped, so the first one is reported.
        if (!problem.empty() || (node.flags & kNodeSerializedFile) == 0)
            continue;
        serialized = true;
        bytes.resize_uninitialized(size_t(node.size));
        uint64_t count = 0;
        // A read that succeeds but delivers fewer bytes than the node's size is a problem too. An
        // empty node is not read, yet still counts as a serialized file.
        if (node.size != 0 &&
            (!reader->Read(node.offset, node.size, bytes.data(), count) || count != node.size))
            problem = "node " + std::string(node.path.c_str()) + " does not read back";
    }
    if (problem.empty() && !serialized)
        problem = "has no serialized file";
    reader->ReleaseWithLabel(kMemFile);
    return problem;
}
} // namespace

int CheckBundleFiles(const std::vector<BundleFile>& files, const ObjectBuilder& builder,
                     const fs::path& bundle)
{
    int differences = 0;
    std::set<std::string> made;
    dynamic_array<uint8_t> found(kMemSerialization);
    std::error_code resolving;
    // The bundle folder may itself be reached through a link. Resolving it first means that only
    // links below it make a file's resolved path differ.
    const fs::path resolvedBundle = fs::canonical(bundle, resolving);
    for (const BundleFile& file : files)
    {
        // Recorded before the checks, so a file that differs here is not reported again by the
        // folder walk.
        made.insert(file.path);
        std::string problem;
        if (!ReadFound(bundle / file.path, found))
            problem = "missing (or not a readable file)";
        else if (fs::canonical(bundle / file.path, resolving) != resolvedBundle / file.path)
            // The build writes files, never links; the player loads no script library a link takes elsewhere.
            problem = "reached through a symbolic link, not a file of the bundle's own";
        else if (found.size() != file.bytes.size() ||
                 !std::equal(found.begin(), found.end(), file.bytes.begin()))
            problem = Difference(file, builder, found);
        else if (file.path.rfind("Data/Bundles/", 0) == 0)
            problem = RereadAssetBundle(bundle / file.path);
        if (problem.empty())
            continue;
        std::fprintf(stdout, "%s: %s\n", file.path.c_str(), problem.c_str());
        ++differences;
    }
    std::error_code error;
    for (auto entry = fs::recursive_directory_iterator(bundle, error); !error && entry != fs::end(entry);
         entry.increment(error))
    {
        if (entry->is_directory(error))
            continue;
        // The relative path with forward slashes has the same form as BundleFile::path, such as
        // "Data/level0", which the lookup depends on.
        const std::string path = entry->path().lexically_relative(bundle).generic_string();
        if (made.count(path) != 0)
            continue;
        std::fprintf(stdout, "%s: not made by the manifest\n", path.c_str());
        ++differences;
    }
    // A listing that fails adds a difference, so a folder that could not be walked to its end does
    // not pass as equal.
    if (error)
    {
        std::fprintf(stdout, "%s: cannot be listed: %s\n", bundle.c_str(), error.message().c_str());
        ++differences;
    }
    return differences;
}
