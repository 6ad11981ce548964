// The engine UI module's text against the generator alone, each pair in the same run: a text element's
// mesh of 1,000 characters against the generator's layout with its vertices copied into the same vertex
// helper; and an input field's label update for a 2,000-character single-line text with the caret at the
// end against the full text's layout alone. Every iteration lays out again (the generators are
// invalidated), as a changed text would. The font is a static one of fixed metrics made in process.
// Also a dropdown of the default controls showing its list of 50 options, against cloning its item 50
// times; the list, or the clones, go between iterations, outside the timing.
#include "Benchmarks/Support/BenchmarkScripting.h"
#include "Benchmarks/Support/BenchmarkUIObjects.h"
#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Mono/ScriptComponentSupport.h"
#include "Runtime/Mono/ScriptingObjectAPI.h"
#include "Runtime/Text/Font.h"
#include "Scripts/EngineAPI/GUI/Canvas.h"
#include "Scripts/EngineUI/Core/DefaultControlFactory.h"
#include "Scripts/EngineUI/Core/Dropdown.h"
#include "Scripts/EngineUI/Core/EngineUIAssembly.h"
#include "Scripts/EngineUI/Core/InputField.h"
#include "Scripts/EngineUI/Core/Text.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace
{
using calvex::Ref;
using OrvelEngine::TextGenerator;
using OrvelEngine::UIVertex;
using OrvelEngine::Vector2;
using OrvelEngine::UI::InputField;
using OrvelEngine::UI::Text;
using OrvelEngine::UI::VertexHelper;

// Builds one canvas scene on first use and times three paths of the module through it, each beside
// a loop that does the core work by hand. GetScene runs ahead of the timing loops, and the
// benchmarks share the scene it returns, so a state left behind by one is what the next one meets.
// The plain loops take their text, settings or item from the same scene objects, which keeps the
// inputs of a pair equal. The text loops invalidate a generator before each pass and the dropdown
// loops destroy what they made with the timer paused, so one iteration does not profit from the
// last.
constexpr const char* kAssembly = "UITextBenchmark.dll";
constexpr int kMeshCharacters = 1000;
constexpr int kFieldCharacters = 2000;
constexpr int kDropdownOptions = 50;

// Reached through the assembly entry in GetScene, which pairs it with kAssembly; Script has to
// look classes up under that same name.
void RegisterBenchAssembly(calvex::AssemblyBuilder& a)
{
    OrvelEngine::UI::RegisterEngineUIAssembly(a);
}

MonoScript* Script(const char* name)
{
    return BenchmarkUI::Script(kAssembly, name, OrvelEngine::UI::kManagedNamespace);
}

// The native font is made and given its metrics first, and only then wrapped as the scripting
// object that the texts take.
Ref<OrvelEngine::Font> MakeFont()
{
    auto* native = static_cast<TextRenderingPrivate::Font*>(
        Object::Produce(TextRenderingPrivate::Font::kClassID, 0, kMemBaseObject, kCreationModeNormal));
    native->Reset();
    native->m_FontSize = 14;
    native->m_LineSpacing = 16.0f;
    native->m_Ascent = 11.0f;
    // Covers the 58 code points from 'A' (65) to 'z' (122), the six signs between 'Z' and 'a'
    // included, all with the same rectangles. Letters writes only 'a' to 'z', so its strings stay
    // inside this range.
    for (uint32_t c = 'A'; c <= 'z'; ++c)
        native->AddCharacterInfo(Rectf{0, 0, 0.1f, 0.1f}, Rectf{1, 11, 8, -14}, c, false, 0, 0, 9.0f);
    return Ref<OrvelEngine::Font>(static_cast<OrvelEngine::Font*>(GetOrCreateScriptingObject(native)));
}

// Cycles through the alphabet with no space or line break: index 25 gives 'z', 26 gives 'a' again,
// and a text of 1,000 ends in 'l' (999 % 26 = 11).
Ref<calvex::String> Letters(int count)
{
    std::string text;
    for (int i = 0; i < count; ++i)
        text.push_back(static_cast<char>('a' + i % 26));
    return calvex::NewString(text);
}

// A canvas with a 1,000-character text wrapping in 900 x 900, and a field 200 x 30 whose label holds a
// 2,000-character single-line text.
struct Scene
{
    Ref<Text> text;
    // Left in the editing state by GetScene, and the source of both label benchmarks' text.
    Ref<InputField> field;
    Ref<OrvelEngine::UI::Dropdown> dropdown;
};

// The default controls' dropdown under the canvas with 50 options, its texts in the font.
Ref<OrvelEngine::UI::Dropdown> MakeDropdown(Orvel::GameObject* canvas, const Ref<OrvelEngine::Font>& font)
{
    using OrvelEngine::UI::DefaultControlFactory;
    const Ref<OrvelEngine::GameObject> root = DefaultControlFactory::CreateDropdown({});
    // The factory works on scripting objects, so the native canvas is passed as its scripting
    // counterpart.
    DefaultControlFactory::ParentAndAlign(
        root, Ref<OrvelEngine::GameObject>(
                  static_cast<OrvelEngine::GameObject*>(GetOrCreateScriptingObject(canvas))));
    // The font is set on the texts found under the root before a list is shown, so this work stays
    // out of the timed Show.
    const OrvelEngine::ArrayOf<Text> texts = root->GetComponentsInChildren<Text>(true);
    for (uint32_t i = 0; i < texts->Length(); ++i)
        (*texts)[i]->set_font(font);
    const Ref<OrvelEngine::UI::Dropdown> dropdown = root->GetComponent<OrvelEngine::UI::Dropdown>();
    const Ref<calvex::List<Ref<calvex::String>>> options = calvex::List<Ref<calvex::String>>::New();
    for (int i = 0; i < kDropdownOptions; ++i)
        options->Add(calvex::NewString("Option " + std::to_string(i)));
    // Options the control already has are dropped first; the list must hold exactly
    // kDropdownOptions, because DropdownShowOfTheModule stops with an error on another count.
    dropdown->ClearOptions();
    dropdown->AddTextOptions(options);
    return dropdown;
}

Scene& GetScene()
{
    static bool started = false;
    if (!started)
    {
        // Static, so the pointer handed on stays valid after this block ends.
        static const calvex::AssemblyEntry kEntry{kAssembly, &RegisterBenchAssembly};
        StartScriptingForBenchmarks(&kEntry);
        // The controls' factory adds script components by class, as a running game does.
        dynamic_array<Object*> managers(kMemTempAlloc);
        // Has to follow the start of scripting, since managers[0] is read on the assumption that a
        // MonoManager exists by then.
        Object::FindObjectsOfType(MonoManager::kClassID, managers, false);
        GetManagerTable().SetManager(kMonoManagerSlot, static_cast<MonoManager*>(managers[0]));
        SetScriptComponentSupport(&GetScriptingComponentSupport());
        started = true;
    }
    // The initialiser runs once, on the first call; later calls return the same objects. It needs
    // the scripting set up above, so the two blocks cannot change places.
    static Scene scene = []
    {
        Scene s;
        // The benchmarks open their own scope only after GetScene returns, so the build needs one
        // for itself.
        calvex::InvocationScope invocation;
        // The field's positions read the composition string of the input manager.
        auto* input = static_cast<InputManager*>(Object::RegisterWithNewInstanceID(
            ProduceObject<InputManager>(kMemBaseObject, kCreationModeNormal)));
        // In its slot before the field is made, because setting the field's text and caret comes
        // later in this function.
        GetManagerTable().SetManager(kInputManagerSlot, input);
        const Ref<OrvelEngine::Font> font = MakeFont();
        std::string error;
        Orvel::GameObject* canvas = BenchmarkUI::UIObject("Canvas", nullptr);
        AddComponentByName(*canvas, "Canvas", &error);
        Orvel::GameObject* textObject = BenchmarkUI::UIObject("Text", canvas);
        AddComponentByName(*textObject, "CanvasRenderer", &error);
        s.text = BenchmarkUI::AddScript<Text>(*textObject, Script("Text"));
        // TextMeshPlain passes the same 900 x 900 to MakeGeneratorSettings; a change here must be
        // made there too, or the pair lays out different boxes.
        s.text->get_rectTransform()->set_sizeDelta(Vector2{900.0f, 900.0f});
        s.text->set_font(font);
        s.text->set_text(Letters(kMeshCharacters));

        Orvel::GameObject* fieldObject = BenchmarkUI::UIObject("Field", canvas);
        AddComponentByName(*fieldObject, "CanvasRenderer", &error);
        Orvel::GameObject* labelObject = BenchmarkUI::UIObject("Label", fieldObject);
        AddComponentByName(*labelObject, "CanvasRenderer", &error);
        const Ref<Text> label = BenchmarkUI::AddScript<Text>(*labelObject, Script("Text"));
        // FieldLabelUpdatePlain repeats this 200 x 30 for its settings, so the two must change
        // together.
        label->get_rectTransform()->set_sizeDelta(Vector2{200.0f, 30.0f});
        label->set_font(font);
        label->set_horizontalOverflow(1);
        s.field = BenchmarkUI::AddScript<InputField>(*fieldObject, Script("InputField"));
        s.field->set_label(label);
        s.field->set_text(Letters(kFieldCharacters));
        // Written directly, without an activation call. The caret then goes to 2,000, one past the
        // last character at index 1,999.
        s.field->m_Editing = true;
        s.field->set_caret(kFieldCharacters);
        s.dropdown = MakeDropdown(canvas, font);
        // Runs the canvas update once for the new objects, so their first pass does not fall into
        // a timed loop.
        OrvelEngine::Canvas::SendWillRenderCanvases();
        return s;
    }();
    return scene;
}

void TextMeshOfTheModule(benchmark::State& state)
{
    Scene& scene = GetScene();
    calvex::InvocationScope invocation;
    const Ref<VertexHelper> helper = calvex::New<VertexHelper>();
    for (auto _ : state)
    {
        scene.text->get_drawGenerator()->Invalidate();
        // The helper is reused across iterations; without the clear, each mesh would be added
        // behind the previous one.
        helper->Clear();
        scene.text->OnPopulateMesh(helper);
    }
    state.SetItemsProcessed(state.iterations() * kMeshCharacters);
    helper->Dispose();
}

void TextMeshPlain(benchmark::State& state)
{
    Scene& scene = GetScene();
    calvex::InvocationScope invocation;
    const Ref<VertexHelper> helper = calvex::New<VertexHelper>();
    const Ref<TextGenerator> generator = calvex::New<TextGenerator>();
    // Made once outside the loop, as are the generator and the content, so the plain loop times
    // only layout and copying.
    const OrvelEngine::TextGeneratorSettings settings =
        scene.text->MakeGeneratorSettings(Vector2{900.0f, 900.0f});
    const Ref<calvex::String> content = scene.text->get_text();
    for (auto _ : state)
    {
        generator->Invalidate();
        generator->Populate(content, settings);
        helper->Clear();
        const Ref<calvex::List<UIVertex>> vertices = generator->get_verts();
        // Leaves the last four vertices out. With 4,004 vertices n is 4,000, which gives 1,000
        // quads and 2,000 triangles; with an empty list n is -4 and the loop does not run.
        const int32_t n = vertices->Count() - 4;
        for (int32_t i = 0; i + 3 < n; i += 4)
        {
            for (int32_t k = 0; k < 4; ++k)
                helper->AddVertex(vertices->At(i + k));
            // The helper was cleared and is filled in list order, so index i means the same vertex
            // in both. The quad at 4 becomes (4, 5, 6) and (6, 7, 4), sharing the diagonal from 4
            // to 6.
            helper->AddTriangle(i, i + 1, i + 2);
            helper->AddTriangle(i + 2, i + 3, i);
        }
    }
    state.SetItemsProcessed(state.iterations() * kMeshCharacters);
    generator->Dispose();
    helper->Dispose();
}

void FieldLabelUpdateOfTheModule(benchmark::State& state)
{
    Scene& scene = GetScene();
    calvex::InvocationScope invocation;
    for (auto _ : state)
    {
        // Only the field's full-text generator is invalidated here; the loop does not touch the
        // label's own generator.
        scene.field->get_fullGenerator()->Invalidate();
        scene.field->UpdateLabelText();
    }
    state.SetItemsProcessed(state.iterations() * kFieldCharacters);
}

void FieldLabelUpdatePlain(benchmark::State& state)
{
    Scene& scene = GetScene();
    calvex::InvocationScope invocation;
    const Ref<Text> label = scene.field->get_label();
    const Ref<TextGenerator> generator = calvex::New<TextGenerator>();
    OrvelEngine::TextGeneratorSettings settings = label->MakeGeneratorSettings(Vector2{200.0f, 30.0f});
    // The 2,000 characters do not fit a 200 x 30 label, and the comparison needs the layout of the
    // full text, past the label's edges as well.
    settings.generateOutOfBounds = true;
    const Ref<calvex::String> content = scene.field->get_text();
    for (auto _ : state)
    {
        generator->Invalidate();
        generator->Populate(content, settings);
    }
    state.SetItemsProcessed(state.iterations() * kFieldCharacters);
    generator->Dispose();
}

// The shown list and its blocker destroyed at once, as disabling the dropdown would.
void DestroyShownList(OrvelEngine::UI::Dropdown& dropdown)
{
    OrvelEngine::Object::DestroyImmediate(Ref<OrvelEngine::Object>(dropdown.m_Dropdown.Get()));
    OrvelEngine::Object::DestroyImmediate(Ref<OrvelEngine::Object>(dropdown.m_Blocker.Get()));
    // Reset by hand, so the next Show finds no list, blocker or items left from this one.
    dropdown.m_Dropdown = nullptr;
    dropdown.m_Blocker = nullptr;
    dropdown.m_Items->Clear();
}

void DropdownShowOfTheModule(benchmark::State& state)
{
    Scene& scene = GetScene();
    calvex::InvocationScope invocation;
    for (auto _ : state)
    {
        scene.dropdown->Show();
        state.PauseTiming();
        // Checked before DestroyShownList empties m_Items. After an error the rest of this
        // iteration still runs, so the list is destroyed, and then the loop ends.
        if (scene.dropdown->m_Items->Count() != kDropdownOptions)
            state.SkipWithError("the list does not hold one item per option");
        DestroyShownList(*scene.dropdown);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kDropdownOptions);
}

void DropdownItemClonesPlain(benchmark::State& state)
{
    Scene& scene = GetScene();
    calvex::InvocationScope invocation;
    // The item is reached from its text, as the parent of the item text's object.
    const Ref<OrvelEngine::GameObject> item =
        scene.dropdown->get_itemText()->get_transform()->get_parent()->get_gameObject();
    // Sized in advance, so the timed loop only assigns and the vector never grows in it.
    std::vector<Ref<OrvelEngine::GameObject>> clones(kDropdownOptions);
    for (auto _ : state)
    {
        for (Ref<OrvelEngine::GameObject>& clone : clones)
            clone = OrvelEngine::Object::CloneSingle(item);
        // Both dropdown loops pause and resume once per iteration, so the timer's own cost weighs
        // on them alike.
        state.PauseTiming();
        for (Ref<OrvelEngine::GameObject>& clone : clones)
            OrvelEngine::Object::DestroyImmediate(Ref<OrvelEngine::Object>(clone.Get()));
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kDropdownOptions);
}
} // namespace

// The unit only sets how times are printed. Whichever benchmark runs first builds the scene,
// before its own timing starts.
BENCHMARK(TextMeshOfTheModule)->Unit(benchmark::kMicrosecond);
BENCHMARK(TextMeshPlain)->Unit(benchmark::kMicrosecond);
BENCHMARK(FieldLabelUpdateOfTheModule)->Unit(benchmark::kMicrosecond);
BENCHMARK(FieldLabelUpdatePlain)->Unit(benchmark::kMicrosecond);
BENCHMARK(DropdownShowOfTheModule)->Unit(benchmark::kMicrosecond);
BENCHMARK(DropdownItemClonesPlain)->Unit(benchmark::kMicrosecond);
