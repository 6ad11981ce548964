// The kit's localization look-up and CSV reading against plain peers over the
// same data, each pair in the same run: Localization.Get over 1,000 keys of a
// two-language table against an unordered_map of the same texts, and reading
// a 1 MB table record by record against reading its bytes line by line; and
// finding the character under a point among the exact positions of a
// 1,000-character line against a plain loop over the same boxes.
#include "Benchmarks/Support/BenchmarkScripting.h"
#include "Platform/Services/UserDefaults.h"
#include "Scripts/WidgetKit/Core/Localization.h"
#include "Scripts/WidgetKit/Core/TextByteReader.h"
#include "Scripts/WidgetKit/Core/UIFont.h"
#include "Scripts/WidgetKit/Core/WidgetKitAssembly.h"
#include "Scripts/WidgetKit/Core/WidgetText.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace
{
using calvex::Ref;
using calvex::String;
using WidgetKit::Localization;
using WidgetKit::TextByteReader;

constexpr int kKeys = 1000;
// A lower limit: GetData adds whole rows until the text reaches 1,048,576 bytes, so the table ends
// at most part of a row above it.
constexpr size_t kTableBytes = 1u << 20;

// Copies the text byte for byte into a calvex array, with no terminator added, so the array's
// length is exactly the text's.
Localization::Bytes ToBytes(const std::string& text)
{
    Localization::Bytes bytes = calvex::Array<uint8_t>::New(static_cast<int64_t>(text.size()));
    for (size_t i = 0; i < text.size(); ++i)
        bytes->At(static_cast<int64_t>(i)) = static_cast<uint8_t>(text[i]);
    return bytes;
}

// The look-up pair shares keys and peer, while the two reading benchmarks share table. All of it
// is filled once by GetData and only read afterwards.
struct Data
{
    std::vector<Ref<String>> keys;
    WidgetKit::TextDictionary peer;
    Localization::Bytes table;
};

// Starts scripting and fills the data on the first call; later calls return at once because keys
// is no longer empty. GetPositions also relies on it for the start-up.
Data& GetData()
{
    static Data data;
    if (!data.keys.empty())
        return data;
    static const calvex::AssemblyEntry kKit = WidgetKit::GetWidgetKitAssemblyEntry();
    StartScriptingForBenchmarks(&kKit);
    // The chosen language lives in a store of the benchmark's own, never the player's.
    static char folder[] = "/tmp/orvel-bench-l10n-XXXXXX";
    // mkdtemp writes the final name over the X's in place, so folder must be a writable array.
    // Being static, it is also still there for the exit handler, which captures nothing. The store
    // is opened before SetLanguage below makes its choice.
    if (mkdtemp(folder) != nullptr)
    {
        UserDefaultsOpenStore((std::string(folder) + "/PlayerPrefs").c_str());
        std::atexit([] { std::filesystem::remove_all(folder); });
    }
    std::string csv = "KEY,English,Deutsch\n";
    for (int i = 0; i < kKeys; ++i)
    {
        const std::string key = "menu.item" + std::to_string(i);
        // Row 7 reads "menu.item7,Item 7,Eintrag 7". The peer map takes the third column, the one
        // the Deutsch setting selects, so both look-ups are after the same text.
        csv += key + ",Item " + std::to_string(i) + ",Eintrag " + std::to_string(i) + "\n";
        data.keys.push_back(String::FromUtf8(key));
        data.peer[calvex::Utf8ToUtf16(key)] = String::FromUtf8("Eintrag " + std::to_string(i));
    }
    const Localization::Bytes small = ToBytes(csv);
    // The function ignores the name it is asked for and answers with the small table each time. It
    // holds its own copy of the handle, so it still works after this call returns, and it must be
    // set before a language is chosen.
    Localization::SetLoadFunction([small](const Ref<String>&) { return small; });
    Localization::SetLanguage(String::FromUtf8("Deutsch"));
    std::string big = "KEY,English,Deutsch\n";
    // The third field is quoted and holds a comma, as in "Eintrag, 7", so splitting at every comma
    // would give four fields where the row has three.
    for (int i = 0; big.size() < kTableBytes; ++i)
        big += "menu.item" + std::to_string(i) + ",Item " + std::to_string(i) + ",\"Eintrag, " +
               std::to_string(i) + "\"\n";
    data.table = ToBytes(big);
    return data;
}

void BM_LocalizationGet(benchmark::State& state)
{
    Data& data = GetData();
    // One iteration goes through all 1,000 keys, hence the factor kKeys in the item count.
    for (auto _ : state)
        for (const Ref<String>& key : data.keys)
            benchmark::DoNotOptimize(Localization::Get(key));
    state.SetItemsProcessed(state.iterations() * kKeys);
}
BENCHMARK(BM_LocalizationGet);

void BM_LocalizationGetPeerUnorderedMap(benchmark::State& state)
{
    Data& data = GetData();
    for (auto _ : state)
        for (const Ref<String>& key : data.keys)
        {
            auto found = data.peer.find(key->View());
            // A missing key would yield the key itself. Every key was put into the map by GetData,
            // so the timed path is always the hit.
            benchmark::DoNotOptimize(found == data.peer.end() ? key : found->second);
        }
    state.SetItemsProcessed(state.iterations() * kKeys);
}
BENCHMARK(BM_LocalizationGetPeerUnorderedMap);

void BM_ReadCSV(benchmark::State& state)
{
    Data& data = GetData();
    for (auto _ : state)
    {
        // Reading uses a reader up, so each iteration makes a new one over the same bytes; its
        // creation is part of the measured time. A null record marks the end.
        Ref<TextByteReader> reader = TextByteReader::New(data.table);
        while (!reader->ReadCSV().IsNull())
            ;
    }
    state.SetBytesProcessed(state.iterations() * data.table->GetLength());
}
BENCHMARK(BM_ReadCSV);

void BM_ReadCSVPeerLines(benchmark::State& state)
{
    Data& data = GetData();
    for (auto _ : state)
    {
        Ref<TextByteReader> reader = TextByteReader::New(data.table);
        // No field of the table contains a line break, so this loop meets the same rows as the CSV
        // loop but leaves them unsplit.
        while (!reader->ReadLine().IsNull())
            ;
    }
    state.SetBytesProcessed(state.iterations() * data.table->GetLength());
}
BENCHMARK(BM_ReadCSVPeerLines);

// The exact positions (a box per glyph) of a 1,000-character line of a bitmap font whose glyphs advance
// 8, and the points looked up: one in each tenth of the line, the last past its end.
constexpr int kCaretCharacters = 1000;
constexpr int kCaretPoints = 10;

// Entry k of indices belongs to the two corners at 2k and 2k + 1 in verts, a layout the peer loop
// depends on.
struct Positions
{
    Ref<WidgetKit::BufferList<OrvelEngine::Vector3>> verts;
    Ref<WidgetKit::BufferList<int32_t>> indices;
    std::vector<OrvelEngine::Vector2> points;
};

Positions& GetPositions()
{
    static Positions positions;
    if (!positions.verts.IsNull())
        return positions;
    // Called only for its start-up work, which has to come before the first kit object is made.
    GetData();
    using WidgetKit::WidgetText;
    Ref<WidgetKit::UIFont> font = calvex::New<WidgetKit::UIFont>();
    for (int32_t c = 'a'; c <= 'z'; ++c)
    {
        Ref<WidgetKit::BitmapGlyph> glyph = font->fontData->GetGlyph(c, true);
        glyph->width = 7;
        glyph->height = 12;
        glyph->advance = 8;
    }
    std::u16string text;
    for (int i = 0; i < kCaretCharacters; ++i)
        text += static_cast<char16_t>(u'a' + i % 26);
    // WidgetText keeps its settings in static members, so they are set first, then Update is
    // called, then the text is printed. At 8 per glyph the line is 8,000 long, far below the wrap
    // width, so it stays one line.
    WidgetText::bitmapFont = font;
    WidgetText::textSize = 16;
    WidgetText::wrapWidth = 1000000;
    WidgetText::Update();
    positions.verts = WidgetKit::NewBufferList<OrvelEngine::Vector3>();
    positions.indices = WidgetKit::NewBufferList<int32_t>();
    WidgetText::PrintExactCharacterPositions(text, *positions.verts, *positions.indices);
    // Drops the font from the shared settings; the look-ups need only the stored positions.
    WidgetText::bitmapFont = nullptr;
    for (int i = 0; i < kCaretPoints; ++i)
        positions.points.push_back(
            OrvelEngine::Vector2{(i + 0.95f) * kCaretCharacters * 8.0f / kCaretPoints, -6.0f});
    return positions;
}

void BM_GetExactCharacterIndex(benchmark::State& state)
{
    Positions& p = GetPositions();
    for (auto _ : state)
        for (const OrvelEngine::Vector2 point : p.points)
            benchmark::DoNotOptimize(
                WidgetKit::WidgetText::GetExactCharacterIndex(*p.verts, *p.indices, point));
    state.SetItemsProcessed(state.iterations() * kCaretPoints);
}
BENCHMARK(BM_GetExactCharacterIndex);

void BM_GetExactCharacterIndexPeerLoop(benchmark::State& state)
{
    Positions& p = GetPositions();
    // Count and raw pointers are taken once, outside the timing, which holds because nothing
    // changes the lists while the loop runs.
    const int32_t count = p.indices->count;
    const OrvelEngine::Vector3* verts = p.verts->items->Elements();
    const int32_t* indices = p.indices->items->Elements();
    for (auto _ : state)
        for (const OrvelEngine::Vector2 point : p.points)
        {
            // Stays 0 when no box contains the point.
            int32_t found = 0;
            for (int32_t k = 0; k < count; ++k)
            {
                const OrvelEngine::Vector3 a = verts[2 * k], b = verts[2 * k + 1];
                // The first corner must hold the smaller x and y. Both edges count as inside, so a
                // point on an edge shared by two boxes goes to the earlier one.
                if (a.x <= point.x && point.x <= b.x && a.y <= point.y && point.y <= b.y)
                {
                    found = indices[k];
                    break;
                }
            }
            benchmark::DoNotOptimize(found);
        }
    state.SetItemsProcessed(state.iterations() * kCaretPoints);
}
BENCHMARK(BM_GetExactCharacterIndexPeerLoop);
} // namespace
