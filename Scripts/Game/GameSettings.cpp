#include "Scripts/Game/GameSettings.h"

#include "Scripts/EngineAPI/Core/Debug.h"
#include "Scripts/EngineAPI/Core/Time.h"
#include "Scripts/EngineAPI/Platform/Application.h"
#include "Scripts/EngineAPI/Platform/PlayerPrefs.h"
#include "Scripts/Game/GameSound.h"
#include "Scripts/Game/GameTexts.h"

#include <cmath>
#include <string>

using calvex::Ref;
using calvex::String;
using OrvelEngine::PlayerPrefs;

namespace TouchGame
{
namespace
{
constexpr float kInputResumeDelay = 0.04f;

Ref<String> Key(const char* key)
{
    return String::FromUtf8(key);
}

void Warn(const std::string& text)
{
    OrvelEngine::Debug::LogWarning(Ref<calvex::MObject>(String::FromUtf8(text).Get()));
}

// A stored volume the mixer can use: 0..1, where not a number gives 1.
float UsableVolume(float stored, const char* key)
{
    const float usable = std::isnan(stored) ? 1.0f : std::fmin(1.0f, std::fmax(0.0f, stored));
    if (usable != stored)
        Warn(std::string("The stored ") + key + " " + std::to_string(stored) +
             " is not a volume; it is now " + std::to_string(usable));
    return usable;
}

calvex::DateTime LoadBonusTime(const calvex::DateTime& now)
{
    const Ref<String> format = Key(kBonusTimeFormat);
    const Ref<String> key = Key(kBonusTimeKey);
    // A new player's bonus is due at once: the default lies two hours back. Formatting it costs about as
    // much as the read, so the first read's default is the format text, which no stored time equals; only
    // when that comes back (nothing stored, or that very text) is the key read again with the real default.
    Ref<String> text = PlayerPrefs::GetString(key, format);
    if (text->View() == format->View())
        text = PlayerPrefs::GetString(key, now.AddHours(-2.0).ToString(format));
    calvex::DateTime parsed = calvex::DateTime::MinValue();
    if (!calvex::DateTime::TryParseExact(text, format, parsed))
        return calvex::DateTime::MinValue();
    // A time after now (a clock set back, a changed store) would keep the bonus away as long.
    if (parsed > now)
    {
        Warn("The stored bonus time " + text->ToUtf8() + " lies in the future; it is now the load time");
        return calvex::DateTime{now.ticks - now.ticks % calvex::DateTime::kTicksPerSecond,
                                calvex::DateTimeKind::Unspecified};
    }
    return parsed;
}

// One preference write; a refusal is noted by key instead of ending the save.
template <class Write> void TryWrite(const char* key, std::string& refused, Write write)
{
    try
    {
        write(Key(key));
    }
    catch (const calvex::ManagedThrow& thrown)
    {
        if (!calvex::IsInstanceOf(thrown.exception.Get(),
                                  calvex::ClassOf<OrvelEngine::PreferenceWriteException>()))
            throw;
        refused += (refused.empty() ? "" : ", ") + std::string(key);
    }
}
} // namespace

int32_t GameSettings::LanguageOf(int32_t systemLanguage)
{
    if (systemLanguage == 6 || systemLanguage == 40 || systemLanguage == 41)
        return 6;
    return systemLanguage == 22 ? 22 : 10;
}

void GameSettings::Load()
{
    language = LanguageOf(OrvelEngine::Application::get_systemLanguage());
    coins = PlayerPrefs::GetInt(Key(kCoinsKey), 0);
    lastBonusTime = LoadBonusTime(calvex::DateTime::get_Now());
    for (size_t i = 0; i < kItemCount; ++i)
        itemUnlocks[i] = PlayerPrefs::GetInt(Key(kItemKeys[i]), i == 0 ? 1 : 0);
    selectedVariant = PlayerPrefs::GetInt(Key(kVariantKey), 0);
    if (selectedVariant < 0 || selectedVariant >= static_cast<int32_t>(kItemCount))
    {
        Warn("The stored variant " + std::to_string(selectedVariant) + " is no item; it is now 0");
        selectedVariant = 0;
    }
    seVolume = UsableVolume(PlayerPrefs::GetFloat(Key(kSoundEffectVolumeKey), 1.0f), kSoundEffectVolumeKey);
    bgmVolume = UsableVolume(PlayerPrefs::GetFloat(Key(kMusicVolumeKey), 1.0f), kMusicVolumeKey);
    greetingPending = PlayerPrefs::GetInt(Key(kGreetingKey), 1);
    // Making the music's holder starts the music, which then plays at the stored volume under the cap.
    if (!GameSound::GetInstance().IsNull())
        GameSound::SetBgmVolume(bgmVolume);
}

void GameSettings::Save()
{
    std::string refused;
    TryWrite(kCoinsKey, refused, [](const Ref<String>& key) { PlayerPrefs::SetInt(key, coins); });
    TryWrite(kBonusTimeKey, refused,
             [](const Ref<String>& key)
             { PlayerPrefs::SetString(key, lastBonusTime.ToString(Key(kBonusTimeFormat))); });
    TryWrite(kVariantKey, refused, [](const Ref<String>& key) { PlayerPrefs::SetInt(key, selectedVariant); });
    for (size_t i = 0; i < kItemCount; ++i)
        TryWrite(kItemKeys[i], refused,
                 [i](const Ref<String>& key) { PlayerPrefs::SetInt(key, itemUnlocks[i]); });
    TryWrite(kSoundEffectVolumeKey, refused,
             [](const Ref<String>& key) { PlayerPrefs::SetFloat(key, seVolume); });
    TryWrite(kMusicVolumeKey, refused, [](const Ref<String>& key) { PlayerPrefs::SetFloat(key, bgmVolume); });
    TryWrite(kGreetingKey, refused,
             [](const Ref<String>& key) { PlayerPrefs::SetInt(key, greetingPending); });
    if (!refused.empty())
        OrvelEngine::Debug::LogError(
            Ref<calvex::MObject>(String::FromUtf8("The preferences refused the game's " + refused).Get()));
}

void GameSettings::SetPaused(bool paused)
{
    inputPaused = paused;
    if (!paused)
        resumeTime = OrvelEngine::Time::get_time();
}

bool GameSettings::IsInputReady()
{
    return !inputPaused && OrvelEngine::Time::get_time() >= resumeTime + kInputResumeDelay;
}
} // namespace TouchGame
