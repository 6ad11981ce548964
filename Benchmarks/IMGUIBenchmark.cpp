// The immediate-mode GUI on the recording device, with the built-in GUI shaders, font and skin images the
// GUI sample's bundle carries (its default resources, opened as the player does): a repaint of 200 framed
// labels through DoGUIEvent (display state, clip, style layout, text-mesh cache, the draws) against drawing
// the same boxes and the same cached text meshes directly in the same run (target at most 1.5x); and the
// size of a cached label (CalcGUIStyleSize) against the text-mesh cache lookup alone (at most 1.2x).
#include "Benchmarks/Support/BenchmarkEngineClasses.h"
#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/Files/AsyncReadManager.h"
#include "Runtime/Files/FilePaths.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/GUI/DisplayGUIState.h"
#include "Runtime/GUI/GUIClip.h"
#include "Runtime/GUI/GUIStyleDrawing.h"
#include "Runtime/GUI/GUIStyleMeasure.h"
#include "Runtime/GUI/IMGUIManager.h"
#include "Runtime/Graphics/Device/CurrentGfxDevice.h"
#include "Runtime/Graphics/Device/Recording/RecordingGfxDevice.h"
#include "Runtime/Graphics/Textures/Texture2D.h"
#include "Runtime/Interfaces/IIMGUI.h"
#include "Runtime/Interfaces/ModuleInterfaces.h"
#include "Runtime/Player/PlayerStartup.h"
#include "Runtime/Player/Settings/BuiltinResourceManager.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Text/TextMeshCache.h"
#include "Runtime/Text/TextRenderingModule.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace
{
constexpr int32_t kLabels = 200;
constexpr int32_t kRepaint = 7;

// Ten columns of twenty rows of 30 x 12 labels over a 320 x 240 target.
Rectf LabelRect(int32_t i)
{
    return Rectf{float(i % 10) * 32.0f, float(i / 10) * 12.0f, 30.0f, 12.0f};
}

std::vector<uint16_t> Utf16(const std::string& text)
{
    return std::vector<uint16_t>(text.begin(), text.end());
}

struct GUIBench
{
    RecordingGfxDevice* device = nullptr;
    GUIStyle style;
    std::vector<GUIContentRecord> contents;
    Texture* background = nullptr;
    bool ready = false;
};

// Opens the GUI sample's bundle once: its default resources serve the shaders, the font and the images.
GUIBench& Bench()
{
    static GUIBench bench;
    static bool opened = false;
    if (opened)
        return bench;
    opened = true;
    StartEngineClasses();
    InitializeFileSystem();
    InitializeManagerTableClassIDs();
    if (!CreateAsyncReadManager())
        return bench;
    SetCurrentDirectory(ORVEL_GUI_BUNDLE "/Data");
    CreatePersistentManager();
    RegisterBuiltinResourceFiles(ORVEL_GUI_BUNDLE);
    GetBuiltinResourceManager().RegisterResources();
    InitializeTextRenderingModule();
    CreateIMGUIManager();
    RecordingGfxDevice::Options options;
    options.width = 320;
    options.height = 240;
    bench.device = OrvelNew<RecordingGfxDevice>(kMemGfxDevice, options);
    SetGfxDevice(bench.device);
    bench.background = static_cast<Texture*>(
        GetBuiltinResourceManager().GetResource(Texture2D::kClassID, "GameSkin/box.png"));
    bench.style.m_States[GUIStyle::kNormal].m_Background.instanceID =
        bench.background != nullptr ? bench.background->GetInstanceID() : 0;
    bench.style.m_States[GUIStyle::kNormal].m_TextColor = ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f);
    bench.style.m_Border = RectOffset{4, 4, 4, 4};
    bench.style.m_Alignment = 4;
    for (int32_t i = 0; i < kLabels; ++i)
        bench.contents.push_back(GUIContentRecord{Utf16("L" + std::to_string(i % 40)), {}, 0});
    bench.ready = bench.background != nullptr && GetGUIStyleFont(bench.style) != nullptr;
    return bench;
}

// A GUI script drawing the labels as OnGUI does, on repaint.
class LabelScript final : public GUIScriptTarget
{
public:
    explicit LabelScript(GUIBench& bench) : m_Bench(bench) { link.target = this; }
    ~LabelScript() { link.Unlink(); }

