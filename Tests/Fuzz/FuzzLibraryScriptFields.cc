// libFuzzer target for stored script fields of the script libraries' classes: any bytes read as the fields
// of the touch game's text table, item catalogue or item pop-up, or of the engine UI module's image,
// shadow, outline, text, input field or dropdown, through the stream read, the byte-swapped read or the
// tolerant read (against the class's own tree, or one under its fields' former names), on a component of
// an inactive object as a scene's load reads it. The object is then activated, so the class's own wake
// and enable run on what was read, and the class's own calls over its fields run. Nothing may crash or
// overrun, and nothing may leave a field outside what the class relies on (see each check); a managed
// raise ends the input. First byte: bits 0-1 the pass, bit 2 the former names, the rest the class.
#include "Platform/Calvex/Calvex.h"
#include "Runtime/Graphics/Device/CurrentGfxDevice.h"
#include "Runtime/Graphics/Device/Recording/RecordingGfxDevice.h"
#include "Runtime/Mono/MonoScriptCache.h"
#include "Runtime/Mono/ScriptFieldTransfer.h"
#include "Runtime/Mono/ScriptingObjectAPI.h"
#include "Runtime/Player/PlayerPlatformHooks.h"
#include "Runtime/Player/ScreenManager.h"
#include "Runtime/Scene/DestroyObject.h"
#include "Runtime/Transfer/BinaryStreamReader.h"
#include "Runtime/Transfer/MemoryCacheReader.h"
#include "Runtime/Transfer/TolerantBinaryReader.h"
#include "Runtime/Transfer/TypeTreeBuilder.h"
#include "Scripts/EngineUI/Core/Dropdown.h"
#include "Scripts/EngineUI/Core/EngineUIAssembly.h"
#include "Scripts/EngineUI/Core/Image.h"
#include "Scripts/EngineUI/Core/InputField.h"
#include "Scripts/EngineUI/Core/Outline.h"
#include "Scripts/EngineUI/Core/Shadow.h"
#include "Scripts/EngineUI/Core/Text.h"
#include "Scripts/EngineUI/Core/VertexHelper.h"
#include "Scripts/Game/GameTexts.h"
#include "Scripts/Game/ItemPopup.h"
#include "Scripts/Game/ItemRecord.h"
#include "Scripts/Game/TextTableAsset.h"
#include "Scripts/WidgetKit/Core/KitTexts.h"
#include "Tests/Fuzz/FuzzEngineStart.h"
#include "Tests/Fuzz/FuzzGameStart.h"
#include "Tests/Fuzz/FuzzScreen.h"
#include "Tests/Fuzz/LibraryFieldClasses.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace
{
using calvex::Ref;
using calvex::String;
namespace UI = OrvelEngine::UI;

using FuzzScreen = FixedFuzzScreen<320, 240>;
PlayerPlatformHooks s_Hooks{};
double s_Clock = 0.0;

double ClockNow()
{
    return s_Clock;
}

void Require(bool holds)
{
    if (!holds)
        __builtin_trap();
}

std::u16string_view View(const Ref<String>& text)
{
    return text.IsNull() ? std::u16string_view() : text->View();
}

// A key listed twice answers with its first row, and a row without a text answers with the empty text.
void CheckTextTable(calvex::MObject* instance)
{
    auto* table = static_cast<TouchGame::TextTableAsset*>(instance);
    Require(table->Lookup(Ref<String>(), 10).IsNull());
    if (table->entries.IsNull())
        return;
    // The first rows are enough: a look-up scans them all, and a longer walk only repeats itself.
    const int32_t count = std::min(table->entries->Count(), 16);
    for (int32_t i = 0; i < count; ++i)
    {
        const Ref<TouchGame::TextTableEntry> entry = table->entries->At(i);
        if (entry.IsNull() || entry->key.IsNull())
            continue;
        int32_t first = 0;
        while (true)
        {
            const Ref<TouchGame::TextTableEntry>& row = table->entries->At(first);
            if (!row.IsNull() && !row->key.IsNull() && row->key->View() == entry->key->View())
                break;
            ++first;
        }
        const Ref<TouchGame::TextTableEntry> row = table->entries->At(first);
        for (const auto& [language, column] : {std::pair{6, &TouchGame::TextTableEntry::chineseText},
                                               std::pair{22, &TouchGame::TextTableEntry::japaneseText},
                                               std::pair{10, &TouchGame::TextTableEntry::englishText}})
        {
            const Ref<String> text = table->Lookup(entry->key, language);
            Require(!text.IsNull() && text->View() == View((*row.Get()).*column));
        }
    }
}

// The price a text should give: white space around one optional sign and decimal digits, within the
// int range; empty is 0.
bool ExpectedPrice(std::u16string_view text, int32_t& price)
{
    if (text.empty())
    {
        price = 0;
        return true;
    }
    const std::u16string_view space = u" \t\r\n\v\f";
    const size_t begin = text.find_first_not_of(space);
    if (begin == std::u16string_view::npos)
        return false;
    text = text.substr(begin, text.find_last_not_of(space) - begin + 1);
    bool negative = false;
    if (text.front() == u'+' || text.front() == u'-')
    {
        negative = text.front() == u'-';
        text.remove_prefix(1);
    }
    if (text.empty())
        return false;
    int64_t value = 0;
    for (char16_t c : text)
    {
        if (c < u'0' || c > u'9')
            return false;
        value = value * 10 + (c - u'0');
        if (value > int64_t(INT32_MAX) + 1)
            return false;
    }
    value = negative ? -value : value;
    if (value > INT32_MAX)
        return false;
    price = static_cast<int32_t>(value);
    return true;
}

// Every record's price parses exactly when it is a whole number within the int range, to that number;
// a key gives an unlock slot only when it is that slot's key; a type outside 0..8 has the empty name.
void CheckCatalog(calvex::MObject* instance)
{
    auto* catalog = static_cast<TouchGame::ItemCatalog*>(instance);
    if (catalog->records.IsNull())
        return;
    for (int32_t i = 0; i < catalog->records->Count(); ++i)
    {
        const Ref<TouchGame::ItemRecord> record = catalog->records->At(i);
        if (record.IsNull())
            continue;
        int32_t expected = -1, parsed = -1;
        const bool valid = ExpectedPrice(View(record->priceText), expected);
        Require(TouchGame::ItemPopup::ParsePrice(record->priceText, parsed) == valid);
        Require(!valid || parsed == expected);
        const int32_t slot = TouchGame::ItemPopup::UnlockSlotOf(record->key);
        Require(slot == -1 || (slot >= 1 && slot < int32_t(TouchGame::kItemKeys.size()) &&
                               record->key->ToUtf8() == TouchGame::kItemKeys[size_t(slot)]));
        if (record->type < 0 || record->type >= int32_t(TouchGame::kItemNameKeys.size()))
            Require(record->GetName()->Length() == 0);
    }
}

// A price that does not parse changes nothing and closes the pop-up, widgets or none; the other calls
// either do their work or raise before they change anything of the pop-up's own.
void CheckPopup(calvex::MObject* instance)
{
    Ref<TouchGame::ItemPopup> popup(static_cast<TouchGame::ItemPopup*>(instance));
    const int32_t price = popup->price;
    const Ref<String> key = popup->key;
    popup->OpenBuy(String::FromUtf8("name"), String::FromUtf8("item2"), String::FromUtf8("sprite"),
                   String::FromUtf8("123456789012"), String::FromUtf8("text"), price);
    Require(popup->price == price && popup->key.Get() == key.Get() &&
            !popup->get_gameObject()->get_activeSelf());
    popup->get_gameObject()->SetActive(true);
    popup->OpenUse(String::FromUtf8("name"), key, price);
    popup->SetMessage(key, (price & 1) != 0);
}

// The image's own read hook keeps its fill start inside its fill mode's origins and its fill fraction in
// 0..1 (a stored NaN stays, and its fill draws nothing); its mesh is then built from what was read, with
// every index inside the vertices.
void CheckImage(calvex::MObject* instance)
{
    auto* image = static_cast<UI::Image*>(instance);
    const bool linear =
        image->m_FillMode == UI::FillMode::Horizontal || image->m_FillMode == UI::FillMode::Vertical;
    Require(image->m_FillStart >= 0 && image->m_FillStart <= (linear ? 1 : 3));
    Require(std::isnan(image->m_FillFraction) ||
            (image->m_FillFraction >= 0.0f && image->m_FillFraction <= 1.0f));
    const Ref<UI::VertexHelper> helper = calvex::New<UI::VertexHelper>();
    image->OnPopulateMesh(helper);
    Require(helper->indexCount() % 3 == 0);
    for (int32_t i = 0; i < helper->indexCount(); ++i)
        Require(helper->m_Indices->At(i) >= 0 && helper->m_Indices->At(i) < helper->vertexCount());
}

// A shadow doubles a quad's six triangle-list vertices and an outline makes five of each, the unshadowed
// copies last and unmoved, whatever colour and offset were stored.
template <int kCopies> void CheckEffect(calvex::MObject* instance)
{
    auto* effect = static_cast<UI::BaseMeshEffect*>(instance);
    const Ref<UI::VertexHelper> helper = calvex::New<UI::VertexHelper>();
    const OrvelEngine::Color32 white{255, 255, 255, 255};
    const OrvelEngine::Vector2 uv{0.0f, 0.0f};
    for (const auto& [x, y] :
         {std::pair{0.0f, 0.0f}, std::pair{0.0f, 10.0f}, std::pair{10.0f, 10.0f}, std::pair{10.0f, 0.0f}})
        helper->AddVertex(OrvelEngine::Vector3{x, y, 0.0f}, white, uv);
    helper->AddTriangle(0, 1, 2);
    helper->AddTriangle(2, 3, 0);
    effect->ModifyMesh(helper);
    Require(helper->vertexCount() == 6 * kCopies);
    OrvelEngine::UIVertex vertex{};
    helper->ReadVertex(vertex, 6 * kCopies - 4);
    Require(vertex.position.x == 10.0f && vertex.position.y == 10.0f && vertex.color.a == 255);
}

// A text's font record is there after any read, its sizes in 0..300 with min <= size <= max.
void CheckText(calvex::MObject* instance)
{
    auto* text = static_cast<UI::Text*>(instance);
    Require(!text->m_FontData.IsNull());
    const UI::FontData& font = *text->m_FontData.Get();
    Require(font.m_FontSize >= 0 && font.m_FontSize <= UI::FontData::kMaxFontSize);
    Require(font.m_MinSize >= 0 && font.m_MinSize <= font.m_FontSize);
    Require(font.m_MaxSize >= font.m_FontSize && font.m_MaxSize <= UI::FontData::kMaxFontSize);
    text->SetAllDirty();
}

// The stored text (kept as stored, past the limit too: the limit stops typing, not the setter) has the caret,
// the selection and the visible window inside it through moves.
void CheckInputField(calvex::MObject* instance)
{
    Ref<UI::InputField> field(static_cast<UI::InputField*>(instance));
    field->set_text(field->get_text());
    const int32_t length = field->get_text()->Length();
    field->MoveToEnd(false);
    field->SelectAll();
    field->MoveLeft(true, true);
    field->RefreshLabel();
    Require(field->m_Anchor >= 0 && field->m_Anchor <= length && field->m_Focus >= 0 &&
            field->m_Focus <= length);
    Require(field->m_WindowStart >= 0 && field->m_WindowStart <= field->m_WindowEnd &&
            field->m_WindowEnd <= length);
}

// The stored value set again is one of the options (or stays as stored on an empty list).
void CheckDropdown(calvex::MObject* instance)
{
    Ref<UI::Dropdown> dropdown(static_cast<UI::Dropdown*>(instance));
    const int32_t count = dropdown->get_options()->Count();
    dropdown->set_value(dropdown->get_value());
    Require(count == 0 || (dropdown->get_value() >= 0 && dropdown->get_value() < count));
    dropdown->RefreshCaption();
}

struct Kind
{
    const char* className;
    const char* nameSpace;
    const char* assembly;
    bool component;
    std::vector<std::pair<const char*, const char*>> formerNames;
    void (*check)(calvex::MObject*);
    ScriptingClassPtr klass = nullptr;
    MonoScriptCache* cache = nullptr;
    MonoScript* script = nullptr;
    TypeTree* tree = nullptr;
    TypeTree* formerTree = nullptr;
};

// The selectables' records under the names older data stored them with.
const std::vector<std::pair<const char*, const char*>> kSelectableFormerNames = {
    {"m_Navigation", "navigation"},
    {"m_Transition", "transition"},
    {"m_Colors", "colors"},
    {"m_SpriteState", "spriteState"},
    {"m_AnimationTriggers", "animationTriggers"},
    {"m_TransitionGraphic", "m_HighlightGraphic"},
    {"m_NormalColor", "normalColor"},
    {"m_HighlightedColor", "highlightedColor"},
    {"m_PressedColor", "pressedColor"},
    {"m_DisabledColor", "disabledColor"},
    {"m_FadeDuration", "fadeDuration"},
    {"m_SelectOnUp", "selectOnUp"},
    {"m_SelectOnDown", "selectOnDown"},
    {"m_HighlightedSprite", "highlightedSprite"},
    {"m_PressedSprite", "pressedSprite"},
    {"m_NormalTrigger", "normalTrigger"}};

// The input field's own fields under their first former names, with the selectables' records.
std::vector<std::pair<const char*, const char*>> InputFieldFormerNames()
{
    std::vector<std::pair<const char*, const char*>> names = {{"m_Label", "text"},
                                                              {"m_InputType", "inputType"},
                                                              {"m_AsteriskChar", "asteriskChar"},
                                                              {"m_KeyboardType", "keyboardType"},
                                                              {"m_HideMobileInput", "hideMobileInput"},
                                                              {"m_Validation", "validation"},
                                                              {"m_CharacterLimit", "characterLimit"},
                                                              {"m_OnEndEdit", "m_OnSubmit"},
                                                              {"m_OnValueChanged", "onValueChange"},
                                                              {"m_SelectionColor", "selectionColor"},
                                                              {"m_Value", "mValue"}};
    names.insert(names.end(), kSelectableFormerNames.begin(), kSelectableFormerNames.end());
    return names;
}

// Kept for the process's life (never destroyed), as the caches and trees it points to are.
std::vector<Kind>& s_Kinds = *new std::vector<Kind>();

void RenameFields(TypeTree& tree, TypeTreeIterator node, const char* from, const char* to)
{
    for (TypeTreeIterator child = node.FirstChild(); !child.IsNull(); child = child.NextSibling())
    {
        if (std::strcmp(child.Name(), from) == 0)
            tree.SetFieldName(child, to);
        RenameFields(tree, child, from, to);
    }
}

TypeTree* BuildTree(calvex::MObject* shape, const Kind& kind)
{
    auto* tree = new TypeTree();
    TypeTreeBuilder builder(*tree);
    builder.BeginTransfer("Base", "MonoBehaviour", nullptr, 0);
    TransferScriptFields(builder, shape, kind.klass, kind.cache);
    builder.EndTransfer();
    return tree;
}

Ref<OrvelEngine::GameObject> Managed(Orvel::GameObject* object)
{
    return Ref<OrvelEngine::GameObject>(
        static_cast<OrvelEngine::GameObject*>(GetOrCreateScriptingObject(object)));
}

// An instance of the kind's class: a component of a new inactive object, or the text table as a data
// asset (the one kind that is no component).
Ref<calvex::MObject> Make(const Kind& kind, Orvel::GameObject*& object)
{
    if (!kind.component)
        return Ref<calvex::MObject>(
            OrvelEngine::ScriptableObject::CreateInstance<TouchGame::TextTableAsset>().Get());
    object = FuzzGame::Child(kind.className, nullptr);
    Managed(object)->SetActive(false);
    std::string error;
    auto* behaviour = static_cast<MonoBehaviour*>(AddComponent(*object, MonoBehaviour::kClassID, error));
    if (behaviour == nullptr)
        std::abort();
    behaviour->SetScript(PPtr<MonoScript>(kind.script->GetInstanceID()));
    if (behaviour->GetInstance() == nullptr)
        std::abort();
    return Ref<calvex::MObject>(static_cast<calvex::MObject*>(behaviour->GetInstance()));
}

void DestroyAsset(const Ref<calvex::MObject>& asset)
{
    DestroyObjectImmediate(
        static_cast<::Object*>(static_cast<OrvelEngine::Object*>(asset.Get())->GetNativePointer()), true);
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
    const calvex::AssemblyEntry ui = UI::GetEngineUIAssemblyEntry();
    FuzzGame::StartGameScripting(&ClockNow, &ui);
    // The module's classes are found by the script manager as a game's libraries are: its name joins the
    // game's list.
    MonoManager& scripts = GetMonoManager();
    StringVector names(kMemTempAlloc);
    for (const char* name : {"OrvelEngine.dll", WidgetKit::kAssemblyFileName, "CharacterModel.dll",
                             TouchGame::kAssemblyFileName, UI::kAssemblyFileName})
        names.push_back(::String(name));
    scripts.SetAssemblyNames(names);
    scripts.AfterLoad(0);
    const char* game = TouchGame::kAssemblyFileName;
    const char* uiName = UI::kManagedNamespace;
    const char* uiFile = UI::kAssemblyFileName;
    s_Kinds = {
        {"TextTableAsset", "", game, false, {}, &CheckTextTable},
        {"ItemCatalog", "", game, true, {}, &CheckCatalog},
        {"ItemPopup", "", game, true, {}, &CheckPopup},
        {"Image",
         uiName,
         uiFile,
         true,
         {{"m_Material", "m_Mat"}, {"m_SourceSprite", "m_Frame"}},
         &CheckImage},
        {"Shadow", uiName, uiFile, true, {}, &CheckEffect<2>},
        {"Outline", uiName, uiFile, true, {}, &CheckEffect<5>},
        {"Text",
         uiName,
         uiFile,
         true,
         {{"m_Font", "font"},
          {"m_FontSize", "fontSize"},
          {"m_FontStyle", "fontStyle"},
          {"m_Alignment", "alignment"},
          {"m_RichText", "richText"},
          {"m_Material", "m_Mat"}},
         &CheckText},
        {"InputField", uiName, uiFile, true, InputFieldFormerNames(), &CheckInputField},
        {"Dropdown", uiName, uiFile, true, kSelectableFormerNames, &CheckDropdown},
    };
    // In the order of the seed writer's classes, which name them by the same number.
    if (s_Kinds.size() != size_t(LibraryFieldClass::kCount))
        std::abort();
    calvex::InvocationScope invocation;
    for (Kind& kind : s_Kinds)
    {
        auto* script = FuzzGame::MakeManager<MonoScript>();
        script->Init("", kind.className, kind.nameSpace, kind.assembly, false);
        script->AfterLoad(4);
        kind.script = script;
        Orvel::GameObject* object = nullptr;
        const Ref<calvex::MObject> shape = Make(kind, object);
        kind.klass = shape->GetClass();
        kind.cache = MonoScriptCache::Create(MakeScriptClassKey(kind.klass), kind.klass, nullptr);
        kind.tree = BuildTree(shape.Get(), kind);
        kind.formerTree = BuildTree(shape.Get(), kind);
        for (const auto& [from, to] : kind.formerNames)
            RenameFields(*kind.formerTree, kind.formerTree->Root(), from, to);
        if (object != nullptr)
            DestroyGameObjectHierarchyImmediate(*object);
        else
            DestroyAsset(shape);
    }
    calvex::ScriptingFrameSafePoint();
    return true;
}

void Read(const dynamic_array<uint8_t>& bytes, uint8_t pass, bool former, const Kind& kind,
          calvex::MObject* instance)
{
    MemoryCacheReader source(bytes);
    if (pass == 0)
    {
        BinaryStreamReader reader(0, kMemDefault);
        reader.GetCachedReader().Start(&source, 0, bytes.size());
        TransferScriptFields(reader, instance, kind.klass, kind.cache);
        reader.GetCachedReader().End();
        return;
    }
    if (pass == 1)
    {
        SwappedBinaryStreamReader reader(0, kMemDefault);
        reader.GetCachedReader().Start(&source, 0, bytes.size());
        TransferScriptFields(reader, instance, kind.klass, kind.cache);
        reader.GetCachedReader().End();
        return;
    }
    TolerantBinaryReader reader;
    reader
        .Init((former ? kind.formerTree : kind.tree)->Root(), 0, static_cast<int64_t>(bytes.size()),
              pass == 3 ? kSwapEndianess : 0u, kMemDefault)
        .Start(&source, 0, bytes.size());
    if (reader.BeginTransfer("Base", "MonoBehaviour", nullptr, true) != TolerantBinaryReader::kNotStored)
    {
        TransferScriptFields(reader, instance, kind.klass, kind.cache);
        reader.EndTransfer();
    }
    reader.GetCachedReader().End();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static bool initialized = Initialize();
    (void)initialized;
    if (size == 0)
        return 0;
    const Kind& kind = s_Kinds[(data[0] >> 3) % s_Kinds.size()];
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    bytes.assign(data + 1, data + size);
    {
        calvex::InvocationScope invocation;
        Orvel::GameObject* object = nullptr;
        const Ref<calvex::MObject> instance = Make(kind, object);
        Read(bytes, data[0] & 3, (data[0] & 4) != 0, kind, instance.Get());
        try
        {
            if (object != nullptr)
                Managed(object)->SetActive(true);
            kind.check(instance.Get());
        }
        catch (const calvex::ManagedThrow&)
        {
        }
        if (object != nullptr)
            DestroyGameObjectHierarchyImmediate(*object);
        else
            DestroyAsset(instance);
    }
    calvex::ScriptingFrameSafePoint();
    return 0;
}
