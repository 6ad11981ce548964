// Reads arbitrary bytes as the widget kit's text tables: line by line with
// and without skipping, as a key = value dictionary, as CSV records, and into
// the localization store as a CSV table replaced and then merged with a
// second table, followed by look-ups in every language it knows. The first
// byte splits the rest into the two tables. Every read ends and moves the
// offset forward within the bytes, and every key's texts stay one per known
// language. The same bytes then edit a text field (on a scene object, so
// that it counts as enabled): a validation mode, an input type and a limit,
// then insertions of UTF-16 units (lone surrogates and backspace codes
// included), deletions, selections anywhere and values set. The value never
// passes the limit and every insertion leaves the caret inside the value.
#include "Platform/Calvex/Calvex.h"
#include "Platform/Services/UserDefaults.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/ScriptComponentSupport.h"
#include "Runtime/Scene/GameObjectUtility.h"
#include "Runtime/Scripting/Bindings/IncludedInternalCalls.h"
#include "Scripts/EngineAPI/EngineAPI.h"
#include "Scripts/EngineAPI/Platform/PlayerPrefs.h"
#include "Scripts/WidgetKit/Core/KitTexts.h"
#include "Scripts/WidgetKit/Core/Localization.h"
#include "Scripts/WidgetKit/Core/TextByteReader.h"
#include "Scripts/WidgetKit/Core/UIInput.h"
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
using WidgetKit::UIInput;

void Check(bool condition)
{
    if (!condition)
        __builtin_trap();
}

// The field every input edits, on an inactive object: nothing of the scene runs.
calvex::Ref<UIInput> s_Field;

template <typename T> T* MakeManager()
{
    return static_cast<T*>(
        Object::RegisterWithNewInstanceID(ProduceObject<T>(kMemBaseObject, kCreationModeNormal)));
}

void MakeField()
{
    InitializeManagerTableClassIDs();
    auto* manager = MakeManager<MonoManager>();
    StringVector names(kMemTempAlloc);
    for (const char* name : {"OrvelEngine.dll", WidgetKit::kAssemblyFileName})
        names.push_back(String(name));
    manager->SetAssemblyNames(names);
    manager->AfterLoad(0);
    GetManagerTable().SetManager(kMonoManagerSlot, manager);
    SetScriptComponentSupport(&GetScriptingComponentSupport());
    auto* script = MakeManager<MonoScript>();
    script->Init("", WidgetKit::kInputClassName, "", WidgetKit::kAssemblyFileName, false);
    script->AfterLoad(4);
    Orvel::GameObject* object = CreateGameObjectWithTransform("Field");
    object->Deactivate(0);
    std::string error;
    auto* behaviour = static_cast<MonoBehaviour*>(AddComponent(*object, MonoBehaviour::kClassID, error));
    Check(behaviour != nullptr);
    behaviour->SetScript(PPtr<MonoScript>(script->GetInstanceID()));
    Check(behaviour->GetInstance() != nullptr);
    s_Field = calvex::Ref<UIInput>(static_cast<UIInput*>(behaviour->GetInstance()));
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
    MakeField();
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
// Reads the field's edits from the bytes: three bytes of settings, then operations of one byte each
// followed by what they take.
class FieldEdits
{
public:
    FieldEdits(const uint8_t* data, size_t size) : m_Data(data), m_Size(size) {}

    void Run()
    {
        UIInput& field = *s_Field;
        field.validation = static_cast<UIInput::Validation>(Byte() % 6);
        field.inputType = static_cast<UIInput::InputType>(Byte() % 3);
        field.characterLimit = Byte() % 20;
        field.value = calvex::String::FromUtf16(u"");
        field.selectionStart = field.selectionEnd = 0;
        while (m_Offset < m_Size)
        {
            switch (Byte() % 4)
            {
            case 0:
                field.Insert(Units());
                CheckCaret(field);
                break;
            case 1:
                field.DoBackspace();
                break;
            case 2:
                field.selectionStart = static_cast<int8_t>(Byte());
                field.selectionEnd = static_cast<int8_t>(Byte());
                break;
            default:
                field.SetValue(Units());
                break;
            }
            Check(field.characterLimit <= 0 || field.value->Length() <= field.characterLimit);
        }
    }

private:
    uint8_t Byte() { return m_Offset < m_Size ? m_Data[m_Offset++] : 0; }
    // Up to 15 units of two bytes each.
    calvex::Ref<calvex::String> Units()
    {
        std::u16string units;
        for (int count = Byte() % 16; count > 0 && m_Offset < m_Size; --count)
            units += static_cast<char16_t>(Byte() | Byte() << 8);
        return calvex::String::FromUtf16(units);
    }
    static void CheckCaret(const UIInput& field)
    {
        Check(field.selectionStart == field.selectionEnd);
        Check(field.selectionEnd >= 0 && field.selectionEnd <= field.value->Length());
    }

    const uint8_t* m_Data;
    size_t m_Size;
    size_t m_Offset = 0;
};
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
    FieldEdits(data + 1, size - 1).Run();
    // Released objects wait in the heap's queue until a frame's end would free them: free them per input.
    calvex::Heap::Drain();
    return 0;
}
