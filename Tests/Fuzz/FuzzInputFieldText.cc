// Edits one input field of the engine UI module from the bytes, its label over a static font of fixed
// metrics on the recording device, with the shell's on-screen keyboard faked as its user drives it. The
// first four bytes pick the content kind, the line mode, the character limit (negative ones too) and
// switches (read-only, the keyboard's own input line hidden, a validator of the game's, masked input);
// the rest is a list of steps: keyboard texts of raw bytes (invalid UTF-8, NUL, control characters) or of
// a unit repeated up to 10,000 times, texts set by script in raw UTF-16 (unpaired surrogates, NUL), key
// events through HandleKey, composition strings, anchor, focus and caret writes of any value, moves,
// focus and its end, the keyboard done, cancelled or closed, changes of kind, line mode, limit and
// validation while editing, label updates, the canvas pass (label, caret and selection drawing), and
// characters validated at any index with the copy buffer set for pastes. After every step the anchor and
// the focus lie inside the text, and after every label update the visible window lies inside the shown
// text; once the field has taken the keyboard's text, the text keeps the character limit and holds only
// what its validation lets in. No input may crash, overrun, reach undefined behaviour or hang; each
// input's objects are destroyed before the next.
#include "Platform/Calvex/Calvex.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/BaseClasses/MessageDispatchTable.h"
#include "Runtime/GameCode/DelayedCallManager.h"
#include "Runtime/Graphics/Device/CurrentGfxDevice.h"
#include "Runtime/Graphics/Device/Recording/RecordingGfxDevice.h"
#include "Runtime/Input/GUIEventManager.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/ScriptComponentSupport.h"
#include "Runtime/Mono/ScriptingObjectAPI.h"
#include "Runtime/Platform/iOS/ShellCallbacks.h"
#include "Runtime/Platform/iOS/ShellKeyboard.h"
#include "Runtime/Player/PlayerPlatformHooks.h"
#include "Runtime/Player/ScreenManager.h"
#include "Runtime/Scene/DestroyObject.h"
#include "Runtime/Scene/GameObjectUtility.h"
#include "Runtime/Scene/SceneRootList.h"
#include "Runtime/Scene/Transform.h"
#include "Runtime/Scripting/Bindings/IncludedInternalCalls.h"
#include "Runtime/Text/Font.h"
#include "Scripts/EngineAPI/EngineAPI.h"
#include "Scripts/EngineAPI/GUI/Canvas.h"
#include "Scripts/EngineAPI/GUI/GUIUtility.h"
#include "Scripts/EngineAPI/Input/Input.h"
#include "Scripts/EngineAPI/Input/TouchScreenKeyboard.h"
#include "Scripts/EngineUI/Core/EngineUIAssembly.h"
#include "Scripts/EngineUI/Core/InputField.h"
#include "Scripts/EngineUI/Core/Text.h"
#include "Tests/Fuzz/FuzzEngineStart.h"
#include "Tests/Fuzz/FuzzScreen.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace
{
using calvex::Ref;
using OrvelEngine::UI::InputContentKind;
using OrvelEngine::UI::InputField;
using OrvelEngine::UI::InputKind;
using OrvelEngine::UI::InputLineMode;
using OrvelEngine::UI::InputValidation;

using FuzzScreen = FixedFuzzScreen<320, 240>;

// The bytes read in order; past the end every read is 0.
class Bytes
{
public:
    Bytes(const uint8_t* data, size_t size) : m_Data(data), m_Size(size) {}
    bool More() const { return m_At < m_Size; }
    uint8_t Byte() { return m_At < m_Size ? m_Data[m_At++] : 0; }
    uint16_t Unit() { return uint16_t(Byte() | Byte() << 8); }
    int32_t Int()
    {
        uint32_t bits = 0;
        for (int i = 0; i < 4; ++i)
            bits = bits << 8 | Byte();
        return int32_t(bits);
    }
    std::string Raw(size_t count)
    {
        std::string text;
        for (size_t i = 0; i < count && More(); ++i)
            text.push_back(char(Byte()));
        return text;
    }

private:
    const uint8_t* m_Data;
    size_t m_Size;
    size_t m_At = 0;
};

// The shell's keyboard as its user drives it: the text the user typed or the field wrote back.
struct FakeKeyboard
{
    static inline std::string text;
    static inline bool active = false, done = false, canceled = false;
    static const ShellKeyboardFunctions& Functions()
    {
        static constexpr ShellKeyboardFunctions kFunctions{
            [](uint32_t, bool, bool, bool, bool, const char* initial, const char*)
            {
                text = initial != nullptr ? initial : "";
                active = true;
                done = canceled = false;
            },
            [] { active = true; },
            [] { active = false; },
            [](const char* value) { text = value != nullptr ? value : ""; },
            [] { return text; },
            [] { return active; },
            [] { return done; },
            [] { return canceled; },
            [](bool) {},
        };
        return kFunctions;
    }
};

PlayerPlatformHooks s_Hooks{};
TimeManager* s_Time = nullptr;
DelayedCallManager* s_Calls = nullptr;
InputManager* s_Input = nullptr;
SceneRootList* s_Roots = nullptr;
MonoScript* s_FieldScript = nullptr;
MonoScript* s_TextScript = nullptr;
Ref<OrvelEngine::Font> s_Font;
double s_Now = 0.0;

void Check(bool condition)
{
    if (!condition)
        __builtin_trap();
}

SceneRootList* ActiveRoots()
{
    return s_Roots;
}

template <typename T> T* MakeManager()
{
    return static_cast<T*>(
        Object::RegisterWithNewInstanceID(ProduceObject<T>(kMemBaseObject, kCreationModeNormal)));
}

MonoScript* MakeScript(const char* className)
{
    auto* script = MakeManager<MonoScript>();
    script->Init("", className, OrvelEngine::UI::kManagedNamespace, OrvelEngine::UI::kAssemblyFileName,
                 false);
    script->AfterLoad(4);
    return script;
}

// Printable ASCII 10 wide, the space 5, lines 12 high; everything else has no glyph.
Ref<OrvelEngine::Font> MakeFont()
{
    auto* font = static_cast<TextRenderingPrivate::Font*>(
        Object::Produce(TextRenderingPrivate::Font::kClassID, 0, kMemBaseObject, kCreationModeNormal));
    font->Reset();
    font->m_FontSize = 10;
    font->m_LineSpacing = 12.0f;
    font->m_Ascent = 8.0f;
    for (uint32_t c = 32; c < 127; ++c)
        font->AddCharacterInfo(Rectf{0.0f, 0.0f, 0.5f, 0.5f}, Rectf{1.0f, 8.0f, 8.0f, -10.0f}, c, false, 0, 0,
                               c == ' ' ? 5.0f : 10.0f);
    return Ref<OrvelEngine::Font>(static_cast<OrvelEngine::Font*>(GetOrCreateScriptingObject(font)));
}

bool Initialize()
{
    StartQuietFuzzingWithEngineClasses();
    s_Hooks.makeScreenManager = []() -> ScreenManager* { return new FuzzScreen(); };
    SetPlayerPlatformHooks(&s_Hooks);
    CreateScreenManager();
    RecordingGfxDevice::Options options;
    options.width = 320;
    options.height = 240;
    SetGfxDevice(new RecordingGfxDevice(options));
    RegisterIncludedInternalCalls();
    calvex::StartRuntime(calvex::RuntimeOptions{"CALVEX Root Domain", "v2.0.50727", "", ""});
    calvex::LoadAssembly(GetEngineAPIAssemblyEntry());
    calvex::LoadAssembly(OrvelEngine::UI::GetEngineUIAssemblyEntry());
    BuildMessageDispatchTable();
    InitializeManagerTableClassIDs();
    s_Time = MakeManager<TimeManager>();
    s_Calls = MakeManager<DelayedCallManager>();
    s_Input = MakeManager<InputManager>();
    GetManagerTable().SetManager(kTimeManagerSlot, s_Time);
    GetManagerTable().SetManager(kDelayedCallManagerSlot, s_Calls);
    GetManagerTable().SetManager(kInputManagerSlot, s_Input);
    auto* manager = MakeManager<MonoManager>();
    StringVector names(kMemTempAlloc);
    for (const char* name : {"OrvelEngine.dll", OrvelEngine::UI::kAssemblyFileName})
        names.push_back(String(name));
    manager->SetAssemblyNames(names);
    manager->AfterLoad(0);
    GetManagerTable().SetManager(kMonoManagerSlot, manager);
    SetScriptComponentSupport(&GetScriptingComponentSupport());
    s_Roots = new SceneRootList();
    SetSceneRootListProviders(&ActiveRoots, nullptr);
    ShellCallbacks callbacks;
    callbacks.keyboard = &FakeKeyboard::Functions();
    SetShellCallbacks(callbacks);
    s_Time->BeginFrame(0.0);
    s_FieldScript = MakeScript("InputField");
    s_TextScript = MakeScript("Text");
    calvex::InvocationScope invocation;
    s_Font = MakeFont();
    // This platform edits through the on-screen keyboard; the target would test nothing of it otherwise.
    Check(OrvelEngine::TouchScreenKeyboard::IsSupported());
    return true;
}

Orvel::GameObject* UIObject(const char* name, Orvel::GameObject* parent)
{
    Orvel::GameObject* object = CreateGameObjectWithTransform(name);
    std::string error;
    AddComponentByName(*object, "RectTransform", &error);
    AddComponentByName(*object, "CanvasRenderer", &error);
    if (parent != nullptr)
        object->GetTransform()->SetParentWithFlags(parent->GetTransform(), 0);
    return object;
}

template <class T> Ref<T> AddScript(Orvel::GameObject& object, MonoScript* script)
{
    std::string error;
    auto* behaviour = static_cast<MonoBehaviour*>(AddComponent(object, MonoBehaviour::kClassID, error));
    Check(behaviour != nullptr);
    behaviour->SetScript(PPtr<MonoScript>(script->GetInstanceID()));
    Check(behaviour->GetInstance() != nullptr);
    return Ref<T>(static_cast<T*>(behaviour->GetInstance()));
}

void RunFrame()
{
    s_Now += 1.0 / 60.0;
    s_Time->BeginFrame(s_Now);
    s_Calls->Update(kRunStartupFrame);
    OrvelEngine::Canvas::SendWillRenderCanvases();
    s_Calls->Update(kRunDynamicFrameRate);
}

// A game's own validator: refuses digits, makes 'a' a NUL the field must drop, passes the rest.
char16_t GameValidator(Ref<calvex::String>, int32_t, char16_t c)
{
    return c >= u'0' && c <= u'9' ? 0 : (c == u'a' ? 0 : c);
}

std::u16string_view Units(const Ref<calvex::String>& text)
{
    return text == nullptr ? std::u16string_view() : text->View();
}

bool IsAsciiLetterOrDigit(char16_t c)
{
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

// What the validation lets into a text typed at its end, character by character.
bool KeepsValidation(std::u16string_view text, InputValidation validation)
{
    const auto count = [&text](char16_t c) { return std::count(text.begin(), text.end(), c); };
    const auto has = [&text](std::u16string_view part)
    { return text.find(part) != std::u16string_view::npos; };
    switch (validation)
    {
    case InputValidation::WholeNumber:
        return std::all_of(text.begin(), text.end(),
                           [](char16_t c) { return (c >= u'0' && c <= u'9') || c == u'-'; });
    case InputValidation::DecimalNumber:
        return count(u'.') <= 1 &&
               std::all_of(text.begin(), text.end(),
                           [](char16_t c) { return (c >= u'0' && c <= u'9') || c == u'-' || c == u'.'; });
    case InputValidation::LettersDigits:
        return std::all_of(text.begin(), text.end(), IsAsciiLetterOrDigit);
    case InputValidation::PersonName:
        return count(u'\'') <= 1 && !has(u"  ") && !has(u" '") && !has(u"' ") &&
               (text.empty() || (text[0] != u' ' && text[0] != u'\'')) &&
               std::none_of(text.begin(), text.end(),
                            [](char16_t c)
                            { return c < 128 && c != u' ' && c != u'\'' && !IsAsciiLetterOrDigit(c); }) &&
               std::none_of(text.begin(), text.end(), [](char16_t c) { return c >= u'0' && c <= u'9'; });
    case InputValidation::EmailText:
        return count(u'@') <= 1 && !has(u"..") &&
               std::all_of(text.begin(), text.end(),
                           [](char16_t c)
                           {
                               return IsAsciiLetterOrDigit(c) || c == u'@' || c == u'.' ||
                                      std::u16string_view(u"!#$%&'*+-/=?^_`{|}~").find(c) !=
                                          std::u16string_view::npos;
                           });
    default:
        return true;
    }
}

int32_t CompositionLength()
{
    const Ref<calvex::String> composition = OrvelEngine::Input::get_compositionString();
    return composition == nullptr ? 0 : composition->Length();
}

void CheckPositions(InputField& field)
{
    Check(field.m_Value != nullptr);
    const int32_t length = field.m_Value->Length();
    Check(field.m_Anchor >= 0 && field.m_Anchor <= length);
    Check(field.m_Focus >= 0 && field.m_Focus <= length);
}

void CheckWindow(InputField& field)
{
    const int32_t shown = field.m_Value->Length() + CompositionLength();
    Check(field.m_WindowStart >= 0 && field.m_WindowStart <= std::max(field.m_WindowEnd, 0));
    Check(field.m_WindowEnd <= shown);
}

// The keyboard's text as the field takes it, when it takes it: focused, not read-only, the text new, the
// edit not cancelled.
void Type(InputField& field, const std::string& text, bool gameValidator)
{
    FakeKeyboard::text = text;
    const bool takes = field.get_editing() && field.m_Keyboard != nullptr && !field.get_readOnly() &&
                       Units(field.m_Keyboard->get_text()) != Units(field.m_Value);
    field.LateUpdate();
    // A cancel brings back the text from before the edit, which no typing made.
    if (!takes || field.get_cancelled())
        return;
    const std::u16string_view value = Units(field.m_Value);
    if (field.get_characterLimit() > 0)
        Check(int32_t(value.size()) <= field.get_characterLimit());
    if (!gameValidator)
        Check(KeepsValidation(value, field.get_validation()));
}

// A key the field handles, or any key, with any character and modifiers, popped by its selection update.
void PressKey(Bytes& bytes, InputField& field)
{
    static const uint16_t kKeys[] = {8,   127, 278, 279, 97,  99, 118, 120, 276,
                                     275, 273, 274, 13,  271, 27, 9,   3};
    const uint8_t pick = bytes.Byte();
    InputEvent event;
    event.type = InputEvent::kKeyDown;
    event.keyCode = pick < std::size(kKeys) ? kKeys[pick] : bytes.Unit();
    event.character = bytes.Unit();
    event.modifiers = bytes.Byte() % 16;
    GetGUIEventManager().QueueEvent(event);
    field.OnSelectionUpdated(nullptr);
    GetGUIEventManager().Clear();
}

void Move(Bytes& bytes, InputField& field)
{
    const uint8_t step = bytes.Byte();
    const bool shift = (step & 16) != 0, other = (step & 32) != 0;
    switch (step % 9)
    {
    case 0:
        field.MoveLeft(shift, other);
        break;
    case 1:
        field.MoveRight(shift, other);
        break;
    case 2:
        field.MoveUp(shift, other);
        break;
    case 3:
        field.MoveDown(shift, other);
        break;
    case 4:
        field.MoveToStart(shift);
        break;
    case 5:
        field.MoveToEnd(shift);
        break;
    case 6:
        field.SelectAll();
        break;
    case 7:
        field.DeleteSelection();
        break;
    default:
        (void)field.SelectedText();
        break;
    }
}

void Configure(Bytes& bytes, InputField& field)
{
    const uint8_t what = bytes.Byte();
    const uint8_t value = bytes.Byte();
    switch (what % 6)
    {
    case 0:
        field.set_contentKind(InputContentKind(value % 10));
        break;
    case 1:
        field.set_lineMode(InputLineMode(value % 3));
        break;
    case 2:
        field.set_characterLimit(int32_t(int8_t(value)));
        break;
    case 3:
        field.set_validation(InputValidation(value % 6));
        break;
    case 4:
        field.set_inputType(InputKind(value % 3));
        break;
    default:
        field.set_readOnly((value & 1) != 0);
        break;
    }
}

// One step; true when it ended in a label update.
bool Step(Bytes& bytes, InputField& field, OrvelEngine::UI::Text& label, bool gameValidator, int32_t& budget)
{
    switch (bytes.Byte() % 16)
    {
    case 0:
        Type(field, bytes.Raw(bytes.Byte()), gameValidator);
        return false;
    case 1:
    {
        // A unit of one to four raw bytes repeated, up to 10,000 times within the input's budget.
        const std::string unit = bytes.Raw(1 + bytes.Byte() % 4);
        const int32_t times = std::min<int32_t>(bytes.Unit() % 10001, budget);
        budget -= times;
        std::string text;
        for (int32_t i = 0; i < times; ++i)
            text += unit;
        Type(field, text, gameValidator);
        return false;
    }
    case 2:
    {
        std::u16string units;
        for (int32_t i = bytes.Byte(); i > 0 && bytes.More(); --i)
            units.push_back(char16_t(bytes.Unit()));
        field.set_text(calvex::String::FromUtf16(units));
        return false;
    }
    case 3:
        PressKey(bytes, field);
        return false;
    case 4:
        s_Input->SetCompositionString(bytes.Raw(bytes.Byte() % 8).c_str());
        return false;
    case 5:
        field.set_selectionAnchor(bytes.Int());
        return false;
    case 6:
        field.set_selectionFocus(bytes.Int());
        return false;
    case 7:
        field.set_caret(bytes.Int());
        return false;
    case 8:
        Move(bytes, field);
        return false;
    case 9:
        field.BeginEditing();
        field.LateUpdate();
        return false;
    case 10:
        field.EndEditing();
        return false;
    case 11:
    {
        // Done, cancelled, or closed without either, with what the user typed last; the field takes it.
        const uint8_t how = bytes.Byte();
        FakeKeyboard::done = (how & 1) != 0;
        FakeKeyboard::canceled = (how & 2) != 0;
        FakeKeyboard::active = (how & 4) != 0;
        Type(field, (how & 8) != 0 ? bytes.Raw(bytes.Byte()) : FakeKeyboard::text, gameValidator);
        return false;
    }
    case 12:
        Configure(bytes, field);
        return false;
    case 13:
        field.RefreshLabel();
        return true;
    case 14:
        label.get_rectTransform()->set_sizeDelta(
            OrvelEngine::Vector2{float(bytes.Byte()), float(bytes.Byte())});
        label.set_horizontalOverflow(bytes.Byte() & 1);
        RunFrame();
        return false;
    default:
        (void)field.ValidateChar(field.get_text(), bytes.Int(), char16_t(bytes.Unit()));
        OrvelEngine::GUIUtility::set_systemCopyBuffer(calvex::NewString(bytes.Raw(bytes.Byte() % 16)));
        return false;
    }
}
void Run(Bytes& bytes)
{
    calvex::InvocationScope invocation;
    Orvel::GameObject* root = UIObject("Canvas", nullptr);
    std::string error;
    AddComponentByName(*root, "Canvas", &error);
    Orvel::GameObject* fieldObject = UIObject("Field", root);
    Orvel::GameObject* labelObject = UIObject("Label", fieldObject);
    const Ref<InputField> field = AddScript<InputField>(*fieldObject, s_FieldScript);
    const Ref<OrvelEngine::UI::Text> label = AddScript<OrvelEngine::UI::Text>(*labelObject, s_TextScript);
    label->get_rectTransform()->set_sizeDelta(OrvelEngine::Vector2{50.0f, 30.0f});
    label->set_font(s_Font);
    label->set_fontSize(10);
    field->set_label(label);
    // Enabled again with its label, as a stored field is: the label's updates now reach it.
    field->set_enabled(false);
    field->set_enabled(true);

    field->set_contentKind(InputContentKind(bytes.Byte() % 10));
    field->set_lineMode(InputLineMode(bytes.Byte() % 3));
    field->set_characterLimit(int32_t(int8_t(bytes.Byte())));
    const uint8_t switches = bytes.Byte();
    field->set_readOnly((switches & 1) != 0);
    field->set_hideMobileInput((switches & 2) != 0);
    const bool gameValidator = (switches & 4) != 0;
    if (gameValidator)
        field->set_onValidateInput(InputField::ValidateInputHandler::Bind<&GameValidator>());
    if ((switches & 8) != 0)
        field->set_inputType(InputKind::Masked);
    // Characters typed by repetition; a game's validator sees a new copy of the text for each one.
    int32_t budget = gameValidator ? 2000 : 20000;
    for (int32_t step = 0; step < 64 && bytes.More(); ++step)
    {
        const bool labelUpdated = Step(bytes, *field, *label, gameValidator, budget);
        CheckPositions(*field);
        if (labelUpdated)
            CheckWindow(*field);
    }
    RunFrame();
    CheckPositions(*field);
    field->EndEditing();
    s_Input->SetCompositionString("");
    FakeKeyboard::text.clear();
    FakeKeyboard::active = FakeKeyboard::done = FakeKeyboard::canceled = false;
    DestroyGameObjectHierarchyImmediate(*root);
    RunFrame();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static bool initialized = Initialize();
    (void)initialized;
    Bytes bytes(data, size);
    Run(bytes);
    // The frame's safe point frees what nothing references any more; the field's objects also reference
    // each other, so a full collection frees them with their texts of up to 10,000 characters, which the
    // heap's own trigger (a count of objects) would leave for thousands of inputs.
    calvex::ScriptingFrameSafePoint();
    calvex::CollectGarbage();
    return 0;
}
