// Stores the touch game's fifteen preference keys from the fuzz bytes (each missing or of any kind: huge,
// negative and not-a-number numbers, long and non-UTF-8 texts), then loads the settings, saves them and
// loads them again. The loads end with every field in range (volumes 0..1, the variant 0..8, the bonus
// time not after now), the save writes all fifteen keys with their kinds, and the second load reads back
// exactly what the first one held.
#include "Platform/Calvex/Calvex.h"
#include "Platform/Services/UserDefaults.h"
#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptComponentSupport.h"
#include "Runtime/Scene/GameObjectUtility.h"
#include "Runtime/Scripting/Bindings/IncludedInternalCalls.h"
#include "Scripts/CharacterModel/CharacterModelAssembly.h"
#include "Scripts/CharacterModel/CharacterTexts.h"
#include "Scripts/EngineAPI/EngineAPI.h"
#include "Scripts/Game/GameSettings.h"
#include "Scripts/Game/GameTexts.h"
#include "Scripts/Game/TouchGameAssembly.h"
#include "Scripts/WidgetKit/Core/KitTexts.h"
#include "Scripts/WidgetKit/Core/WidgetKitAssembly.h"
#include "Tests/Fuzz/FuzzEngineStart.h"

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace
{
using TouchGame::GameSettings;

void Check(bool condition)
{
    if (!condition)
        __builtin_trap();
}

template <typename T> T* MakeManager()
{
    return static_cast<T*>(
        Object::RegisterWithNewInstanceID(ProduceObject<T>(kMemBaseObject, kCreationModeNormal)));
}

// The keys in the order of GameTexts.h.
std::vector<const char*> Keys()
{
    std::vector<const char*> keys = {TouchGame::kCoinsKey, TouchGame::kBonusTimeKey, TouchGame::kVariantKey};
    keys.insert(keys.end(), TouchGame::kItemKeys.begin(), TouchGame::kItemKeys.end());
    for (const char* key :
         {TouchGame::kSoundEffectVolumeKey, TouchGame::kMusicVolumeKey, TouchGame::kGreetingKey})
        keys.push_back(key);
    return keys;
}

bool Initialize()
{
    StartQuietFuzzingWithEngineClasses();
    RegisterIncludedInternalCalls();
    calvex::StartRuntime(calvex::RuntimeOptions{"CALVEX Root Domain", "v2.0.50727", "", ""});
    calvex::LoadAssembly(GetEngineAPIAssemblyEntry());
    calvex::LoadAssembly(WidgetKit::GetWidgetKitAssemblyEntry());
    calvex::LoadAssembly(Puppet::GetCharacterModelAssemblyEntry());
    calvex::LoadAssembly(TouchGame::GetTouchGameAssemblyEntry());
    // Loading the settings makes the music's holder, a game script added by type.
    InitializeManagerTableClassIDs();
    auto* manager = MakeManager<MonoManager>();
    StringVector names(kMemTempAlloc);
    for (const char* name : {"OrvelEngine.dll", WidgetKit::kAssemblyFileName, Puppet::kAssemblyFileName,
                             TouchGame::kAssemblyFileName})
        names.push_back(String(name));
    manager->SetAssemblyNames(names);
    manager->AfterLoad(0);
    GetManagerTable().SetManager(kMonoManagerSlot, manager);
    SetScriptComponentSupport(&GetScriptingComponentSupport());
    static char folder[] = "/dev/shm/fuzz-game-save-XXXXXX";
    Check(mkdtemp(folder) != nullptr);
    UserDefaultsOpenStore((std::string(folder) + "/PlayerPrefs").c_str());
    std::atexit([] { std::filesystem::remove_all(folder); });
    return true;
}

class Bytes
{
public:
    Bytes(const uint8_t* data, size_t size) : m_Data(data), m_Size(size) {}
    uint8_t Byte() { return m_At < m_Size ? m_Data[m_At++] : 0; }
    template <typename T> T Raw()
    {
        uint8_t bytes[sizeof(T)] = {};
        for (uint8_t& byte : bytes)
            byte = Byte();
        T value;
        std::memcpy(&value, bytes, sizeof(T));
        return value;
    }
    // A text of up to 255 bytes as they come, or a long one of one byte repeated.
    std::string Text()
    {
        const uint8_t length = Byte();
        if (length == 255)
            return std::string(size_t(64) << 10, char(Byte()));
        std::string text;
        for (uint8_t i = 0; i < length && m_At < m_Size; ++i)
            text.push_back(char(Byte()));
        return text;
    }

private:
    const uint8_t* m_Data;
    size_t m_Size;
    size_t m_At = 0;
};

// Each key missing or of one of the store's kinds, its value from the bytes.
void StoreEntries(Bytes& bytes)
{
    static const float kSpecial[] = {std::nanf(""), INFINITY, -INFINITY, 3.4e38f, -1.0f, 0.0f, 1.0f, 7.5f};
    for (const char* key : Keys())
    {
        UserDefaultsRemove(key);
        UserDefaultValue value;
        switch (bytes.Byte() % 7)
        {
        case 0:
            continue;
        case 1:
            value.kind = UserDefaultKind::kInteger;
            value.integer = bytes.Raw<int64_t>();
            break;
        case 2:
            value.kind = UserDefaultKind::kBoolean;
            value.integer = bytes.Byte() & 1;
            break;
        case 3:
            value.kind = UserDefaultKind::kFloat;
            value.real = bytes.Raw<float>();
            break;
        case 4:
            value.kind = UserDefaultKind::kFloat;
            value.real = kSpecial[bytes.Byte() % std::size(kSpecial)];
            break;
        case 5:
            value.kind = UserDefaultKind::kDouble;
            value.real = bytes.Raw<double>();
            break;
        default:
            value.kind = UserDefaultKind::kString;
            value.text = String(bytes.Text());
            break;
        }
        UserDefaultsSet(key, value);
    }
}

struct Fields
{
    int32_t coins, variant, greeting;
    int64_t bonus;
    std::array<int32_t, GameSettings::kItemCount> items;
    float se, bgm;
    bool operator==(const Fields&) const = default;
};

Fields Loaded()
{
    {
        calvex::InvocationScope invocation;
        GameSettings::Load();
    }
    const Fields fields{GameSettings::coins,           GameSettings::selectedVariant,
                        GameSettings::greetingPending, GameSettings::lastBonusTime.ticks,
                        GameSettings::itemUnlocks,     GameSettings::seVolume,
                        GameSettings::bgmVolume};
    Check(fields.se >= 0.0f && fields.se <= 1.0f && fields.bgm >= 0.0f && fields.bgm <= 1.0f);
    Check(fields.variant >= 0 && fields.variant < int32_t(GameSettings::kItemCount));
    Check(fields.bonus <= calvex::DateTime::get_Now().ticks);
    return fields;
}
} // namespace

// The managed heap keeps the blocks of freed objects for reuse, so every input looks to libFuzzer as if
// it leaked: leak checking is off here, as in the other targets over script classes.
extern "C" int __lsan_is_turned_off()
{
    return 1;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static bool initialized = Initialize();
    (void)initialized;
    Bytes bytes(data, size);
    StoreEntries(bytes);
    const Fields first = Loaded();
    {
        calvex::InvocationScope invocation;
        GameSettings::Save();
    }
    // Every key written, each of the kind the game reads it as.
    for (const char* key : Keys())
    {
        UserDefaultValue value;
        Check(UserDefaultsGet(key, value));
        const bool text = std::strcmp(key, TouchGame::kBonusTimeKey) == 0;
        const bool real = std::strcmp(key, TouchGame::kSoundEffectVolumeKey) == 0 ||
                          std::strcmp(key, TouchGame::kMusicVolumeKey) == 0;
        Check(value.kind == (text   ? UserDefaultKind::kString
                             : real ? UserDefaultKind::kFloat
                                    : UserDefaultKind::kInteger));
    }
    Check(Loaded() == first);
    calvex::ScriptingFrameSafePoint();
    return 0;
}
