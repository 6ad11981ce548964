#pragma once

#include <array>

// The touch game's fixed texts: preference keys, object and resource names. A plain header the sample's
// checker includes too.
namespace TouchGame
{
inline constexpr const char* kAssemblyFileName = "TouchGame.dll";
// Classes register under the empty managed namespace, as a game's own scripts do.
inline constexpr const char* kManagedNamespace = "";

// The fifteen preference keys. The keys of items 1 to 8 are also the item records' keys, by which a
// purchase finds its unlock slot.
inline constexpr const char* kCoinsKey = "coins";
inline constexpr const char* kBonusTimeKey = "bonusTime";
inline constexpr const char* kVariantKey = "variant";
inline constexpr std::array<const char*, 9> kItemKeys = {"item0", "item1", "item2", "item3", "item4",
                                                         "item5", "item6", "item7", "item8"};
inline constexpr const char* kSoundEffectVolumeKey = "seVolume";
inline constexpr const char* kMusicVolumeKey = "bgmVolume";
inline constexpr const char* kGreetingKey = "greeting";
// The bonus time's text form: the invariant sortable one, which reads back under any locale.
inline constexpr const char* kBonusTimeFormat = "s";

// The text table's persistent object and its resource.
inline constexpr const char* kTextTableObjectName = "TextTable";
inline constexpr const char* kTextTableResource = "Texts/TextTable";
// The music's persistent object, which is also the music clip's resource path, and the start-up's
// reveal coroutine.
inline constexpr const char* kMusicName = "GameMusic";
inline constexpr const char* kRevealCoroutine = "RevealAfterClip";
// The music never plays louder than this, whatever the player's music volume.
inline constexpr float kMusicVolumeCap = 0.5f;

// The text-table keys of the nine items' names, by item type.
inline constexpr std::array<const char*, 9> kItemNameKeys = {"item.name.0", "item.name.1", "item.name.2",
                                                             "item.name.3", "item.name.4", "item.name.5",
                                                             "item.name.6", "item.name.7", "item.name.8"};
// The fixed-key labels' text-table keys: the settings screen's second and third labels, and each label's own.
inline constexpr const char* kFixedLabelAKey = "label.fixed.a";
inline constexpr const char* kFixedLabelBKey = "label.fixed.b";
inline constexpr const char* kSettingsSecondLabelKey = "settings.label.2";
inline constexpr const char* kFixedLabelPairAKey = "label.pair.a";
inline constexpr const char* kSettingsThirdLabelKey = "settings.label.3";
inline constexpr const char* kFixedLabelPairBKey = "label.pair.b";
// The sparkle's seven frames in the game's atlas.
inline constexpr std::array<const char*, 7> kSparkleFrames = {
    "sparkle_0", "sparkle_1", "sparkle_2", "sparkle_3", "sparkle_4", "sparkle_5", "sparkle_6"};
// The scene the scene loader loads.
inline constexpr const char* kMainSceneName = "Main";
} // namespace TouchGame
