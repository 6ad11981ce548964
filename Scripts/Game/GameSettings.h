#pragma once

#include "Platform/Calvex/DateTime.h"
#include "Scripts/EngineAPI/Core/Component.h"

#include <array>
#include <cstdint>

namespace TouchGame
{
class VariantSelector;

// The game's one record of settings, progress and shared state, process-wide and main-thread only.
// Load reads the persisted fields from the preferences (a new player starts with 0 coins and item 0
// unlocked) and Save writes them all back under the fifteen keys of GameTexts.h. Stored values the
// game cannot use are put right at load, with a warning: a bonus time in the future becomes now,
// volumes are held to 0..1 (not a number gives 1), a variant outside 0..8 gives 0.
struct GameSettings
{
    static constexpr size_t kItemCount = 9;

    static inline int32_t language = 6; // 6 Chinese, 22 Japanese, 10 English
    static inline calvex::DateTime lastBonusTime = calvex::DateTime::MinValue();
    static inline int32_t coins = 3000; // until the first load
    static inline float idleInterval = 20.0f;
    static inline int32_t season = -1;
    static inline int32_t dayPeriod = -1;
    static inline int32_t greetingPending = 1;
    static inline bool inputPaused = false;
    static inline float resumeTime = 0.0f;
    static inline bool firstMotionPlayed = false;
    static inline bool secondMotionPlayed = false;
    static inline int32_t characterIndex = 0;
    // The character component that became active last.
    static inline calvex::Ref<OrvelEngine::Component> currentCharacter;
    static inline bool bonusReactionPending = false;
    static inline int32_t selectedVariant = 0;
    // The scene's variant selector while it exists.
    static inline calvex::Ref<VariantSelector> variantSelector;
    static inline std::array<int32_t, kItemCount> itemUnlocks = {1, 0, 0, 0, 0, 0, 0, 0, 0};
    static inline float seVolume = 1.0f;
    static inline float bgmVolume = 1.0f;

    static void Load();
    // Every value is written even when the store refuses some; one error names the refused keys.
    static void Save();
    // Pausing refuses input; resuming accepts it again 0.04 s of engine time later.
    static void SetPaused(bool paused);
    static bool IsPaused() { return inputPaused; }
    static bool IsInputReady();

    // The game's language of an engine system-language number.
    static int32_t LanguageOf(int32_t systemLanguage);
};
} // namespace TouchGame