    bool DoGUI(int32_t, int32_t, int32_t display) override
    {
        DisplayGUIState& state = *GetDisplayGUIState(display);
        InputEvent& event = *state.currentEvent;
        BeginGUIClip(state, event);
        BeginOnGUI(state, record);
        for (int32_t i = 0; i < kLabels; ++i)
            DoGUILabel(m_Bench.style, state, LabelRect(i), m_Bench.contents[size_t(i)]);
        EndOnGUI(state);
        EndGUIClip(state, event);
        return false;
    }
    BehaviourGUIRecord& GetGUIRecord() override { return record; }
    uint32_t GetGUIDisplayMask() const override { return 1; }
    bool UsesGUILayout() const override { return false; }

    BehaviourGUIRecord record;
    GUIScriptLink link;

private:
    GUIBench& m_Bench;
};

void BM_RepaintLabelsThroughDoGUIEvent(benchmark::State& state)
{
    GUIBench& bench = Bench();
    if (!bench.ready)
        return state.SkipWithError("the GUI sample's bundle is not built (orvel_sample_gui)");
    LabelScript script(bench);
    GetIMGUIManagerPtr()->AddGUIScript(script.link);
    for (auto _ : state)
    {
        InputEvent event(0);
        event.type = kRepaint;
        GetIMGUIManagerPtr()->DoGUIEvent(event, false);
    }
    state.SetItemsProcessed(state.iterations() * kLabels);
}
BENCHMARK(BM_RepaintLabelsThroughDoGUIEvent);

// The peer: the same backgrounds and the same cached meshes, drawn straight through the clip materials.
void BM_DrawLabelBoxesAndMeshesDirectly(benchmark::State& state)
{
    GUIBench& bench = Bench();
    if (!bench.ready)
        return state.SkipWithError("the GUI sample's bundle is not built (orvel_sample_gui)");
    const ColorRGBAf white(1.0f, 1.0f, 1.0f, 1.0f);
    TextRenderingPrivate::Font* font = GetGUIStyleFont(bench.style);
    DisplayGUIState& display = *GetDisplayGUIState(0);
    InputEvent event(0);
    event.type = kRepaint;
    for (auto _ : state)
    {
        BeginGUIClip(display, event);
        for (int32_t i = 0; i < kLabels; ++i)
        {
            const Rectf rect = LabelRect(i);
            DrawGUIClipTexture(rect, bench.background, white, 4, 4, 4, 4);
            if (TextRenderingPrivate::TextMeshCacheEntry* mesh =
                    GetGUIStyleTextMesh(bench.style, rect, bench.contents[size_t(i)], white, 0.0f))
                DrawGUITextMesh(*mesh, font, rect, white);
        }
        EndGUIClip(display, event);
    }
    state.SetItemsProcessed(state.iterations() * kLabels);
}
BENCHMARK(BM_DrawLabelBoxesAndMeshesDirectly);

void BM_CalcSizeOfCachedLabel(benchmark::State& state)
{
    GUIBench& bench = Bench();
    if (!bench.ready)
        return state.SkipWithError("the GUI sample's bundle is not built (orvel_sample_gui)");
    const DisplayGUIState& display = *GetDisplayGUIState(0);
    const GUIContentRecord& content = bench.contents[7];
    for (auto _ : state)
        benchmark::DoNotOptimize(CalcGUIStyleSize(bench.style, display, content));
}
BENCHMARK(BM_CalcSizeOfCachedLabel);

// The peer: the lookup the size comes from, in the measuring colour.
void BM_TextMeshCacheLookup(benchmark::State& state)
{
    GUIBench& bench = Bench();
    if (!bench.ready)
        return state.SkipWithError("the GUI sample's bundle is not built (orvel_sample_gui)");
    const DisplayGUIState& display = *GetDisplayGUIState(0);
    const GUIContentRecord& content = bench.contents[7];
    const ColorRGBAf color = GetGUIStyleMeasureColor(bench.style, display);
    const Rectf none{0.0f, 0.0f, 0.0f, 0.0f};
    for (auto _ : state)
        benchmark::DoNotOptimize(GetGUIStyleTextMesh(bench.style, none, content, color, 0.0f));
}
BENCHMARK(BM_TextMeshCacheLookup);
} // namespace
