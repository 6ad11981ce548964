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
// The main screen's texts. Text-table keys first: the item pop-up's caption, its two messages, the bonus
// pop-up's captions and voice lines, the notice pop-up's three texts, the variant rows' caption, the
// variant screen's and the item lock list's titles, and the information pop-up's default and nine pairs.
inline constexpr const char* kItemPopupCaptionKey = "popup.confirm";
inline constexpr const char* kNotEnoughCoinsKey = "popup.short";
inline constexpr const char* kPurchaseDoneKey = "popup.unlocked";
inline constexpr std::array<const char*, 2> kBonusPopupCaptionKeys = {"bonus.ready", "bonus.wait"};
inline constexpr std::array<const char*, 2> kBonusLineKeys = {"line-bonus1", "line-bonus2"};
inline constexpr std::array<const char*, 3> kNoticeKeys = {"bonus.got", "menu.coins", "popup.cancel"};
inline constexpr const char* kVariantCaptionKey = "variant.caption";
inline constexpr const char* kVariantScreenTitleKey = "menu.shop";
// The settings screen's title (also the item lock list's) and its two slider captions.
inline constexpr const char* kSettingsTitleKey = "settings.title";
inline constexpr const char* kSettingsSoundEffectKey = "settings.se";
inline constexpr const char* kSettingsMusicKey = "settings.bgm";
inline constexpr const char* kItemLockListTitleKey = kSettingsTitleKey;
inline constexpr const char* kDefaultInfoKey = "info.default";
// The offer client's two placements, and the prefix of the advertisement hook's log lines.
inline constexpr const char* kFreeCoinsPlacement = "free_coins";
inline constexpr const char* kDailyOfferPlacement = "daily_offer";
inline constexpr const char* kOfferLogPrefix = "offers: ";
inline constexpr std::array<const char*, 9> kInfoPictureIds = {"pic.0", "pic.1", "pic.2", "pic.3", "pic.4",
                                                               "pic.5", "pic.6", "pic.7", "pic.8"};
inline constexpr std::array<const char*, 9> kInfoTextKeys = {"info.0", "info.1", "info.2", "info.3", "info.4",
                                                             "info.5", "info.6", "info.7", "info.8"};
// The clock: its period texts (the second from 12:00) and the separator before the two-digit minute.
inline constexpr const char* kClockMorning = "AM";
inline constexpr const char* kClockAfternoon = "PM";
inline constexpr const char* kClockSeparator = ":";
// Methods the main screen names by text: the repeating clock, and the message a shown variant gets.
inline constexpr const char* kClockMethod = "UpdateClock";
inline constexpr const char* kVariantShownMessage = "OnVariantShown";
// Log texts.
inline constexpr const char* kEmptyItemKeyMessage = "The item on show has no unlock key; nothing is bought.";
inline constexpr const char* kUnknownItemKeyFormat =
    "The item key \"%s\" names no unlock slot; nothing is charged.";
inline constexpr const char* kBadPriceFormat =
    "The item record \"%s\" has the price \"%s\", which is not a whole "
    "number of coins; its pop-up stays closed.";
inline constexpr const char* kUnchargedPurchaseMessage =
    "A purchase could not take its coins (the main screen has no coin label); nothing is unlocked.";
inline constexpr const char* kSameVariantMessage = "That variant is already on show.";
inline constexpr const char* kNoVoiceMessage =
    "A purchase found no voice player or no voice; it goes on without one.";
inline constexpr const char* kNoCharacterMessage =
    "A purchase found no character; it goes on without stopping its motions.";
} // namespace TouchGame
