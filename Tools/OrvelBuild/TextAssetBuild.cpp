// [[textAssets]]: text assets read from files beside the manifest.
#include "Runtime/Mono/TextAsset.h"
#include "Tools/OrvelBuild/Manifest.h"
#include "Tools/OrvelBuild/ManifestKeys.h"
#include "Tools/OrvelBuild/ObjectBuilder.h"

#include <cstdint>
#include <filesystem>
#include <string>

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
    if (path.is_relative())
        path = fs::path(manifestPath).parent_path() / path;
    return ReadSourceText(path.string(), *Find(entry, "source"), key + ".source", kMaxTextAssetBytes);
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
