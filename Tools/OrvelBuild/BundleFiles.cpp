#include "Tools/OrvelBuild/BundleFiles.h"

#include "Runtime/Core/Strings/String.h"
#include "Runtime/Files/Archive/ArchiveStorageCreator.h"
#include "Runtime/Files/Archive/ArchiveStorageFormat.h"
#include "Runtime/Files/Compression/Compressor.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Tools/OrvelBuild/ObjectBuilder.h"
#include "Tools/OrvelBuild/TypeHashes.h"
#include "Tools/SerializedFileWriter/SerializedFileWriter.h"

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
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

bool WriteWhole(const fs::path& path, const dynamic_array<uint8_t>& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    out.close();
    return bool(out);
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
    for (const auto& [source, name] : builder.AssemblyFiles())
    {
        BundleFile assembly;
        assembly.path = "Data/Managed/" + name;
        if (!ReadWhole(source, assembly.bytes))
        {
            error = "cannot read " + source.string();
            return false;
        }
        files.push_back(std::move(assembly));
    }
    if (!builder.StreamFile().empty())
    {
        BundleFile stream;
        stream.path = "Data/" + builder.StreamFileName();
        stream.bytes = builder.StreamFile();
        files.push_back(std::move(stream));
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
    fs::create_directories(bundle / "Data" / "Managed", code);
    if (!code && !builder.AssetBundles().empty())
        fs::create_directories(bundle / "Data" / "Bundles", code);
    if (code)
    {
        error = "cannot create '" + bundle.string() + "': " + code.message();
        return false;
    }
    for (const BundleFile& file : files)
        if (!WriteWhole(bundle / file.path, file.bytes))
        {
            error = "cannot write '" + (bundle / file.path).string() + "'";
            return false;
        }
    if (builder.StreamFile().empty())
        fs::remove(bundle / "Data" / builder.StreamFileName(), code);
    // A copy of the other form from an earlier build would only be shadowed (or read instead).
    if (builder.PacksArchive())
        for (const BuiltFile& file : builder.Files())
            fs::remove(bundle / "Data" / file.name, code);
    else
        fs::remove(bundle / kArchivePath, code);
    return true;
}
