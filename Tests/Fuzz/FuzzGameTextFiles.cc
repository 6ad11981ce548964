// Plays arbitrary text through the game's text tools: a key-value file parses it (cleared, then again
// without clearing, then cleared again) and every entry goes through the typed getters; ParseRows splits
// it at fixed separators; it is stored as a preference and read back through every preference-array
// reader, and a string array read from it is written back and must read back element for element; a
// typewriter reveals it in a label (the label always shows a prefix of it, and the reveal ends), and a
// scrolling text box pages it and runs it as a marquee (the label's position stays a number). The first
// input byte chooses the box's timings. Nothing may crash, hang or read past a text; a managed raise must
// be one of the class library's own exceptions.
#include "Platform/Calvex/Calvex.h"
#include "Platform/ElapsedTime.h"
#include "Platform/Services/UserDefaults.h"
#include "Runtime/BaseClasses/BehaviourManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/GameCode/DelayedCallManager.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/ScriptComponentSupport.h"
#include "Runtime/Mono/ScriptingObjectAPI.h"
#include "Runtime/Scene/GameObjectUtility.h"
#include "Runtime/Scene/SceneRootList.h"
#include "Runtime/Scene/Transform.h"
#include "Runtime/Scripting/Bindings/IncludedInternalCalls.h"
#include "Scripts/CharacterModel/CharacterModelAssembly.h"
#include "Scripts/EngineAPI/EngineAPI.h"
#include "Scripts/EngineAPI/Platform/PlayerPrefs.h"
#include "Scripts/Game/GameTexts.h"
#include "Scripts/Game/KeyValueFile.h"
#include "Scripts/Game/PrefArrays.h"
#include "Scripts/Game/Screens/TypewriterText.h"
#include "Scripts/Game/Screens/UITextMitiLineLabel.h"
#include "Scripts/Game/TouchGameAssembly.h"
#include "Scripts/WidgetKit/Core/KitTexts.h"
#include "Scripts/WidgetKit/Core/UILabel.h"
#include "Scripts/WidgetKit/Core/WidgetKitAssembly.h"
#include "Tests/Fuzz/FuzzEngineStart.h"
#include "Tests/Fuzz/FuzzGameStart.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>

