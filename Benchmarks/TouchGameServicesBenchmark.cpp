// The touch game's services against what they are built on, in the same run: GameSettings::Save and
// ::Load against the same fifteen PlayerPrefs calls made directly (at most 1.2x: the settings' own work,
// the bonus time's text and the checks of stored values, must stay small beside the store's), and the text
// table's GetText, a scan of about sixty rows with the at sign turned into a line feed, against an
// std::unordered_map look-up with the same replace (reported: the scan stays linear).
#include "Benchmarks/Support/BenchmarkScripting.h"
#include "Platform/Services/UserDefaults.h"
#include "Runtime/Mono/ScriptComponentSupport.h"
#include "Runtime/Scene/GameObjectUtility.h"
#include "Scripts/CharacterModel/CharacterModelAssembly.h"
#include "Scripts/CharacterModel/CharacterTexts.h"
#include "Scripts/EngineAPI/Platform/PlayerPrefs.h"
#include "Scripts/Game/GameSettings.h"
#include "Scripts/Game/GameSound.h"
#include "Scripts/Game/GameTexts.h"
#include "Scripts/Game/TextTable.h"
#include "Scripts/Game/TextTableAsset.h"
#include "Scripts/Game/TouchGameAssembly.h"
#include "Scripts/WidgetKit/Core/KitTexts.h"
#include "Scripts/WidgetKit/Core/WidgetKitAssembly.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unordered_map>

