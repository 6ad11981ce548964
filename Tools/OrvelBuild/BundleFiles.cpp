#include "Tools/OrvelBuild/BundleFiles.h"

#include "Platform/Calvex/LibraryDigests.h"
#include "Platform/ResolvedPath.h"
#include "Runtime/Core/Strings/String.h"
#include "Runtime/Files/Archive/ArchiveStorageCreator.h"
#include "Runtime/Files/Archive/ArchiveStorageFormat.h"
#include "Runtime/Files/Compression/Compressor.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Tools/OrvelBuild/ObjectBuilder.h"
#include "Tools/OrvelBuild/TypeHashes.h"
#include "Tools/SerializedFileWriter/SerializedFileWriter.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace
{
constexpr const char kArchivePath[] = "Data/data.orvel3d";

bool ReadWhole(const fs::path& path, dynamic_array<uint8_t>& bytes)
{
    std::ifstream in(path, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    bytes.assign(reinterpret_cast<const uint8_t*>(text.data()),
                 reinterpret_cast<const uint8_t*>(text.data()) + text.size());
    return bool(in) || in.eof();
}

// A serialized file of the data folder. Script components carry their script's fields: one type
// (negative ID) and one script reference per script, so a reader finds each component's own layout.
// Without type trees, each type carries the hash it is checked by (and a script type its key).
bool SerializeFile(ObjectBuilder& builder, size_t index, bool keepStoredBytes, dynamic_array<uint8_t>& bytes,
                   bool typeTrees = true)
{
    const BuiltFile& file = builder.Files()[index];
    SerializedFileWriteSettings settings;
    settings.typeTrees = typeTrees;
    SerializedFileWriter writer(settings);
    std::map<int32_t, int16_t> scriptTypes; // script instance ID -> script type index
    for (const BuiltObject& object : file.objects)
    {
        int32_t typeID = object.classID;
        int16_t scriptTypeIndex = -1;
        if (object.scriptID != 0)
        {
            auto [at, added] = scriptTypes.emplace(object.scriptID, int16_t(scriptTypes.size()));
            scriptTypeIndex = at->second;
            typeID = -1 - scriptTypeIndex;
            if (added)
            {
                const FileReference& script = file.scripts.at(object.scriptID);
                writer.AddScriptType(script.fileIndex, script.pathID);
            }
        }
        if (!writer.HasType(typeID))
        {
            const TypeTree& tree = builder.TreeOf(object.classID, object.scriptID);
            const Hash128 hash = typeTrees ? Hash128() : TypeTreeHash(tree);
            const Hash128 key = builder.ScriptKeyOf(object.scriptID);
            uint32_t hashWords[4], keyWords[4];
            std::memcpy(hashWords, hash.bytes, sizeof(hashWords));
            std::memcpy(keyWords, key.bytes, sizeof(keyWords));
            writer.AddType(typeID, &tree, typeTrees ? nullptr : hashWords,
                           object.scriptID != 0 ? keyWords : nullptr);
        }
        writer.AddObjectView(object.localID, typeID, int16_t(object.classID), file.BytesOf(object),
                             scriptTypeIndex);
    }
    for (int32_t external : file.externals)
        writer.AddExternal(builder.Files()[size_t(external)].name.c_str());
    const bool written = writer.Write(bytes);
    if (!keepStoredBytes)
        builder.ReleaseStoredBytes(index); // the file holds them now
    return written;
}

bool PackArchive(const std::vector<BundleFile>& loose, BundleFile& archive, std::string& error)
{
    // The archive writer writes to a path: a private temporary file, read back and removed.
    std::string scratch = (fs::temp_directory_path() / "orvel-build-archive-XXXXXX").string();
    const int descriptor = mkstemp(scratch.data());
    if (descriptor < 0)
    {
        error = "cannot make a temporary file for the archive";
        return false;
    }
    close(descriptor);
    ArchiveStorageCreator creator;
    creator.UseToolCompressors(true);
    bool packed =
        creator.Create(scratch.c_str(), true) && creator.BeginBlock(false, kCompressionLz4, 9, 0x20000);
    uint64_t offset = 0;
    for (size_t i = 0; packed && i < loose.size(); ++i)
    {
        const String node(loose[i].path.substr(5).c_str()); // inside "Data/"
        packed =
            creator.AddData(loose[i].bytes.data(), loose[i].bytes.size()) &&
            creator.AddNode(node.c_str(), GetArchiveLegacyNodeFlags(node), offset, loose[i].bytes.size());
        offset += loose[i].bytes.size();
    }
    uint32_t crc = 0;
    packed = packed && creator.Finalize(crc) && ReadWhole(scratch, archive.bytes);
    std::error_code removed;
    fs::remove(scratch, removed);
    if (!packed)
        error = "cannot pack the archive";
    return packed;
}

// An asset bundle: one "OrvelFS" archive whose only node is the bundle's serialized file.
bool PackAssetBundle(ObjectBuilder& builder, const BuiltAssetBundle& bundle, bool keepStoredBytes,
                     BundleFile& packed, std::string& error)
{
    dynamic_array<uint8_t> serialized(kMemSerialization);
    if (!SerializeFile(builder, size_t(bundle.file), keepStoredBytes, serialized, bundle.typeTrees))
    {
        error = "cannot lay out " + packed.path;
        return false;
    }
    std::string scratch = (fs::temp_directory_path() / "orvel-build-bundle-XXXXXX").string();
    const int descriptor = mkstemp(scratch.data());
    if (descriptor < 0)
    {
        error = "cannot make a temporary file for " + packed.path;
        return false;
    }
    close(descriptor);
    ArchiveStorageCreator creator;
    creator.UseToolCompressors(true);
    uint32_t crc = 0;
    const bool made = creator.Create(scratch.c_str(), true) &&
                      creator.BeginBlock(false, bundle.compression, 9, 0x20000) &&
                      creator.AddData(serialized.data(), serialized.size()) &&
                      creator.AddNode(builder.Files()[size_t(bundle.file)].name.c_str(), kNodeSerializedFile,
                                      0, serialized.size()) &&
                      creator.EndBlock() && creator.Finalize(crc) && ReadWhole(scratch, packed.bytes);
    std::error_code removed;
    fs::remove(scratch, removed);
    if (!made)
        error = "cannot pack " + packed.path;
    return made;
}

// Writes the bytes into a new file and flushes them to the disk; false with errno set.
bool WriteWhole(const fs::path& path, const dynamic_array<uint8_t>& bytes)
{
    const int descriptor = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (descriptor < 0)
        return false;
    size_t done = 0;
    while (done < bytes.size())
    {
        const ssize_t wrote = write(descriptor, bytes.data() + done, bytes.size() - done);
        if (wrote < 0 && errno == EINTR)
            continue;
        if (wrote <= 0)
        {
            const int failure = wrote < 0 ? errno : ENOSPC;
            close(descriptor);
            errno = failure;
            return false;
        }
        done += size_t(wrote);
    }
    // A file that is not on the disk yet could come back empty after a crash, behind the rename.
    const bool flushed = fsync(descriptor) == 0;
    const int failure = errno;
    if (close(descriptor) != 0 || !flushed)
    {
        errno = flushed ? errno : failure;
        return false;
    }
    return true;
}

std::string CannotWrite(const fs::path& path, int failure)
{
    return "cannot write '" + path.string() + "': " + std::strerror(failure);
}

// The bundle folder as a path with a file name: symbolic links resolved where it exists, so the
// folder they lead to is the one replaced.
fs::path TargetOf(const fs::path& bundle, std::error_code& code)
{
    fs::path target = fs::absolute(bundle, code).lexically_normal();
    if (!target.has_filename())
        target = target.parent_path();
    std::error_code absent; // a target not there yet is no error
    if (!code && fs::exists(fs::symlink_status(target, absent)))
        target = fs::canonical(target, code);
    return target;
}

// What a new build puts in place of an earlier one's files: the files it makes, the folders that
// hold them, and the files of the other form (loose or packed) and an old stream file it drops.
struct Replaced
{
    std::set<fs::path> files, folders, dropped;
};

Replaced ReplacedBy(const std::vector<BundleFile>& files, const ObjectBuilder& builder)
{
    Replaced replaced;
    for (const BundleFile& file : files)
    {
        replaced.files.insert(file.path);
        for (fs::path folder = fs::path(file.path).parent_path(); !folder.empty();
             folder = folder.parent_path())
            replaced.folders.insert(folder);
    }
    replaced.folders.insert("Data/Managed");
    if (builder.StreamFile().empty())
        replaced.dropped.insert("Data/" + builder.StreamFileName());
    if (builder.PacksArchive())
        for (const BuiltFile& file : builder.Files())
            replaced.dropped.insert("Data/" + file.name);
    else
        replaced.dropped.insert(kArchivePath);
    return replaced;
}

// One entry of the earlier bundle that the new one keeps: a folder made anew, a link copied, any
// other file linked (copied where the file system links none), so the earlier bundle stays whole.
bool Keep(const fs::directory_entry& entry, const fs::path& to, std::string& error)
{
    std::error_code code;
    const fs::file_status status = entry.symlink_status(code);
    if (fs::is_directory(status))
    {
        fs::create_directory(to, entry.path(), code);
    }
    else if (fs::is_symlink(status))
        fs::copy_symlink(entry.path(), to, code);
    else if (link(entry.path().c_str(), to.c_str()) != 0)
        fs::copy_file(entry.path(), to, code);
    if (code)
        error = "cannot keep '" + entry.path().string() + "' in the new bundle: " + code.message();
    return !code;
}

// Files of the earlier bundle that the build does not make stay in the new one. A file the build
// makes where the earlier bundle has a folder (or the reverse) is refused: replacing it would lose
// what the folder holds.
bool KeepEarlierFiles(const fs::path& earlier, const fs::path& next, const Replaced& replaced,
                      const fs::path& shown, std::string& error)
{
    std::error_code code;
    for (auto at = fs::recursive_directory_iterator(earlier, code);
         !code && at != fs::recursive_directory_iterator(); at.increment(code))
    {
        const fs::path relative = at->path().lexically_relative(earlier);
        const bool isFolder = fs::is_directory(at->symlink_status());
        const bool madeFile = replaced.files.count(relative) != 0;
        const bool madeFolder = replaced.folders.count(relative) != 0;
        if ((madeFile && isFolder) || (madeFolder && !isFolder))
        {
            error = CannotWrite(shown / relative, isFolder ? EISDIR : ENOTDIR);
            return false;
        }
        if (madeFile || madeFolder || replaced.dropped.count(relative) != 0)
        {
            if (!madeFolder)
                at.disable_recursion_pending();
            continue;
        }
        if (!Keep(*at, next / relative, error))
            return false;
    }
    if (code)
        error = "cannot read '" + shown.string() + "': " + code.message();
    return !code;
}

// Puts the finished folder in place of the target. An earlier bundle is exchanged with it in one
// step where the file system can, else moved aside first; the earlier one is then removed.
bool PutInPlace(const fs::path& next, const fs::path& target, bool replacing, std::string& error)
{
    if (!replacing)
    {
        if (rename(next.c_str(), target.c_str()) == 0)
            return true;
        error = "cannot move the new bundle to '" + target.string() + "': " + std::strerror(errno);
        return false;
    }
    if (renameat2(AT_FDCWD, next.c_str(), AT_FDCWD, target.c_str(), RENAME_EXCHANGE) != 0)
    {
        const fs::path aside = next.string() + "-earlier";
        if (rename(target.c_str(), aside.c_str()) != 0)
            return error = "cannot replace '" + target.string() + "': " + std::strerror(errno), false;
        if (rename(next.c_str(), target.c_str()) != 0)
        {
            error = "cannot replace '" + target.string() + "': " + std::strerror(errno);
            rename(aside.c_str(), target.c_str());
            return false;
        }
        std::error_code code;
        fs::remove_all(aside, code);
        return true;
    }
    std::error_code code;
    fs::remove_all(next, code); // the earlier bundle now
    return true;
}

// The folders of path that do not exist yet, outermost first.
std::vector<fs::path> MissingFolders(const fs::path& path)
{
    std::vector<fs::path> missing;
    std::error_code code;
    for (fs::path at = path; !at.empty() && !fs::exists(fs::symlink_status(at, code)); at = at.parent_path())
    {
        missing.insert(missing.begin(), at);
        if (at == at.parent_path())
            break;
    }
    return missing;
}

// The earlier bundle's mode, or for a new one what the user's umask makes of 0777 (a temporary
// folder starts private).
bool SetFolderMode(const fs::path& folder, fs::perms earlier, std::string& error)
{
    mode_t mode = static_cast<mode_t>(earlier);
    if (earlier == fs::perms::none)
    {
        const mode_t mask = umask(0);
        umask(mask);
        mode = 0777 & ~mask;
    }
    if (chmod(folder.c_str(), mode) == 0)
        return true;
    error = "cannot set the mode of '" + folder.string() + "': " + std::strerror(errno);
    return false;
}

// Writes every file into the new folder, then keeps the earlier bundle's other files beside them.
// Errors name the bundle as shown.
bool FillNewBundle(const std::vector<BundleFile>& files, const Replaced& replaced, const fs::path& next,
                   const fs::path& target, bool replacing, const fs::path& shown, std::string& error)
{
    std::error_code code;
    for (const fs::path& folder : replaced.folders)
        if (fs::create_directories(next / folder, code); code)
            return error = "cannot create '" + (shown / folder).string() + "': " + code.message(), false;
    for (const BundleFile& file : files)
        if (!WriteWhole(next / file.path, file.bytes))
            return error = CannotWrite(shown / file.path, errno), false;
    return !replacing || KeepEarlierFiles(target, next, replaced, shown, error);
}
} // namespace

bool MakeBundleFiles(ObjectBuilder& builder, std::vector<BundleFile>& files, std::string& error,
                     bool keepStoredBytes)
{
    std::vector<BundleFile> serialized;
    for (size_t i = 0; i < builder.Files().size(); ++i)
    {
        if (builder.IsAssetBundleFile(i))
            continue;
        BundleFile file;
        file.path = "Data/" + builder.Files()[i].name;
        file.builtFile = int32_t(i);
        if (!SerializeFile(builder, i, keepStoredBytes, file.bytes))
        {
            error = "cannot lay out " + file.path;
            return false;
        }
        serialized.push_back(std::move(file));
    }
    files.clear();
    if (builder.PacksArchive())
    {
        BundleFile archive;
        archive.path = kArchivePath;
        if (!PackArchive(serialized, archive, error))
            return false;
        files.push_back(std::move(archive));
    }
    else
        for (BundleFile& file : serialized)
            files.push_back(std::move(file));
    // Asset bundles stay loose files beside the data, packed or not.
    for (const BuiltAssetBundle& bundle : builder.AssetBundles())
    {
        BundleFile packed;
        packed.path = "Data/Bundles/" + bundle.fileName;
        if (!PackAssetBundle(builder, bundle, keepStoredBytes, packed, error))
            return false;
        files.push_back(std::move(packed));
    }
    calvex::LibraryDigests digests;
    for (const auto& [source, name] : builder.AssemblyFiles())
    {
        BundleFile assembly;
        assembly.path = "Data/Managed/" + name;
        if (!ReadWhole(source, assembly.bytes))
        {
            error = "cannot read " + ResolvedPath(source.string());
            return false;
        }
        digests[name] = calvex::Sha256Text(assembly.bytes.data(), assembly.bytes.size());
        files.push_back(std::move(assembly));
    }
    // The player checks each library against its digest before it maps it.
    if (!digests.empty())
    {
        BundleFile list;
        list.path = std::string("Data/Managed/") + calvex::kLibraryDigestsFileName;
        const std::string text = calvex::LibraryDigestsText(digests);
        list.bytes.assign(reinterpret_cast<const uint8_t*>(text.data()),
                          reinterpret_cast<const uint8_t*>(text.data()) + text.size());
        files.push_back(std::move(list));
    }
    if (!builder.StreamFile().empty())
    {
        BundleFile stream;
        stream.path = "Data/" + builder.StreamFileName();
        stream.bytes = builder.StreamFile();
        files.push_back(std::move(stream));
    }
    for (const GIDataFile& gi : builder.GIDataFiles())
    {
        BundleFile data;
        data.path = gi.path;
        data.bytes.assign(gi.bytes.data(), gi.bytes.data() + gi.bytes.size());
        files.push_back(std::move(data));
    }
    BundleFile info;
    info.path = "Info.txt";
    const std::string text = builder.InfoText();
    info.bytes.assign(reinterpret_cast<const uint8_t*>(text.data()),
                      reinterpret_cast<const uint8_t*>(text.data()) + text.size());
    files.push_back(std::move(info));
    return true;
}

bool WriteBundleFiles(const std::vector<BundleFile>& files, const ObjectBuilder& builder,
                      const fs::path& bundle, std::string& error)
{
    std::error_code code;
    const fs::path target = TargetOf(bundle, code);
    if (code)
        return error = "cannot write '" + bundle.string() + "': " + code.message(), false;
    const fs::file_status status = fs::status(target, code);
    const bool replacing = fs::exists(status);
    code.clear();
    if (replacing && !fs::is_directory(status))
        return error = "cannot write '" + bundle.string() + "': it is not a folder", false;
    const std::vector<fs::path> missing = MissingFolders(target.parent_path());
    if (fs::create_directories(target.parent_path(), code); code)
    {
        error = "cannot create '" + target.parent_path().string() + "': " + code.message();
        return false;
    }
    // The new bundle is made beside the target, on its file system, and moved into place whole.
    std::string next =
        (target.parent_path() / ("." + target.filename().string() + ".orvel-build-XXXXXX")).string();
    const bool made = mkdtemp(next.data()) != nullptr;
    if (!made)
        error = "cannot create a folder beside '" + target.string() + "': " + std::strerror(errno);
    const bool written =
        made && FillNewBundle(files, ReplacedBy(files, builder), next, target, replacing, bundle, error) &&
        SetFolderMode(next, replacing ? status.permissions() : fs::perms::none, error) &&
        PutInPlace(next, target, replacing, error);
    if (!written)
    {
        if (made)
            fs::remove_all(next, code);
        for (auto folder = missing.rbegin(); folder != missing.rend(); ++folder)
            fs::remove(*folder, code);
    }
    return written;
}
