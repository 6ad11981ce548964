// Reads arbitrary bytes as the widget kit's text tables: line by line with
// and without skipping, as a key = value dictionary, as CSV records, and into
// the localization store as a CSV table replaced and then merged with a
// second table, followed by look-ups in every language it knows. The first
// byte splits the rest into the two tables. Every read ends and moves the
// offset forward within the bytes, and every key's texts stay one per known
// language.
#include "Platform/Calvex/Calvex.h"
#include "Platform/Services/UserDefaults.h"
#include "Runtime/Scripting/Bindings/IncludedInternalCalls.h"
#include "Scripts/EngineAPI/EngineAPI.h"
#include "Scripts/EngineAPI/Platform/PlayerPrefs.h"
#include "Scripts/WidgetKit/Core/KitTexts.h"
#include "Scripts/WidgetKit/Core/Localization.h"
#include "Scripts/WidgetKit/Core/TextByteReader.h"
#include "Scripts/WidgetKit/Core/WidgetKitAssembly.h"
#include "Tests/Fuzz/FuzzEngineStart.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace
{
using calvex::Ref;
using WidgetKit::Localization;
using WidgetKit::TextByteReader;

void Check(bool condition)
{
    if (!condition)
        __builtin_trap();
}

bool Initialize()
{
    StartQuietFuzzingWithEngineClasses();
    RegisterIncludedInternalCalls();
    calvex::StartRuntime(calvex::RuntimeOptions{"CALVEX Root Domain", "v2.0.50727", "", ""});
    calvex::LoadAssembly(GetEngineAPIAssemblyEntry());
    calvex::LoadAssembly(WidgetKit::GetWidgetKitAssemblyEntry());
    // The store keeps the chosen language.
    static char folder[] = "/dev/shm/fuzz-widget-text-input-XXXXXX";
    Check(mkdtemp(folder) != nullptr);
    UserDefaultsOpenStore((std::string(folder) + "/PlayerPrefs").c_str());
    std::atexit([] { std::filesystem::remove_all(folder); });
    return true;
}

Localization::Bytes Bytes(const uint8_t* data, size_t size)
{
    Localization::Bytes bytes = calvex::Array<uint8_t>::New(static_cast<int64_t>(size));
    for (size_t i = 0; i < size; ++i)
        bytes->At(static_cast<int64_t>(i)) = data[i];
    return bytes;
}

void ReadLines(const Localization::Bytes& bytes, bool skip)
{
    Ref<TextByteReader> reader = TextByteReader::New(bytes);
    for (int32_t before = reader->offset; !reader->ReadLine(skip).IsNull(); before = reader->offset)
        Check(reader->offset > before && reader->offset <= bytes->GetLength());
    Check(!reader->CanRead());
}

void ReadRecords(const Localization::Bytes& bytes)
{
    Ref<TextByteReader> reader = TextByteReader::New(bytes);
    for (int32_t before = reader->offset; !reader->ReadCSV().IsNull(); before = reader->offset)
        Check(reader->offset > before && reader->offset <= bytes->GetLength());
}

void CheckTables()
{
    Ref<calvex::Array<Ref<calvex::String>>> languages = Localization::GetKnownLanguages();
    if (languages.IsNull())
        return;
    for (const auto& entry : Localization::GetDictionary())
        Check(entry.second.size() == static_cast<size_t>(languages->GetLength()));
    const Ref<calvex::String> keys[] = {calvex::NewString(std::string_view("KEY")),
                                        calvex::NewString(std::string_view("a")),
                                        calvex::NewString(std::string_view(""))};
    // The first languages and the last: choosing each of thousands would spend the run writing preferences.
    for (int32_t i = 0; i < languages->GetLength();
         i = i < 2 ? i + 1 : std::max(i + 1, languages->GetLength() - 1))
    {
        Localization::SetLanguage(languages->At(i));
        for (const Ref<calvex::String>& key : keys)
            Localization::Get(key);
    }
}
} // namespace

// The managed heap keeps the blocks of freed objects for reuse, so every input looks to libFuzzer as if
// it leaked and the leak scan of the whole heap would take most of the run: leak checking is off here.
extern "C" int __lsan_is_turned_off()
{
    return 1;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static bool initialized = Initialize();
    (void)initialized;
    if (size < 1)
        return 0;
    const size_t split = 1 + (size - 1) * data[0] / 255;
    Localization::Bytes all = Bytes(data + 1, size - 1);
    ReadLines(all, true);
    ReadLines(all, false);
    TextByteReader::New(all)->ReadDictionary();
    ReadRecords(all);

    Localization::LoadCSV(Bytes(data + 1, split - 1), false);
    Localization::LoadCSV(Bytes(data + split, size - split), true);
    CheckTables();
    Localization::Reset();
    Localization::Set(calvex::NewString(std::string_view("Only")), all);
    Localization::Get(calvex::NewString(std::string_view("a")));
    // Each input starts alike, and what it loaded is freed before the next (the leak check runs when not).
    Localization::Reset();
    OrvelEngine::PlayerPrefs::DeleteKey(calvex::NewString(std::string_view(WidgetKit::kLanguagePreference)));
    return 0;
}
