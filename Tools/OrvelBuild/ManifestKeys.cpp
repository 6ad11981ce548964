#include "Tools/OrvelBuild/ManifestKeys.h"

#include "Tools/OrvelBuild/Manifest.h"

#include <algorithm>
#include <span>
#include <vector>

namespace
{
std::span<const std::string_view> KeysOf(ManifestTable kind)
{
    static constexpr std::string_view kRootKeys[] = {
        "bundle",     "player",   "build",  "quality",  "tags",      "time",    "input",
        "assemblies", "scripts",  "scenes", "assets",   "resources", "shaders", "materials",
        "bundles",    "textures", "meshes", "graphics", "sprites"};
    static constexpr std::string_view kBundleKeys[] = {"identifier",
                                                       "version",
                                                       "build",
                                                       "archive",
                                                       "statusBarHidden",
                                                       "statusBarStyle",
                                                       "launchStoryboard",
                                                       "loadingActivityIndicatorStyle",
                                                       "orientations"};
    static constexpr std::string_view kAssemblyKeys[] = {"name", "path"};
    static constexpr std::string_view kScriptKeys[] = {
        "class", "namespace", "assembly", "executionOrder", "engineClass", "runOnLoad", "fields"};
    static constexpr std::string_view kRunOnLoadKeys[] = {"method", "phase"};
    static constexpr std::string_view kSceneKeys[] = {"path", "renderSettings", "objects"};
    static constexpr std::string_view kGameObjectKeys[] = {
        "name", "tag", "layer", "active", "position", "rotation", "scale", "components", "children"};
    static constexpr std::string_view kComponentKeys[] = {"type", "script", "enabled", "fields"};
    static constexpr std::string_view kCameraComponentKeys[] = {"type", "enabled", "fields"};
    static constexpr std::string_view kAssetKeys[] = {"name", "prefab"};
    static constexpr std::string_view kResourceKeys[] = {"path", "asset", "dependencies"};
    static constexpr std::string_view kShaderKeys[] = {"source"};
    static constexpr std::string_view kMaterialKeys[] = {"name",     "shader",   "floats", "colors",
                                                         "textures", "keywords", "queue"};
    static constexpr std::string_view kAssetBundleKeys[] = {"file",         "name",   "compression",
                                                            "dependencies", "assets", "typeTrees"};
    static constexpr std::string_view kAssetBundleAssetKeys[] = {"container", "prefab"};
    static constexpr std::string_view kTextureKeys[] = {"name",   "source",  "faces",    "layout",
                                                        "format", "mipmaps", "readable", "filter",
                                                        "wrap",   "aniso",   "sRGB",     "data"};
    static constexpr std::string_view kMeshKeys[] = {"name",      "source",   "mesh",       "channels",
                                                     "indices16", "readable", "compression"};
    static constexpr std::string_view kSpriteKeys[] = {"name",  "texture",       "rect",
                                                       "pivot", "pixelsToUnits", "packed"};
    static constexpr std::string_view kGraphicsKeys[] = {"deferred", "deferredReflections", "legacyDeferred",
                                                         "alwaysIncluded", "screenSpaceShadows"};
    switch (kind)
    {
    case ManifestTable::kRoot:
        return kRootKeys;
    case ManifestTable::kBundle:
        return kBundleKeys;
    case ManifestTable::kAssembly:
        return kAssemblyKeys;
    case ManifestTable::kScript:
        return kScriptKeys;
    case ManifestTable::kRunOnLoad:
        return kRunOnLoadKeys;
    case ManifestTable::kScene:
        return kSceneKeys;
    case ManifestTable::kGameObject:
        return kGameObjectKeys;
    case ManifestTable::kComponent:
        return kComponentKeys;
    case ManifestTable::kCameraComponent:
        return kCameraComponentKeys;
    case ManifestTable::kAsset:
        return kAssetKeys;
    case ManifestTable::kResource:
        return kResourceKeys;
    case ManifestTable::kShader:
        return kShaderKeys;
    case ManifestTable::kMaterial:
        return kMaterialKeys;
    case ManifestTable::kAssetBundle:
        return kAssetBundleKeys;
    case ManifestTable::kAssetBundleAsset:
        return kAssetBundleAssetKeys;
    case ManifestTable::kTexture:
        return kTextureKeys;
    case ManifestTable::kMesh:
        return kMeshKeys;
    case ManifestTable::kGraphics:
        return kGraphicsKeys;
    case ManifestTable::kSprite:
        return kSpriteKeys;
    }
    return {};
}

char Lower(char c)
{
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

// Edits (insert, delete, replace, swap of neighbours) from a to b, ignoring case.
size_t Distance(std::string_view a, std::string_view b)
{
    std::vector<size_t> before(b.size() + 1), previous(b.size() + 1), current(b.size() + 1);
    for (size_t j = 0; j <= b.size(); ++j)
        previous[j] = j;
    for (size_t i = 1; i <= a.size(); ++i)
    {
        current[0] = i;
        for (size_t j = 1; j <= b.size(); ++j)
        {
            const bool same = Lower(a[i - 1]) == Lower(b[j - 1]);
            current[j] = std::min({previous[j] + 1, current[j - 1] + 1, previous[j - 1] + (same ? 0 : 1)});
            if (i > 1 && j > 1 && Lower(a[i - 1]) == Lower(b[j - 2]) && Lower(a[i - 2]) == Lower(b[j - 1]))
                current[j] = std::min(current[j], before[j - 2] + 1);
        }
        before.swap(previous);
        previous.swap(current);
    }
    return previous[b.size()];
}
} // namespace

std::string NearestKey(std::string_view name, std::span<const std::string_view> known)
{
    // Close means at most a third of the longer name changed (at least one edit allowed).
    std::string_view best;
    size_t bestDistance = 0;
    for (std::string_view candidate : known)
    {
        const size_t distance = Distance(name, candidate);
        const size_t allowed = std::max<size_t>(1, std::max(name.size(), candidate.size()) / 3);
        if (distance <= allowed && (best.empty() || distance < bestDistance))
        {
            best = candidate;
            bestDistance = distance;
        }
    }
    return std::string(best);
}

std::string DidYouMean(const std::string& nearest)
{
    return nearest.empty() ? std::string() : " (did you mean \"" + nearest + "\"?)";
}

void CheckKeys(const toml::table& table, ManifestTable kind, const std::string& key)
{
    const std::span<const std::string_view> known = KeysOf(kind);
    for (const auto& [name, value] : table)
        if (std::find(known.begin(), known.end(), name.str()) == known.end())
            FailAt(value, Joined(key, name.str()), "unknown key" + DidYouMean(NearestKey(name.str(), known)));
}
