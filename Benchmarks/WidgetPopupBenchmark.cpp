// Opening a popup list of 50 items against building the same widgets
// directly, in the same run: each iteration opens the list (a background and
// a highlight sprite, 50 labels of an engine font with their listeners and
// hit colliders, laid out and fitted into the panel; not animated, so the
// building itself is measured) and destroys it at once, against creating 50
// labels with the same font, text and position, two sprites and the 50 hit
// colliders of the list's row size under a new object and destroying that.
#include "Benchmarks/Support/BenchmarkScripting.h"
#include "Benchmarks/Support/BenchmarkWidgetScene.h"
#include "Runtime/Mono/ScriptingObjectAPI.h"
#include "Runtime/Text/Font.h"
#include "Scripts/EngineAPI/Core/GameObject.h"
#include "Scripts/EngineAPI/Physics/BoxCollider.h"
#include "Scripts/WidgetKit/Controls/UIPopupList.h"
#include "Scripts/WidgetKit/Core/KitTexts.h"
#include "Scripts/WidgetKit/Core/UIAtlas.h"
#include "Scripts/WidgetKit/Core/UILabel.h"
#include "Scripts/WidgetKit/Core/UIPanel.h"
#include "Scripts/WidgetKit/Core/UISprite.h"
#include "Scripts/WidgetKit/Core/UISpriteData.h"
#include "Scripts/WidgetKit/Core/WidgetTools.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace
{
using calvex::Ref;
using OrvelEngine::GameObject;
using WidgetKit::UIPopupList;

constexpr int kItems = 50;
constexpr int32_t kFontSize = 16;
// The rows' width inside a 200-wide list with 8-pixel borders and padding 4.
constexpr float kRowWidth = 176.0f;

struct Scene
{
    Ref<UIPopupList> popup;
    Ref<GameObject> parent;
    Ref<WidgetKit::UIAtlas> atlas;
    Ref<OrvelEngine::Font> font;
    std::vector<Ref<calvex::String>> items;
};

Ref<calvex::String> Text(const char* text)
{
    return calvex::String::FromUtf8(text);
}

// Every printable character advances 9, the space 4.
Ref<OrvelEngine::Font> FixedEngineFont()
{
    auto* font = static_cast<TextRenderingPrivate::Font*>(
        Object::Produce(TextRenderingPrivate::Font::kClassID, 0, kMemBaseObject, kCreationModeNormal));
    font->Reset();
    font->m_FontSize = kFontSize;
    font->m_LineSpacing = float(kFontSize);
    font->m_Ascent = 12.0f;
    for (uint32_t c = '!'; c <= '~'; ++c)
        font->AddCharacterInfo(Rectf{0.25f, 0.5f, 0.125f, 0.25f}, Rectf{1, 12, 7, -15}, c, false, 0, 0, 9.0f);
    font->AddCharacterInfo(Rectf{}, Rectf{}, ' ', false, 0, 0, 4.0f);
    return Ref<OrvelEngine::Font>(static_cast<OrvelEngine::Font*>(GetOrCreateScriptingObject(font)));
}

void AddRecord(const Ref<WidgetKit::UIAtlas>& atlas, const char* name, int32_t border)
{
    Ref<WidgetKit::UISpriteData> record = calvex::New<WidgetKit::UISpriteData>();
    record->name = Text(name);
    record->width = 32;
    record->height = 32;
    record->borderLeft = record->borderRight = record->borderTop = record->borderBottom = border;
    atlas->sprites->Add(record);
}

Scene& GetScene()
{
    static Scene scene;
    if (!scene.popup.IsNull())
        return scene;
    StartWidgetKitForBenchmarks();
    InstallScriptComponentsForBenchmarks();
    const char* kit = WidgetKit::kAssemblyFileName;
    Orvel::GameObject* root = MakeObject("UI Root", nullptr);
    AddKit<WidgetKit::UIPanel>(*root, MakeBenchmarkScript("UIPanel", kit));
    scene.atlas =
        AddKit<WidgetKit::UIAtlas>(*MakeObject("Atlas", nullptr), MakeBenchmarkScript("UIAtlas", kit));
    AddRecord(scene.atlas, "Back", 8);
    AddRecord(scene.atlas, "High", 0);
    scene.font = FixedEngineFont();
    Orvel::GameObject* trigger = MakeObject("Colour", root);
    Ref<WidgetKit::UIWidget> widget =
        AddKit<WidgetKit::UIWidget>(*trigger, MakeBenchmarkScript("UIWidget", kit));
    widget->SetSize(200, 20);
    scene.popup = AddKit<UIPopupList>(*trigger, MakeBenchmarkScript("UIPopupList", kit));
    scene.popup->atlas = scene.atlas;
    scene.popup->trueTypeFont = scene.font;
    scene.popup->backgroundSprite = Text("Back");
    scene.popup->highlightSprite = Text("High");
    scene.popup->isAnimated = false;
    for (int i = 0; i < kItems; ++i)
    {
        scene.items.push_back(Text(("Item " + std::to_string(i)).c_str()));
        scene.popup->AddItem(scene.items.back());
    }
    scene.parent = widget->get_transform()->get_parent()->get_gameObject();
    scene.popup->Show();
    if (!scene.popup->get_isOpen() || scene.popup->mLabelList->Count() != kItems)
        std::abort();
    return scene;
}

// Destroys the open list at once (the list's own close destroys it at the end of a frame no loop runs here).
void DestroyList(UIPopupList& popup)
{
    OrvelEngine::Object::DestroyImmediate(Ref<OrvelEngine::Object>(popup.mChild.Get()));
    popup.mChild = Ref<GameObject>();
    popup.mBackground = Ref<WidgetKit::UISprite>();
    popup.mHighlight = Ref<WidgetKit::UISprite>();
    popup.mHighlightedLabel = Ref<WidgetKit::UILabel>();
    popup.mLabelList->Clear();
}

void PopupOpenOfTheKit(benchmark::State& state)
{
    Scene& scene = GetScene();
    calvex::InvocationScope invocation;
    for (auto _ : state)
    {
        DestroyList(*scene.popup);
        scene.popup->Show();
    }
    state.SetItemsProcessed(state.iterations() * kItems);
}

void PopupOpenPlain(benchmark::State& state)
{
    Scene& scene = GetScene();
    calvex::InvocationScope invocation;
    Ref<GameObject> list;
    for (auto _ : state)
    {
        if (list)
            OrvelEngine::Object::DestroyImmediate(Ref<OrvelEngine::Object>(list.Get()));
        list = WidgetKit::WidgetTools::CreateChild(scene.parent);
        WidgetKit::WidgetTools::CreateChildSprite(list, scene.atlas, Text("Back"))
            ->SetPivot(WidgetKit::UIWidget::Pivot::TopLeft);
        WidgetKit::WidgetTools::CreateChildSprite(list, scene.atlas, Text("High"))
            ->SetPivot(WidgetKit::UIWidget::Pivot::TopLeft);
        float y = -4.0f;
        for (int i = 0; i < kItems; ++i)
        {
            const Ref<WidgetKit::UILabel> label =
                WidgetKit::WidgetTools::CreateChildWidget<WidgetKit::UILabel>(list);
            label->SetPivot(WidgetKit::UIWidget::Pivot::TopLeft);
            label->SetEngineFont(scene.font);
            label->SetRequestedSize(kFontSize);
            label->SetText(scene.items[size_t(i)]);
            label->get_transform()->set_localPosition(OrvelEngine::Vector3{12.0f, y, -1.0f});
            label->SetOverflowMethod(WidgetKit::UILabel::Overflow::ExpandBoth);
            benchmark::DoNotOptimize(label->GetTextExtent());
            WidgetKit::WidgetTools::AddHitCollider(label->get_gameObject());
            // The list's row colliders: as wide as the widest row, as high as a row and its padding.
            const Ref<OrvelEngine::BoxCollider> box = label->GetComponent<OrvelEngine::BoxCollider>();
            box->set_center(OrvelEngine::Vector3{kRowWidth / 2.0f, -kFontSize / 2.0f, box->get_center().z});
            box->set_size(OrvelEngine::Vector3{kRowWidth, kFontSize + 4.0f, 1.0f});
            y -= 20.0f;
        }
    }
    if (list)
        OrvelEngine::Object::DestroyImmediate(Ref<OrvelEngine::Object>(list.Get()));
    state.SetItemsProcessed(state.iterations() * kItems);
}
} // namespace

BENCHMARK(PopupOpenOfTheKit)->Unit(benchmark::kMicrosecond);
BENCHMARK(PopupOpenPlain)->Unit(benchmark::kMicrosecond);