namespace
{
using calvex::Ref;
using FuzzGame::AddScript;
using FuzzGame::Child;
using FuzzGame::MakeManager;
using OrvelEngine::PlayerPrefs;
using TouchGame::KeyValueFile;
using TouchGame::PrefArrays;

void Check(bool condition)
{
    if (!condition)
        __builtin_trap();
}

TimeManager* s_Time = nullptr;
DelayedCallManager* s_Calls = nullptr;
double s_Clock = 0.0;
double s_Now = 0.0;
Ref<WidgetKit::UILabel> s_Line;
Ref<TouchGame::TypewriterText> s_Typer;
Ref<WidgetKit::UILabel> s_BoxLabel;
Ref<TouchGame::UITextMitiLineLabel> s_Box;

double ClockNow()
{
    return s_Clock;
}

void Frame(double seconds)
{
    s_Now += seconds;
    s_Clock += seconds;
    s_Time->Update();
    s_Time->BeginFrame(s_Now);
    GetBehaviourManager().Update();
    s_Calls->Update(kRunDynamicFrameRate);
    GetLateBehaviourManager().Update();
    s_Calls->Update(kEndOfFrame);
}

bool Initialize()
{
    StartQuietFuzzingWithEngineClasses();
    const FuzzGame::GameManagers managers = FuzzGame::StartGameScripting(&ClockNow);
    s_Time = managers.time;
    s_Calls = managers.calls;

    Orvel::GameObject* line = Child("Line", nullptr);
    s_Line = AddScript<WidgetKit::UILabel>(*line, "UILabel", WidgetKit::kAssemblyFileName);
    s_Typer = AddScript<TouchGame::TypewriterText>(*line, "TypewriterText", TouchGame::kAssemblyFileName);
    Orvel::GameObject* box = Child("Box", nullptr);
    s_BoxLabel = AddScript<WidgetKit::UILabel>(*Child("Text", box), "UILabel", WidgetKit::kAssemblyFileName);
    s_Box =
        AddScript<TouchGame::UITextMitiLineLabel>(*box, "UITextMitiLineLabel", TouchGame::kAssemblyFileName);

    static char folder[] = "/dev/shm/fuzz-game-text-files-XXXXXX";
    Check(mkdtemp(folder) != nullptr);
    UserDefaultsOpenStore((std::string(folder) + "/PlayerPrefs").c_str());
    std::atexit([] { std::filesystem::remove_all(folder); });
    return true;
}

// Runs a step; a managed raise must be one of the class library's exceptions, and ends only the step.
template <class Step> void Guarded(Step step)
{
    try
    {
        calvex::InvocationScope invocation;
        step();
    }
    catch (const calvex::ManagedThrow& thrown)
    {
        const calvex::ClassInfo* klass = thrown.exception->GetClass();
        const std::string_view space = klass->nameSpace;
        Check(space == "System" || space.substr(0, 7) == "System.");
    }
}

void ParseFile(const Ref<calvex::String>& text)
{
    Ref<KeyValueFile> file = KeyValueFile::New(calvex::String::FromUtf8("Fuzz"));
    Guarded([&] { file->Parse(text, true); });
    Guarded([&] { file->Parse(text, false); });
    Guarded([&] { file->Parse(text, true); });
    for (int32_t i = 0; i < file->Count(); ++i)
    {
        const Ref<calvex::String> key = file->KeyAt(i);
        Check(!file->GetString(key).IsNull());
        int32_t number = 0;
        float real = 0.0f;
        bool flag = false;
        Guarded([&] { file->TryGetInt(key, number); });
        Guarded([&] { file->TryGetFloat(key, real); });
        Guarded([&] { file->TryGetBool(key, flag); });
        Guarded([&] { file->GetInt(key); });
    }
    Ref<calvex::Array<Ref<calvex::String>>> separators = calvex::Array<Ref<calvex::String>>::New(3);
    (*separators)[0] = calvex::String::FromUtf8(",");
    (*separators)[1] = calvex::String::FromUtf8("=");
    (*separators)[2] = calvex::String::FromUtf8("");
    Guarded([&] { KeyValueFile::ParseRows(text, separators); });
}

void ReadArrays(const Ref<calvex::String>& text)
{
    const Ref<calvex::String> key = calvex::String::FromUtf8("fuzz");
    Guarded([&] { PlayerPrefs::SetString(key, text); });
    Guarded([&] { PrefArrays::ReadInts(key); });
    Guarded([&] { PrefArrays::ReadFloats(key, 1.0f, 3); });
    Guarded([&] { PrefArrays::ReadBools(key); });
    Guarded([&] { PrefArrays::ReadVector3(key); });
    Guarded(
        [&]
        {
            Ref<calvex::Array<Ref<calvex::String>>> parts = PrefArrays::ReadStrings(key);
            if (parts->Length() == 0 || !PrefArrays::WriteStrings(key, parts))
                return;
            Ref<calvex::Array<Ref<calvex::String>>> again = PrefArrays::ReadStrings(key);
            Check(again->Length() == parts->Length());
            for (uint32_t i = 0; i < parts->Length(); ++i)
                Check((*again)[i] == (*parts)[i]);
        });
}

void Reveal(const Ref<calvex::String>& text)
{
    Guarded([&] { s_Typer->Begin(text, TouchGame::TypewriterText::Callback()); });
    const std::u16string_view full = text->View();
    // Each step shows at least one more unit, so the reveal ends within the text's length in frames.
    for (int32_t frame = 0; frame <= text->Length() + 1 && s_Typer->get_enabled(); ++frame)
    {
        Guarded([] { Frame(1.0); });
        const std::u16string_view shown = s_Line->GetText()->View();
        Check(full.substr(0, shown.size()) == shown || shown.empty());
    }
    Check(!s_Typer->get_enabled());
}

void Scroll(const Ref<calvex::String>& text, uint8_t timings)
{
    s_Box->clipWidth = timings & 0x0f;
    s_Box->boxHeight = static_cast<float>(timings >> 4) * 5.0f;
    s_Box->transitionTime = (timings & 0x03) * 0.25f;
    for (int32_t mode : {0, 1})
    {
        s_Box->mode = mode;
        s_Box->loop = (timings & 0x80) != 0;
        Guarded([&]
                { s_Box->Play(text, TouchGame::UITextMitiLineLabel::Callback(), (timings & 0x0c) * 0.25f); });
        for (int frame = 0; frame < 16 && s_Box->GetState() != 0; ++frame)
        {
            Guarded([] { Frame(0.25); });
            const OrvelEngine::Vector3 at = s_BoxLabel->get_transform()->get_localPosition();
            Check(!std::isnan(at.x) && !std::isnan(at.y));
        }
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static bool initialized = Initialize();
    (void)initialized;
    if (size == 0)
        return 0;
    const uint8_t timings = data[0];
    const std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
    calvex::InvocationScope invocation;
    const Ref<calvex::String> text = calvex::String::FromUtf8(bytes);
    ParseFile(text);
    ReadArrays(text);
    if (text->Length() <= 4096)
    {
        Reveal(text);
        Scroll(text, timings);
    }
    calvex::ScriptingFrameSafePoint();
    return 0;
}
