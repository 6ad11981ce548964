#pragma once

#include <array>

// The fixed texts of the kit's example components: display names, tooltip pieces in the labels'
// colour markup, and warnings. Data of the examples, not of the kit.
namespace WidgetKit
{
// Item qualities 0 to 11, worst first.
inline constexpr std::array<const char*, 12> kQualityNames = {
    "Broken",   "Cursed",  "Damaged",  "Worn",      "Sturdy", "Polished",
    "Improved", "Crafted", "Superior", "Enchanted", "Epic",   "Legendary"};
// Body slots 0 (none) to 8.
inline constexpr std::array<const char*, 9> kSlotNames = {
    "None", "Weapon", "Shield", "Body", "Shoulders", "Bracers", "Boots", "Trinket", "Necklace"};
// Stat identifiers 0 to 8 and their descriptions.
inline constexpr std::array<const char*, 9> kStatNames = {
    "Strength", "Constitution", "Agility", "Intelligence", "Damage", "Critical", "Armour", "Health", "Mana"};
inline constexpr std::array<const char*, 9> kStatDescriptions = {"Raises the damage of melee attacks.",
                                                                 "Raises the health pool.",
                                                                 "Raises the chance to dodge.",
                                                                 "Raises the damage of spells.",
                                                                 "Damage dealt by every hit.",
                                                                 "Chance of a hit dealing double damage.",
                                                                 "Lowers the damage taken.",
                                                                 "Hit points.",
                                                                 "Points spent on spells."};
// Between a quality and a name, a level and a slot, an amount and a stat.
inline constexpr const char* kItemSeparator = " ";
// The item tooltip: colour opening, name, level caption, stat lines and description.
inline constexpr const char* kTooltipOpen = "[";
inline constexpr const char* kTooltipAfterColor = "]";
inline constexpr const char* kTooltipAfterName = "[-]\n";
inline constexpr const char* kTooltipLevel = "Level ";
inline constexpr const char* kTooltipNegative = "\n[FF0000]";
inline constexpr const char* kTooltipPositive = "\n[00FF00]+";
inline constexpr const char* kTooltipPercent = "%";
inline constexpr const char* kTooltipStatClose = "[-]";
inline constexpr const char* kTooltipDescription = "\n\n[FFFF96]";
// Warnings of equipping.
inline constexpr const char* kNoTemplateWarning = "Can't equip an item without a template: ";
inline constexpr const char* kNoSlotWarningStart = "Item \"";
inline constexpr const char* kNoSlotWarningEnd = "\" has no body slot to go in";
inline constexpr const char* kUnknownItemWarning = "No item template with the id ";
// The colour names a popup list offers the colour example, in its order of colours.
inline constexpr std::array<const char*, 7> kColourNames = {"White",  "Red",  "Green",  "Blue",
                                                            "Yellow", "Cyan", "Magenta"};
// The idle clip's name (breaks are the clips whose names begin with it) and the warning of an
// object without an animation, after its hierarchy path.
inline constexpr const char* kIdleClipName = "idle";
inline constexpr const char* kNoAnimationWarning = " has no animation to play idle breaks on";
// A storage's stored item count beyond what it holds, followed by the count.
inline constexpr const char* kStorageTooLargeError =
    "UIItemStorage holds at most 4096 items; the scene asks for ";
// Where a texture download goes when the scene sets no address.
inline constexpr const char* kDownloadTextureUrl = "http://127.0.0.1/orvel-logo.png";
// The chat example's sample lines: a colour opening by even or odd line, the sentence, the line's
// number and the closing of the colour.
inline constexpr int kChatDummyLineCount = 30;
inline constexpr const char* kChatEvenLineColour = "[FFFFFF]";
inline constexpr const char* kChatOddLineColour = "[AAAAAA]";
inline constexpr const char* kChatDummySentence = "This is an example paragraph for the text list, number ";
inline constexpr const char* kChatDummyLineEnd = "[-]";
// The envelope's refusals: a target that is the object itself, or that holds it.
inline constexpr const char* kEnvelopSelfError = "EnvelopContent can't envelop its own object";
inline constexpr const char* kEnvelopInsideError = "EnvelopContent can't envelop a target it lies inside";
} // namespace WidgetKit
