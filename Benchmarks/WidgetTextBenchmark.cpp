// The widget kit's text engine against plain loops over the same glyphs,
// each pair in the same run: measuring a 1,000-character text of words on one
// line of a bitmap font of printable ASCII, some pairs kerned, against a loop
// summing the same advances and kerning from flat tables.
#include "Benchmarks/Support/BenchmarkScripting.h"
#include "Scripts/WidgetKit/Core/UIFont.h"
#include "Scripts/WidgetKit/Core/WidgetKitAssembly.h"
#include "Scripts/WidgetKit/Core/WidgetText.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <string>

namespace
{
using calvex::Ref;
using WidgetKit::WidgetText;

constexpr int kCharacters = 1000;
constexpr int kCodes = 128;

// The font's glyphs as the plain loop reads them.
struct Tables
{
    std::array<int32_t, kCodes> advance{};
    std::array<std::array<int32_t, kCodes>, kCodes> kerning{}; // [previous][code]
};

struct Scene
{
    Ref<WidgetKit::UIFont> font;
    Tables tables;
    std::u16string text;
};

Scene& GetScene()
{
    static Scene scene;
    if (!scene.font.IsNull())
        return scene;
    static const calvex::AssemblyEntry kKit = WidgetKit::GetWidgetKitAssemblyEntry();
    StartScriptingForBenchmarks(&kKit);
    scene.font = calvex::New<WidgetKit::UIFont>();
    for (int32_t c = 32; c < kCodes - 1; ++c)
    {
        Ref<WidgetKit::BitmapGlyph> glyph = scene.font->fontData->GetGlyph(c, true);
        glyph->width = 8;
        glyph->height = 12;
        glyph->advance = c == ' ' ? 4 : 6 + c % 5;
        scene.tables.advance[size_t(c)] = glyph->advance;
        // A few pairs each, as a text font kerns its capitals and punctuation.
        if (c % 4 == 0)
            for (const int32_t previous : {c - 1, c - 3})
            {
                glyph->SetKerning(previous, -1);
                scene.tables.kerning[size_t(previous)][size_t(c)] = -1;
            }
    }
    const std::u16string words[] = {u"Orvel ", u"widgets ", u"draw ", u"text, ", u"AV ", u"Play! "};
    for (size_t i = 0; scene.text.size() < kCharacters; ++i)
        scene.text += words[(i * 7) % 6];
    scene.text.resize(kCharacters);
    return scene;
}

void BM_WidgetTextMeasure(benchmark::State& state)
{
    Scene& scene = GetScene();
    WidgetText::bitmapFont = scene.font;
    WidgetText::textSize = 16;
    WidgetText::wrapWidth = 1000000;
    WidgetText::Update();
    for (auto _ : state)
        benchmark::DoNotOptimize(WidgetText::CalculatePrintedSize(scene.text));
    WidgetText::bitmapFont = nullptr;
    state.SetItemsProcessed(state.iterations() * kCharacters);
}
BENCHMARK(BM_WidgetTextMeasure);

void BM_PlainAdvanceSum(benchmark::State& state)
{
    const Scene& scene = GetScene();
    const Tables& t = scene.tables;
    for (auto _ : state)
    {
        int32_t width = 0, previous = 0;
        for (const char16_t c : scene.text)
        {
            width += t.advance[c] + (previous != 0 ? t.kerning[size_t(previous)][c] : 0);
            previous = c;
        }
        benchmark::DoNotOptimize(width);
    }
    state.SetItemsProcessed(state.iterations() * kCharacters);
}
BENCHMARK(BM_PlainAdvanceSum);
} // namespace
