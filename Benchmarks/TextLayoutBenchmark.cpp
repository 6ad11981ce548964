// Text layout, each against its peer in one run:
// - 10,000 characters laid out by the text mesh generator (wrap on, rich text off) on a static font
//   of fixed metrics against a plain loop that sums the same advances and writes four vertices per
//   character (target: at most 3x);
// - a cached TextGenerator.Populate (equal text and settings) against comparing the string and the
//   settings alone (target: at most 1.5x);
// - a text-mesh cache hit among 1,000 entries (the linear scan with a full key compare) against a
//   hash lookup of the same keys.
#include "Benchmarks/Support/BenchmarkScripting.h"
#include "Runtime/Text/Font.h"
#include "Runtime/Text/TextMeshCache.h"
#include "Runtime/Text/TextMeshGenerator.h"
#include "Runtime/Text/TextRenderingModule.h"
#include "Scripts/EngineAPI/Text/TextGenerator.h"

#include <benchmark/benchmark.h>

#include <string>
#include <unordered_map>
#include <vector>

namespace
{
using TextRenderingPrivate::Font;

// Both layout benchmarks use this count for the text length, the vertex buffer and the items
// processed, so their rates compare directly. The font and the text are built on first use and
// then shared, while vertex buffers, generators and labels belong to one run and are set up
// outside the timed loop.
constexpr int32_t kLength = 10000;

// The initialiser of the static runs once, which matters because it also starts scripting, a
// once-per-process step. Benchmarks that need scripting but not the font call this for that effect
// alone.
Font* FixedFont()
{
    static Font* font = []
    {
        StartScriptingForBenchmarks();
        auto* made =
            static_cast<Font*>(Object::Produce(Font::kClassID, 0, kMemBaseObject, kCreationModeNormal));
        // Reset comes before the assignments so that the metrics set below are the ones that stay.
        made->Reset();
        made->m_FontSize = 10;
        made->m_LineSpacing = 12.0f;
        made->m_Ascent = 8.0f;
        // Codes 32 to 127 each get the same glyph box; only the advance differs, 5 for a space and
        // 10 for the rest. A three-letter word and its space thus advance 35.
        for (uint32_t c = 32; c < 128; ++c)
            made->AddCharacterInfo(Rectf{0.0f, 0.0f, 0.5f, 0.5f}, Rectf{1.0f, 8.0f, 8.0f, -10.0f}, c, false,
                                   0, 0, c == ' ' ? 5.0f : 10.0f);
        return made;
    }();
    return font;
}

// Words of 3 to 9 letters with single spaces.
const std::vector<uint16_t>& Words()
{
    static const std::vector<uint16_t> text = []
    {
        // The fixed seed gives the same text in every run. The first step makes state 1103527590,
        // whose upper bits (16838) leave 3 modulo 7, so the first word has 6 letters, starting
        // with 'k'.
        std::vector<uint16_t> t;
        uint32_t state = 1;
        while (t.size() < size_t(kLength))
        {
            state = state * 1103515245u + 12345u;
            const int32_t letters = 3 + int32_t((state >> 16) % 7);
            // The size is tested for each letter as well as before the space, so the last word is
            // cut short where needed and the text ends at exactly kLength units.
            for (int32_t i = 0; i < letters && t.size() < size_t(kLength); ++i)
                t.push_back(uint16_t('a' + (state >> (i + 8)) % 26));
            if (t.size() < size_t(kLength))
                t.push_back(' ');
        }
        return t;
    }();
    return text;
}

void LayoutGenerator(benchmark::State& state)
{
    Font& font = *FixedFont();
    const std::vector<uint16_t>& text = Words();
    // Four vertices per character plus four spare, 40,004 in all, allocated once so that the loop
    // does not time the allocation.
    dynamic_array<UIVertex> vertices(size_t(kLength) * 4 + 4, UIVertex::Default(), kMemTempAlloc);
    TextRenderingPrivate::TextMeshSettings settings;
    settings.extentsX = 400.0f;
    settings.pixelCorrect = true;
    for (auto _ : state)
    {
        // A new generator each pass puts construction and Prepare inside the measured time along
        // with Generate.
        TextRenderingPrivate::TextMeshGenerator generator(text.data(), kLength, font, settings, vertices);
        generator.Prepare();
        benchmark::DoNotOptimize(generator.Generate());
        benchmark::DoNotOptimize(vertices.data());
    }
    state.SetItemsProcessed(state.iterations() * kLength);
}
BENCHMARK(LayoutGenerator)->Unit(benchmark::kMicrosecond);

void LayoutPlainLoop(benchmark::State& state)
{
    Font& font = *FixedFont();
    const std::vector<uint16_t>& text = Words();
    dynamic_array<UIVertex> vertices(size_t(kLength) * 4 + 4, UIVertex::Default(), kMemTempAlloc);
    for (auto _ : state)
    {
        float x = 0.0f;
        for (int32_t i = 0; i < kLength; ++i)
        {
            // The advance is asked of the font for each character, so this baseline pays for the
            // lookup too. It never breaks a line: x grows over the whole text.
            const float a = font.GetCharacterAdvance(text[size_t(i)], 0, 0);
            UIVertex* v = &vertices[size_t(i) * 4];
            v[0].position = Vector3f(x, 0.0f, 0.0f);
            v[1].position = Vector3f(x + a, 0.0f, 0.0f);
            v[2].position = Vector3f(x + a, 10.0f, 0.0f);
            v[3].position = Vector3f(x, 10.0f, 0.0f);
            x += a;
        }
        benchmark::DoNotOptimize(x);
        // Nothing reads the vertices afterwards; handing out their address keeps the compiler from
        // dropping the writes.
        benchmark::DoNotOptimize(vertices.data());
    }
    state.SetItemsProcessed(state.iterations() * kLength);
}
BENCHMARK(LayoutPlainLoop)->Unit(benchmark::kMicrosecond);

// Every call returns the same values, so settings built by separate calls can stand for equal but
// distinct copies.
OrvelEngine::TextGeneratorSettings ScriptSettings()
{
    OrvelEngine::TextGeneratorSettings s;
    s.fontSize = 0;
    s.generationExtents = OrvelEngine::Vector2{300.0f, 200.0f};
    s.pivot = OrvelEngine::Vector2{0.5f, 0.5f};
    return s;
}

void PopulateCached(benchmark::State& state)
{
    FixedFont();
    calvex::InvocationScope invocation;
    calvex::Ref<OrvelEngine::TextGenerator> generator = calvex::New<OrvelEngine::TextGenerator>();
    const calvex::Ref<calvex::String> text = calvex::String::FromUtf16(u"Score: 12345 of 99999 points");
    const OrvelEngine::TextGeneratorSettings settings = ScriptSettings();
    // This untimed call does the full layout, leaving the loop to measure repeats with equal
    // input.
    generator->Populate(text, settings);
    // Made by a second call instead of reusing `text`, so the match is on content and not on
    // passing the same reference.
    const calvex::Ref<calvex::String> equal = calvex::String::FromUtf16(u"Score: 12345 of 99999 points");
    for (auto _ : state)
        benchmark::DoNotOptimize(generator->Populate(equal, settings));
    generator->Dispose();
}
BENCHMARK(PopulateCached);

void CompareTextAndSettings(benchmark::State& state)
{
    FixedFont();
    calvex::InvocationScope invocation;
    const calvex::Ref<calvex::String> text = calvex::String::FromUtf16(u"Score: 12345 of 99999 points");
    const calvex::Ref<calvex::String> equal = calvex::String::FromUtf16(u"Score: 12345 of 99999 points");
    const OrvelEngine::TextGeneratorSettings a = ScriptSettings();
    const OrvelEngine::TextGeneratorSettings b = ScriptSettings();
    for (auto _ : state)
        benchmark::DoNotOptimize(calvex::StringEquals(equal.Get(), text.Get()) && a.Equals(b));
}
BENCHMARK(CompareTextAndSettings);

// Labels share a 13-character prefix and differ only in the last three, so a comparison from the
// front must go nearly to the end. For i = 700 the suffix is "Ya1": 700 % 26 = 24, 700 / 26 % 26 =
// 0, 700 / 676 = 1. Suffixes are distinct for all i below 6760.
std::u16string Label(int32_t i)
{
    return u"Label number " + std::u16string(1, char16_t('A' + i % 26)) +
           std::u16string(1, char16_t('a' + i / 26 % 26)) + std::u16string(1, char16_t('0' + i / 676));
}

void CacheHitAmongThousand(benchmark::State& state)
{
    Font* font = FixedFont();
    std::vector<std::u16string> labels;
    for (int32_t i = 0; i < 1000; ++i)
    {
        labels.push_back(Label(i));
        // These arguments must stay the same as those in the timed call below; a differing one
        // would make the lookups ask for meshes this loop did not prepare.
        TextRenderingPrivate::GetTextMesh(reinterpret_cast<const uint16_t*>(labels.back().data()),
                                          int32_t(labels.back().size()), font, 0, 0, false, true,
                                          ColorRGBA32(255, 255, 255, 255), 0, 0.0f, 4.0f, 1.0f, 1.0f, 0);
    }
    size_t k = 0;
    for (auto _ : state)
    {
        // 7919 shares no factor with 1000, so the indices run 0, 919, 838 and so on, reaching
        // every label once per 1000 iterations without walking them in order.
        const std::u16string& label = labels[(k++ * 7919) % labels.size()];
        benchmark::DoNotOptimize(TextRenderingPrivate::GetTextMesh(
            reinterpret_cast<const uint16_t*>(label.data()), int32_t(label.size()), font, 0, 0, false, true,
            ColorRGBA32(255, 255, 255, 255), 0, 0.0f, 4.0f, 1.0f, 1.0f, 0));
    }
    // The library may call this function several times while settling on an iteration count;
    // clearing lets each call fill the cache afresh and leaves no entries behind.
    ClearTextMeshCache();
}
BENCHMARK(CacheHitAmongThousand);

// Uses the labels and the visiting order of the cache benchmark, so the two differ in the lookup
// itself. It needs neither the font nor scripting, and so does not call FixedFont.
void HashLookupAmongThousand(benchmark::State& state)
{
    std::unordered_map<std::u16string, int32_t> table;
    std::vector<std::u16string> labels;
    for (int32_t i = 0; i < 1000; ++i)
    {
        labels.push_back(Label(i));
        table.emplace(labels.back(), i);
    }
    size_t k = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(table.find(labels[(k++ * 7919) % labels.size()]));
}
BENCHMARK(HashLookupAmongThousand);
} // namespace
