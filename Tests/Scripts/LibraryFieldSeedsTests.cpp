// The library script-field fuzz target's seeds (Tests/Fuzz/Seeds/script-fields-{text-table,item,ui}-*) are
// the write pass of the instances built here: the touch game's text table, catalogue and pop-up, the engine
// UI drawing sample's and forms' fields. A class whose stored fields change makes them stale, and stale seeds
// read as noise: the test fails then and leaves the fresh seeds in a folder it names, to be copied over.
#include "Tests/Fuzz/LibraryFieldClasses.h"
#include "Tests/Runtime/Mono/ScriptFieldTestSupport.h"
#include "Tests/Scripts/Game/GameTestSupport.h"

#include "Runtime/Mono/ScriptFieldTransfer.h"
#include "Runtime/Transfer/BinaryStreamWriter.h"
#include "Runtime/Transfer/MemoryCacheWriter.h"
#include "Runtime/Transfer/TypeTreeBuilder.h"
#include "Scripts/EngineUI/Core/Dropdown.h"
#include "Scripts/EngineUI/Core/EngineUIAssembly.h"
#include "Scripts/EngineUI/Core/Image.h"
#include "Scripts/EngineUI/Core/InputField.h"
#include "Scripts/EngineUI/Core/Outline.h"
#include "Scripts/EngineUI/Core/Shadow.h"
#include "Scripts/EngineUI/Core/Text.h"
#include "Scripts/Game/ItemPopup.h"
#include "Scripts/Game/ItemRecord.h"
#include "Scripts/Game/TextTableAsset.h"
#include "Scripts/WidgetKit/Core/KitTexts.h"
#include "Scripts/WidgetKit/Core/WidgetKitAssembly.h"
#include "Tools/SerializedFileWriter/SerializedFileWriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace
{
using calvex::Ref;
using calvex::String;
namespace UI = OrvelEngine::UI;

// The passes a seed is written for: the stream reads in either byte order, the tolerant reads against
// the class's own tree, and the tolerant read against the tree under the former names.
enum Passes : unsigned
{
    kStream = 1,
    kSwapped = 2,
    kSafe = 4,
    kSafeSwapped = 8,
    kFormer = 16,
    kNative = kStream | kSafe,
    kEvery = kStream | kSwapped | kSafe | kSafeSwapped
};

struct Seed
{
    std::string name;
    std::vector<uint8_t> bytes;
};

// Each seed: the target's first byte (the class from bit 3, the former names at bit 2, the pass), then the
// instance's fields as the write pass stores them, byte-swapped by the class's tree for the swapped passes.
struct Seeds
{
    std::vector<Seed> all;

    void Add(const std::string& stem, LibraryFieldClass kind, calvex::MObject* instance, unsigned passes)
    {
        ScriptingClassPtr klass = instance->GetClass();
        MonoScriptCache* cache = MonoScriptCache::Create(MakeScriptClassKey(klass), klass, nullptr);
        dynamic_array<uint8_t> native(kMemTempAlloc);
        {
            MemoryCacheWriter sink(native);
            BinaryStreamWriter writer(0, kRunningPlatform);
            writer.GetCachedWriter().Start(&sink);
            TransferScriptFields(writer, instance, klass, cache);
            writer.GetCachedWriter().End();
        }
        TypeTree tree;
        {
            TypeTreeBuilder builder(tree, 0);
            builder.BeginTransfer("Base", "MonoBehaviour", nullptr, 0);
            TransferScriptFields(builder, instance, klass, cache);
            builder.EndTransfer();
        }
        ReleaseMonoScriptCache(cache);
        dynamic_array<uint8_t> swapped = native;
        // Every field is in the tree, so swapping by it ends exactly at the end of the bytes.
        ASSERT_EQ(ReverseStoredBytes(tree.Root(), swapped.data(), swapped.size(), 0), swapped.size()) << stem;
        const uint8_t base = static_cast<uint8_t>(static_cast<unsigned>(kind) << 3);
        const auto add = [&](const char* suffix, uint8_t first, const dynamic_array<uint8_t>& fields)
        {
            Seed seed{stem + suffix, std::vector<uint8_t>(fields.size() + 1)};
            seed.bytes[0] = first;
            std::copy(fields.begin(), fields.end(), seed.bytes.begin() + 1);
            all.push_back(std::move(seed));
        };
        if ((passes & kStream) != 0)
            add("-stream", base | 0, native);
        if ((passes & kSwapped) != 0)
            add("-swapped", base | 1, swapped);
        if ((passes & kSafe) != 0)
            add("-safe", base | 2, native);
        if ((passes & kSafeSwapped) != 0)
            add("-safe-swapped", base | 3, swapped);
        // The former-name tree has the same layout, so the same bytes read through it.
        if ((passes & kFormer) != 0)
            add("-former", base | 4 | 2, native);
    }
};

Ref<String> Text(const char* text)
{
    return String::FromUtf8(text);
}

Ref<TouchGame::TextTableEntry> Entry(const char* key, Ref<String> chinese, Ref<String> english,
                                     Ref<String> japanese)
{
    Ref<TouchGame::TextTableEntry> entry = calvex::New<TouchGame::TextTableEntry>();
    entry->key = Text(key);
    entry->chineseText = std::move(chinese);
    entry->englishText = std::move(english);
    entry->japaneseText = std::move(japanese);
    return entry;
}

// Empty texts, a text missing from a column, a repeated key (its first row answers) and, in the long
// seed, a 64 KiB text with line-break marks.
Ref<TouchGame::TextTableAsset> Table(const std::string& longText)
{
    Ref<TouchGame::TextTableAsset> table =
        OrvelEngine::ScriptableObject::CreateInstance<TouchGame::TextTableAsset>();
    table->entries = calvex::New<calvex::List<Ref<TouchGame::TextTableEntry>>>();
    table->entries->Add(Entry("empty", Text(""), Text(""), Text("")));
    if (!longText.empty())
        table->entries->Add(Entry("long", Text(""), String::FromUtf8(longText), Text("")));
    table->entries->Add(Entry("missing", Text(""), Text("english"), Ref<String>()));
    table->entries->Add(Entry("empty", Text("second"), Text("second"), Text("second")));
    return table;
}

void WriteTextTableSeeds(Seeds& seeds)
{
    std::string longText(64 * 1024, 'a');
    for (size_t i = 0; i < longText.size(); i += 1000)
        longText[i] = '@';
    seeds.Add("script-fields-text-table-empty", LibraryFieldClass::kTextTable, Table(std::string()).Get(),
              kEvery);
    seeds.Add("script-fields-text-table-64k", LibraryFieldClass::kTextTable, Table(longText).Get(), kNative);
}

Ref<TouchGame::ItemRecord> Record(int32_t type, const char* price, const char* key)
{
    Ref<TouchGame::ItemRecord> record = calvex::New<TouchGame::ItemRecord>();
    record->label = Text("label");
    record->type = type;
    record->spriteName = Text("item");
    record->note = Text("");
    record->priceText = Text(price);
    record->description = Text("description");
    record->key = Text(key);
    return record;
}

// Item types outside 0..8, empty and 12-digit prices, a price past the int range and repeated keys; a
// pop-up whose widgets record holds no widget.
void WriteGameSeeds(Seeds& seeds)
{
    Ref<TouchGame::ItemCatalog> catalog = calvex::New<TouchGame::ItemCatalog>();
    catalog->records = calvex::New<calvex::List<Ref<TouchGame::ItemRecord>>>();
    catalog->records->Add(Record(-1, "", "item1"));
    catalog->records->Add(Record(9, "123456789012", "item1"));
    catalog->records->Add(Record(2147483647, "2147483648", "item8"));
    catalog->records->Add(Record(2, " +5 ", "item2"));
    catalog->records->Add(Record(3, "-000000000003", "item2"));
    Ref<TouchGame::ItemPopup> popup = calvex::New<TouchGame::ItemPopup>();
    popup->widgets = calvex::New<TouchGame::PopupWidgets>();
    popup->widgets->type = 9;
    popup->price = 5;
    popup->key = Text("item3");
    seeds.Add("script-fields-item-catalog", LibraryFieldClass::kItemCatalog, catalog.Get(), kEvery);
    seeds.Add("script-fields-item-popup-no-widgets", LibraryFieldClass::kItemPopup, popup.Get(), kNative);
}

// The drawing sample's fields: a red graphic, the shadow (0, 0, 0, 0.5) offset (4, -4) and the outline
// (1, 1, 0, 1) offset (2, 2); the image's fill stored past its range.
void WriteDrawingSeeds(Seeds& seeds)
{
    Ref<UI::Image> image = calvex::New<UI::Image>();
    image->m_Color = OrvelEngine::Color{1.0f, 0.0f, 0.0f, 1.0f};
    image->m_FillMode = UI::FillMode::Horizontal;
    image->m_FillStart = 3;
    image->m_FillFraction = 1.5f;
    Ref<UI::Shadow> shadow = calvex::New<UI::Shadow>();
    shadow->m_ShadowColor = OrvelEngine::Color{0.0f, 0.0f, 0.0f, 0.5f};
    shadow->m_ShadowOffset = OrvelEngine::Vector2{4.0f, -4.0f};
    Ref<UI::Outline> outline = calvex::New<UI::Outline>();
    outline->m_ShadowColor = OrvelEngine::Color{1.0f, 1.0f, 0.0f, 1.0f};
    outline->m_ShadowOffset = OrvelEngine::Vector2{2.0f, 2.0f};
    seeds.Add("script-fields-ui-image-red", LibraryFieldClass::kImage, image.Get(), kEvery | kFormer);
    seeds.Add("script-fields-ui-shadow", LibraryFieldClass::kShadow, shadow.Get(), kEvery);
    seeds.Add("script-fields-ui-outline", LibraryFieldClass::kOutline, outline.Get(), kEvery);
}

// The forms' fields: a font record with sizes past their range, a field whose stored text is longer than
// its limit, and a dropdown whose value is past its three options.
void WriteFormsSeeds(Seeds& seeds)
{
    Ref<UI::Text> text = calvex::New<UI::Text>();
    text->m_FontData->m_FontSize = 500;
    text->m_FontData->m_MinSize = 600;
    text->m_FontData->m_MaxSize = 5;
    text->m_FontData->m_FontStyle = OrvelEngine::FontStyle::Italic;
    text->m_FontData->m_Alignment = OrvelEngine::TextAnchor::MiddleCenter;
    text->m_Content = Text("Hello");
    Ref<UI::InputField> field = calvex::New<UI::InputField>();
    field->m_CharacterLimit = 7;
    field->m_InputType = UI::InputKind::Masked;
    field->m_HideMobileInput = true;
    field->m_Value = Text("stored past the limit");
    Ref<UI::Dropdown> dropdown = calvex::New<UI::Dropdown>();
    for (const char* option : {"First", "Second", "Third"})
        dropdown->get_options()->Add(UI::DropdownOption::Make(Text(option), nullptr));
    dropdown->m_Value = 7;
    seeds.Add("script-fields-ui-text-sizes", LibraryFieldClass::kText, text.Get(), kEvery | kFormer);
    seeds.Add("script-fields-ui-input-field-limit", LibraryFieldClass::kInputField, field.Get(),
              kEvery | kFormer);
    seeds.Add("script-fields-ui-dropdown-value", LibraryFieldClass::kDropdown, dropdown.Get(),
              kEvery | kFormer);
}

class LibraryFieldSeeds : public ScriptFieldFixture
{
protected:
    static void SetUpTestSuite()
    {
        ScriptFieldFixture::SetUpTestSuite();
        if (calvex::FindImage(WidgetKit::kAssemblyFileName) == nullptr)
            calvex::LoadAssembly(WidgetKit::GetWidgetKitAssemblyEntry());
        LoadTouchGameAssembly();
        if (calvex::FindImage(UI::kAssemblyFileName) == nullptr)
            calvex::LoadAssembly(UI::GetEngineUIAssemblyEntry());
    }
    void SetUp() override
    {
        ScriptFieldFixture::SetUp();
        OpenAssemblies({"OrvelEngine.dll", WidgetKit::kAssemblyFileName, Puppet::kAssemblyFileName,
                        TouchGame::kAssemblyFileName, UI::kAssemblyFileName});
    }
};

TEST_F(LibraryFieldSeeds, TheCommittedSeedsAreTheWritePassOfTheirInstances)
{
    Seeds seeds;
    {
        calvex::InvocationScope invocation;
        WriteTextTableSeeds(seeds);
        WriteGameSeeds(seeds);
        WriteDrawingSeeds(seeds);
        WriteFormsSeeds(seeds);
    }
    ASSERT_EQ(seeds.all.size(), 40u);
    const std::filesystem::path fresh = std::filesystem::path(testing::TempDir()) / "library-field-seeds";
    std::filesystem::create_directories(fresh);
    for (const Seed& seed : seeds.all)
    {
        std::ofstream(fresh / seed.name, std::ios::binary)
            .write(reinterpret_cast<const char*>(seed.bytes.data()), std::streamsize(seed.bytes.size()));
        std::ifstream file(std::string(ORVEL_TESTS_SOURCE_DIR) + "/Fuzz/Seeds/" + seed.name,
                           std::ios::binary);
        const std::vector<uint8_t> committed((std::istreambuf_iterator<char>(file)),
                                             std::istreambuf_iterator<char>());
        EXPECT_EQ(committed, seed.bytes) << seed.name << " is stale: the fresh seeds are in " << fresh;
    }
    DestroyPersistentGameObjects();
}
} // namespace