namespace
{
using calvex::Ref;
using calvex::String;
using OrvelEngine::PlayerPrefs;
using TouchGame::GameSettings;

constexpr int kRows = 60;
// The last row's key: the scan's longest way.
const std::u16string kLastKey = u"line-" + std::u16string(1, u'0' + (kRows - 1) / 10) + u'9';

Ref<String> Text(const char* text)
{
    return String::FromUtf8(text);
}

struct Services
{
    std::string folder;
    Ref<TouchGame::TextTable> table;
    std::unordered_map<std::u16string, std::u16string> map;
    ~Services()
    {
        UserDefaultsCloseStore();
        std::filesystem::remove_all(folder);
    }
};

// The engine with the kit, the character library and the game, a store of its own, the music holder
// made (so that loads only set its volume) and a table of kRows rows, each text with one at sign.
Services& GetServices()
{
    static Services services;
    if (!services.table.IsNull())
        return services;
    static const calvex::AssemblyEntry kKit = WidgetKit::GetWidgetKitAssemblyEntry();
    StartScriptingForBenchmarks(&kKit);
    calvex::LoadAssembly(Puppet::GetCharacterModelAssemblyEntry());
    calvex::LoadAssembly(TouchGame::GetTouchGameAssemblyEntry());
    dynamic_array<Object*> managers(kMemTempAlloc);
    Object::FindObjectsOfType(MonoManager::kClassID, managers, false);
    auto* manager = static_cast<MonoManager*>(managers[0]);
    StringVector names(kMemTempAlloc);
    for (const char* name : {"OrvelEngine.dll", WidgetKit::kAssemblyFileName, Puppet::kAssemblyFileName,
                             TouchGame::kAssemblyFileName})
        names.push_back(::String(name));
    manager->SetAssemblyNames(names);
    manager->AfterLoad(0);
    GetManagerTable().SetManager(kMonoManagerSlot, manager);
    SetScriptComponentSupport(&GetScriptingComponentSupport());
    char pattern[] = "/tmp/orvel-touchgame-bench-XXXXXX";
    services.folder = mkdtemp(pattern) != nullptr ? pattern : "/tmp";
    UserDefaultsOpenStore((services.folder + "/PlayerPrefs").c_str());
    calvex::InvocationScope invocation;
    TouchGame::GameSound::GetInstance();
    GameSettings::Save();
    Ref<TouchGame::TextTableAsset> asset = calvex::New<TouchGame::TextTableAsset>();
    asset->entries = calvex::New<calvex::List<Ref<TouchGame::TextTableEntry>>>();
    for (int i = 0; i < kRows; ++i)
    {
        const std::u16string key =
            u"line-" + std::u16string(1, u'0' + i / 10) + std::u16string(1, u'0' + i % 10);
        const std::u16string text = u"A line of speech@number " + std::u16string(1, u'0' + i % 10);
        Ref<TouchGame::TextTableEntry> entry = calvex::New<TouchGame::TextTableEntry>();
        entry->key = calvex::NewString(key);
        entry->chineseText = calvex::NewString(text);
        entry->englishText = calvex::NewString(text);
        entry->japaneseText = calvex::NewString(text);
        asset->entries->Add(entry);
        services.map.emplace(key, text);
    }
    // The resources hold no table here: its one error at creation, then the asset is given.
    services.table = TouchGame::TextTable::GetInstance();
    services.table->asset = asset;
    GameSettings::language = 10;
    return services;
}

void SettingsSave(benchmark::State& state)
{
    GetServices();
    calvex::InvocationScope invocation;
    for (auto _ : state)
        GameSettings::Save();
}
BENCHMARK(SettingsSave);

// The peer: the same fifteen writes of the same values under the same keys.
void SettingsSavePeer(benchmark::State& state)
{
    GetServices();
    calvex::InvocationScope invocation;
    const Ref<String> bonus = GameSettings::lastBonusTime.ToString(Text(TouchGame::kBonusTimeFormat));
    for (auto _ : state)
    {
        PlayerPrefs::SetInt(Text(TouchGame::kCoinsKey), GameSettings::coins);
        PlayerPrefs::SetString(Text(TouchGame::kBonusTimeKey), bonus);
        PlayerPrefs::SetInt(Text(TouchGame::kVariantKey), GameSettings::selectedVariant);
        for (size_t i = 0; i < GameSettings::kItemCount; ++i)
            PlayerPrefs::SetInt(Text(TouchGame::kItemKeys[i]), GameSettings::itemUnlocks[i]);
        PlayerPrefs::SetFloat(Text(TouchGame::kSoundEffectVolumeKey), GameSettings::seVolume);
        PlayerPrefs::SetFloat(Text(TouchGame::kMusicVolumeKey), GameSettings::bgmVolume);
        PlayerPrefs::SetInt(Text(TouchGame::kGreetingKey), GameSettings::greetingPending);
    }
}
BENCHMARK(SettingsSavePeer);

void SettingsLoad(benchmark::State& state)
{
    GetServices();
    calvex::InvocationScope invocation;
    for (auto _ : state)
        GameSettings::Load();
}
BENCHMARK(SettingsLoad);

// The peer: the same fifteen reads with the same defaults.
void SettingsLoadPeer(benchmark::State& state)
{
    GetServices();
    calvex::InvocationScope invocation;
    const Ref<String> bonus = GameSettings::lastBonusTime.ToString(Text(TouchGame::kBonusTimeFormat));
    int64_t sum = 0;
    for (auto _ : state)
    {
        sum += PlayerPrefs::GetInt(Text(TouchGame::kCoinsKey), 0);
        benchmark::DoNotOptimize(PlayerPrefs::GetString(Text(TouchGame::kBonusTimeKey), bonus));
        for (size_t i = 0; i < GameSettings::kItemCount; ++i)
            sum += PlayerPrefs::GetInt(Text(TouchGame::kItemKeys[i]), i == 0 ? 1 : 0);
        sum += PlayerPrefs::GetInt(Text(TouchGame::kVariantKey), 0);
        sum += int64_t(PlayerPrefs::GetFloat(Text(TouchGame::kSoundEffectVolumeKey), 1.0f));
        sum += int64_t(PlayerPrefs::GetFloat(Text(TouchGame::kMusicVolumeKey), 1.0f));
        sum += PlayerPrefs::GetInt(Text(TouchGame::kGreetingKey), 1);
    }
    benchmark::DoNotOptimize(sum);
}
BENCHMARK(SettingsLoadPeer);

void TextTableGetText(benchmark::State& state)
{
    Services& services = GetServices();
    calvex::InvocationScope invocation;
    const Ref<String> key = calvex::NewString(kLastKey);
    for (auto _ : state)
        benchmark::DoNotOptimize(services.table->GetText(key));
}
BENCHMARK(TextTableGetText);

// The peer: a hash look-up and the same replace into a new script string.
void TextTableGetTextPeer(benchmark::State& state)
{
    Services& services = GetServices();
    calvex::InvocationScope invocation;
    const Ref<String> key = calvex::NewString(kLastKey);
    for (auto _ : state)
    {
        std::u16string text = services.map.find(std::u16string(key->View()))->second;
        std::replace(text.begin(), text.end(), u'@', u'\n');
        benchmark::DoNotOptimize(calvex::NewString(text));
    }
}
BENCHMARK(TextTableGetTextPeer);
} // namespace
