// The widget kit's text engine against plain loops over the same glyphs,
// each pair in the same run: measuring a 1,000-character text of words on one
// line of a bitmap font of printable ASCII, some pairs kerned, against a loop
// summing the same advances and kerning from flat tables; and a label of the
// same text wrapped and printed at 16 pixels into 400 (with a bitmap font and
// with an engine font of the same fixed glyphs) against TextGenerator.Populate
// laying it out on that engine font at the same size and width.
#include "Benchmarks/Support/BenchmarkScripting.h"
#include "Benchmarks/Support/BenchmarkWidgetScene.h"
#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/Mono/ScriptComponentSupport.h"
#include "Runtime/Mono/ScriptingObjectAPI.h"
#include "Runtime/Text/Font.h"
#include "Scripts/EngineAPI/Text/TextGenerator.h"
#include "Scripts/WidgetKit/Core/KitTexts.h"
#include "Scripts/WidgetKit/Core/UIFont.h"
#include "Scripts/WidgetKit/Core/UILabel.h"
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

// Glyphs of the engine font and the bitmap font the labels draw with: every printable character
// advances 9 (a 7 x 15 quad 1 right of the pen, its top 12 above the base line), the space 4.
constexpr int32_t kLabelWidth = 400;
constexpr int32_t kLabelSize = 16;

struct Labels
{
    Ref<WidgetKit::UILabel> bitmap, engine;
    Ref<OrvelEngine::Font> engineFont;
    Ref<WidgetKit::BufferList<OrvelEngine::Vector3>> verts;
    Ref<WidgetKit::BufferList<OrvelEngine::Vector2>> uvs;
    Ref<WidgetKit::BufferList<OrvelEngine::Color32>> cols;
};

Ref<OrvelEngine::Font> FixedEngineFont()
{
    auto* font = static_cast<TextRenderingPrivate::Font*>(
        Object::Produce(TextRenderingPrivate::Font::kClassID, 0, kMemBaseObject, kCreationModeNormal));
    font->Reset();
    font->m_FontSize = kLabelSize;
    font->m_LineSpacing = float(kLabelSize);
    font->m_Ascent = 12.0f;
    for (uint32_t c = '!'; c <= '~'; ++c)
        font->AddCharacterInfo(Rectf{0.25f, 0.5f, 0.125f, 0.25f}, Rectf{1, 12, 7, -15}, c, false, 0, 0, 9.0f);
    font->AddCharacterInfo(Rectf{}, Rectf{}, ' ', false, 0, 0, 4.0f);
    return Ref<OrvelEngine::Font>(static_cast<OrvelEngine::Font*>(GetOrCreateScriptingObject(font)));
}

Ref<WidgetKit::UILabel> AddLabel(MonoScript* script)
{
    Ref<WidgetKit::UILabel> label = AddKit<WidgetKit::UILabel>(*MakeObject("Label", nullptr), script);
    label->SetSize(kLabelWidth, kLabelSize);
    label->SetOverflowMethod(WidgetKit::UILabel::Overflow::ExpandHeight);
    label->SetStoredPivot(WidgetKit::UIWidget::Pivot::TopLeft);
    return label;
}

Labels& GetLabels()
{
    static Labels labels;
    if (!labels.bitmap.IsNull())
        return labels;
    const Scene& scene = GetScene();
    labels.verts = WidgetKit::NewBufferList<OrvelEngine::Vector3>();
    labels.uvs = WidgetKit::NewBufferList<OrvelEngine::Vector2>();
    labels.cols = WidgetKit::NewBufferList<OrvelEngine::Color32>();
    dynamic_array<Object*> managers(kMemTempAlloc);
    Object::FindObjectsOfType(MonoManager::kClassID, managers, false);
    GetManagerTable().SetManager(kMonoManagerSlot, static_cast<MonoManager*>(managers[0]));
    SetScriptComponentSupport(&GetScriptingComponentSupport());
    MonoScript* labelScript = MakeBenchmarkScript(WidgetKit::kLabelClassName, WidgetKit::kAssemblyFileName);
    MonoScript* fontScript = MakeBenchmarkScript(WidgetKit::kFontClassName, WidgetKit::kAssemblyFileName);
    Ref<WidgetKit::UIFont> font = AddKit<WidgetKit::UIFont>(*MakeObject("Font", nullptr), fontScript);
    font->fontData->size = kLabelSize;
    font->fontData->textureWidth = 256;
    font->fontData->textureHeight = 256;
    for (int32_t c = ' '; c <= '~'; ++c)
    {
        Ref<WidgetKit::BitmapGlyph> glyph = font->fontData->GetGlyph(c, true);
        glyph->width = c == ' ' ? 0 : 7;
        glyph->height = c == ' ' ? 0 : 15;
        glyph->offsetX = 1;
        glyph->offsetY = 4;
        glyph->advance = c == ' ' ? 4 : 9;
    }
    labels.engineFont = FixedEngineFont();
    labels.bitmap = AddLabel(labelScript);
    labels.bitmap->SetBitmapFont(font);
    labels.engine = AddLabel(labelScript);
    labels.engine->SetEngineFont(labels.engineFont);
    labels.engine->SetRequestedSize(kLabelSize);
    const Ref<calvex::String> text = calvex::String::FromUtf16(scene.text);
    labels.bitmap->SetText(text);
    labels.engine->SetText(text);
    return labels;
}

// One label's text wrapped again and printed into emptied streams, as its panel refills it.
void WrapAndPrint(benchmark::State& state, WidgetKit::UILabel& label)
{
    Labels& labels = GetLabels();
    for (auto _ : state)
    {
        label.SetNeedsLayout(true);
        labels.verts->Clear();
        labels.uvs->Clear();
        labels.cols->Clear();
        label.FillGeometry(*labels.verts, *labels.uvs, *labels.cols);
        benchmark::DoNotOptimize(labels.verts->items.Get());
    }
    state.SetItemsProcessed(state.iterations() * kCharacters);
}

void BM_LabelBitmapFont(benchmark::State& state)
{
    WrapAndPrint(state, *GetLabels().bitmap);
}
BENCHMARK(BM_LabelBitmapFont)->Unit(benchmark::kMicrosecond);

void BM_LabelEngineFont(benchmark::State& state)
{
    WrapAndPrint(state, *GetLabels().engine);
}
BENCHMARK(BM_LabelEngineFont)->Unit(benchmark::kMicrosecond);

void BM_TextGeneratorPopulate(benchmark::State& state)
{
    Labels& labels = GetLabels();
    calvex::InvocationScope invocation;
    Ref<OrvelEngine::TextGenerator> generator = calvex::New<OrvelEngine::TextGenerator>();
    OrvelEngine::TextGeneratorSettings settings;
    settings.font = labels.engineFont;
    settings.fontSize = 0; // the font's own 16: a fixed font takes no other size
    settings.generationExtents = OrvelEngine::Vector2{float(kLabelWidth), 1000000.0f};
    settings.verticalOverflow = 1;
    settings.pivot = OrvelEngine::Vector2{0.0f, 1.0f};
    settings.color = OrvelEngine::Color{1, 1, 1, 1};
    const Ref<calvex::String> text = labels.bitmap->GetText();
    for (auto _ : state)
    {
        // Laid out anew each time, as the label is: an unchanged text would come from the cache.
        generator->Invalidate();
        benchmark::DoNotOptimize(generator->Populate(text, settings));
    }
    generator->Dispose();
    state.SetItemsProcessed(state.iterations() * kCharacters);
}
BENCHMARK(BM_TextGeneratorPopulate)->Unit(benchmark::kMicrosecond);
} // namespace
