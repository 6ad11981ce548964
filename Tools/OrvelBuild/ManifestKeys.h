#pragma once

#include <toml++/toml.h>

#include <span>
#include <string>
#include <string_view>

// The keys each kind of manifest table may hold: one list per table, checked
// before anything of the table is read. The tables of engine settings
// ([player], [time], ...) and a script component's fields hold the stored
// fields of their class instead, which the field encoder checks against the
// class's type tree.
enum class ManifestTable
{
    kRoot,
    kBundle,
    kAssembly,
    kScript,
    kRunOnLoad,
    kScene,
    kGameObject,
    kComponent,
    kCameraComponent,
    kAsset,
    kResource,
    kShader,
    kMaterial,
    kAssetBundle,
    kAssetBundleAsset,
    kTexture,
    kMesh,
    kGraphics,
    kSprite,
};

// Throws "key.name: unknown key" for the first key of table its list lacks,
// naming the nearest known key when one is close.
void CheckKeys(const toml::table& table, ManifestTable kind, const std::string& key);

// The known name closest to name (a typo or a case slip away), "" when none is close.
std::string NearestKey(std::string_view name, std::span<const std::string_view> known);
// " (did you mean \"x\"?)" for a close key, "" otherwise.
std::string DidYouMean(const std::string& nearest);
