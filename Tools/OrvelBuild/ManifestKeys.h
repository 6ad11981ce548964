#pragma once

#include <toml++/toml.h>

#include <span>
#include <string>
#include <string_view>

// The keys each kind of manifest table may hold: one list per table, checked
// before anything of the table is read. The tables of engine settings
// ([player], [time], ...) and a stored component's fields hold the stored
// fields of their class instead, which the field encoder checks against the
// class's type tree. The same lists, with each key's type, default and
// meaning, make the manifest reference (docs/MANIFEST.md).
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
    kAtlas,
    kAtlasSprite,
    kBitmapFont,
    kBitmapFontSymbol,
    kFont,
    kFontCharacter,
    kAvatar,
    kAudioClip,
    kTextAsset,
    kScriptableObject,
    kCharacter,
    kRect,
    kAnimationClip,
    kAnimationClipCurve,
    kAnimationClipFloatCurve,
    kAnimationClipKey,
    kAnimationClipEvent,
    kAnimatorController,
    kControllerParameter,
    kControllerLayer,
    kControllerMask,
    kControllerState,
    kControllerBlendTree,
    kControllerBlendChild,
    kControllerTransition,
    kControllerNode,
    kControllerNodeTransition,
    kControllerCondition,
    kLightProbes,
    kRealtimeGI,
    kRealtimeGISettings,
    kConnect,
    kNetworkPrefab,
};

struct ManifestKey
{
    std::string_view name;
    std::string_view type;     // "string", "integer", "[x, y, z]", "table", ...
    std::string_view fallback; // the default, "" when the key must be given, "-" when absent means none
    std::string_view meaning;
    // The values a choice key takes, from the reader's own table; null for other keys.
    std::string (*choices)() = nullptr;
};

// One kind of table as the manifest writes it ("[bundle]", "[[scenes]]", "scenes[].objects[]").
struct ManifestSection
{
    ManifestTable table;
    std::string_view heading;
    std::string_view meaning;
    std::span<const ManifestKey> keys;
    std::string_view example;
};

// Every kind of table, in the order the reference lists them.
std::span<const ManifestSection> ManifestSections();
const ManifestSection& SectionOf(ManifestTable table);

// Settings tables filled from the stored fields of one engine class.
struct ManifestClassSection
{
    std::string_view heading; // "[player]", "scenes[].renderSettings"
    std::string_view className;
    std::string_view meaning;
    std::string_view example;
};
// The builder writes the engine components these sections name, and no others, so that every component
// a manifest may give is in the reference.
std::span<const ManifestClassSection> ManifestClassSections();
// A section of an engine component, headed by its type as a component table names it ("Camera").
bool IsComponentSection(const ManifestClassSection& section);

// Throws "key.name: unknown key" for the first key of table its list lacks,
// naming the nearest known key when one is close.
void CheckKeys(const toml::table& table, ManifestTable kind, const std::string& key);

// The known name closest to name (a typo or a case slip away), "" when none is close.
std::string NearestKey(std::string_view name, std::span<const std::string_view> known);
// " (did you mean \"x\"?)" for a close key, "" otherwise.
std::string DidYouMean(const std::string& nearest);
