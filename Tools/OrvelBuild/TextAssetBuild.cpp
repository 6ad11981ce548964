// [[textAssets]]: text assets read from files beside the manifest.
#include "Platform/ResolvedPath.h"
#include "Runtime/Misc/TextAsset.h"
#include "Tools/OrvelBuild/Manifest.h"
#include "Tools/OrvelBuild/ManifestKeys.h"
#include "Tools/OrvelBuild/ObjectBuilder.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace
{
constexpr uint64_t kMaxTextAssetBytes = 64ull << 20;

std::string Indexed(const std::string& key, size_t index)
{
    return key + "[" + std::to_string(index) + "]";
}

// The whole file; throws at the source key for anything but a regular file under the cap.
std::string ReadTextAssetSource(const toml::table& entry, const std::string& key,
                                const std::string& manifestPath)
{
    // TextOf refuses a missing source first, so the node below exists.
    fs::path path = TextOf(entry, "source", key, nullptr);
    const toml::node& at = *Find(entry, "source");
    if (path.is_relative())
        path = fs::path(manifestPath).parent_path() / path;
    const std::string where = key + ".source";
    // Opened without blocking, so a FIFO is refused instead of waiting for a writer.
    const int descriptor = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0)
        FailAt(at, where, "cannot open " + ResolvedPath(path.string()) + ": " + std::strerror(errno));
    struct stat status = {};
    std::string problem;
    std::string bytes;
    if (fstat(descriptor, &status) != 0)
        problem = std::strerror(errno);
    else if (!S_ISREG(status.st_mode))
        problem = "not a regular file";
    else if (uint64_t(status.st_size) > kMaxTextAssetBytes)
        problem = "larger than the 64 MiB a text asset may be";
    else
    {
        bytes.resize(size_t(status.st_size));
        size_t done = 0;
        while (done < bytes.size())
        {
            const ssize_t got = read(descriptor, bytes.data() + done, bytes.size() - done);
            if (got < 0 && errno == EINTR)
                continue;
            if (got < 0)
            {
                problem = std::strerror(errno);
                break;
            }
            if (got == 0)
                break;
            done += size_t(got);
        }
        bytes.resize(done); // a file that shrank while read is taken as it was read
    }
    close(descriptor);
    if (!problem.empty())
        FailAt(at, where, ResolvedPath(path.string()) + ": " + problem);
    return bytes;
}
} // namespace

void ObjectBuilder::BuildTextAssets(int32_t file)
{
    const toml::array& entries = ArrayOf(m_Manifest, "textAssets", "");
    for (size_t i = 0; i < entries.size(); ++i)
    {
        const std::string key = Indexed("textAssets", i);
        const toml::table& entry = TableOf(entries[i], key);
        CheckKeys(entry, ManifestTable::kTextAsset, key);
        const std::string name = TextOf(entry, "name", key, nullptr);
        ClaimAssetName(entry, name, key);
        const std::string bytes = ReadTextAssetSource(entry, key, m_ManifestPath);
        auto* asset = static_cast<TextAsset*>(
            Make(file, m_Files[file].nextLocalID++, TextAsset::kClassID, nullptr, key, true));
        asset->SetName(name.c_str());
        asset->AssignText(bytes);
        m_Assets[name] = asset->GetInstanceID();
        m_Names.AddObjectAsset(name, asset->GetInstanceID(), "TextAsset");
    }
}
