// The game's immediate screen elements against a plain loop doing their work, in the same run: a frame
// naming 100 unchanged labels and 100 unchanged numbers of three digits, with the builder's sweep, against
// a loop setting the same texts, sprite names and positions on the same widgets. And the key-value file's
// parse of a text of 1 MB (bytes a second).
#include "Benchmarks/Support/BenchmarkScripting.h"
#include "Benchmarks/Support/BenchmarkWidgetScene.h"
#include "Runtime/Mono/ScriptingObjectAPI.h"
#include "Scripts/CharacterModel/CharacterModelAssembly.h"
#include "Scripts/EngineAPI/Core/Transform.h"
#include "Scripts/Game/AssetLoader.h"
#include "Scripts/Game/GameTexts.h"
#include "Scripts/Game/KeyValueFile.h"
#include "Scripts/Game/Screens/ScreenElementBuilder.h"
#include "Scripts/Game/Screens/ScreenTexts.h"
#include "Scripts/Game/Screens/ViewManager.h"
#include "Scripts/Game/TouchGameAssembly.h"
#include "Scripts/WidgetKit/Core/KitTexts.h"
#include "Scripts/WidgetKit/Core/UILabel.h"
#include "Scripts/WidgetKit/Core/UIPanel.h"
#include "Scripts/WidgetKit/Core/UISprite.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace
{
using calvex::Ref;
using TouchGame::ScreenElementBuilder;

// Count of each kind, so a frame names 200 elements in all.
constexpr int kElements = 100;
// Also the number of sprites per number that the plain loop indexes, so each number element needs
// at least this many digit slots.
constexpr int kDigits = 3;

// Gives the scripting wrapper of an engine object, created on first request. The cast is unchecked
// and relies on the wrapper of a GameObject being of that class.
Ref<OrvelEngine::GameObject> Managed(Orvel::GameObject* object)
{
    return Ref<OrvelEngine::GameObject>(
        static_cast<OrvelEngine::GameObject*>(GetOrCreateScriptingObject(object)));
}

// State shared by the benchmarks here. The three vectors run in parallel: index i gives the label
// name, the number name and the label text of element i.
struct Scene
{
    Ref<ScreenElementBuilder> builder;
    std::vector<Ref<calvex::String>> labelNames, numberNames, texts;
};

Scene& GetScene()
{
    // Built on the first call and kept for the whole process, since the benchmark library may call
    // a function several times. A non-null builder marks the set-up as done, so the runtime is
    // started and the assemblies are loaded only once.
    static Scene scene;
    if (!scene.builder.IsNull())
        return scene;
    StartWidgetKitForBenchmarks();
    calvex::LoadAssembly(Puppet::GetCharacterModelAssemblyEntry());
    calvex::LoadAssembly(TouchGame::GetTouchGameAssemblyEntry());
    InstallScriptComponentsForBenchmarks();
    StringVector names(kMemTempAlloc);
    // The scripts made below name their class by assembly file name, so the list is handed over
    // before the first of them is made.
    for (const char* name : {"OrvelEngine.dll", WidgetKit::kAssemblyFileName, "CharacterModel.dll",
                             TouchGame::kAssemblyFileName})
        names.push_back(String(name));
    GetMonoManager().SetAssemblyNames(names);
    GetMonoManager().AfterLoad(0);
    MonoScript* label = MakeBenchmarkScript("UILabel", WidgetKit::kAssemblyFileName);
    MonoScript* sprite = MakeBenchmarkScript("UISprite", WidgetKit::kAssemblyFileName);

    Orvel::GameObject* layers = MakeObject(TouchGame::kViewLayersName, nullptr);
    AddKit<WidgetKit::UIPanel>(*layers, MakeBenchmarkScript("UIPanel", WidgetKit::kAssemblyFileName));
    // One child per view layer, named by its index followed by the suffix. The layers stand ready
    // before the ViewManager is constructed.
    for (int i = 0; i < TouchGame::kViewLayerCount; ++i)
        MakeObject((std::to_string(i) + TouchGame::kLayerChildSuffix).c_str(), layers);
    Orvel::GameObject* labelPrefab = MakeObject("Label", nullptr);
    AddKit<WidgetKit::UILabel>(*labelPrefab, label);
    Orvel::GameObject* digitsPrefab = MakeObject("Digits", nullptr);
    AddKit<WidgetKit::UISprite>(*MakeObject("Digit", digitsPrefab), sprite);

    calvex::InvocationScope invocation;
    // These two are constructed ahead of the builder, and their references are not kept here.
    calvex::New<TouchGame::AssetLoader>();
    calvex::New<TouchGame::ViewManager>();
    scene.builder = calvex::New<ScreenElementBuilder>();
    scene.builder->RegisterPrefab(Managed(labelPrefab));
    // The digits prefab's registration result becomes the builder's default for numbers; the
    // label's result is not needed.
    scene.builder->defaultDigitsPrefab = scene.builder->RegisterPrefab(Managed(digitsPrefab));
    for (int i = 0; i < kElements; ++i)
    {
        // Strings are made once here so that a timed frame passes existing ones and does not pay
        // for building them.
        scene.labelNames.push_back(calvex::String::FromUtf8("label" + std::to_string(i)));
        scene.numberNames.push_back(calvex::String::FromUtf8("number" + std::to_string(i)));
        scene.texts.push_back(calvex::String::FromUtf8("Score " + std::to_string(i)));
    }
    // The templates are switched off only once both are registered.
    Managed(labelPrefab)->SetActive(false);
    Managed(digitsPrefab)->SetActive(false);
    return scene;
}

// One frame's worth of screen code. Element i sits at y = i * 4, labels at x = 10 and numbers at x
// = 300, so element 25 is at y = 100 and its number shows 25. Names, texts and places are the same
// on every call, which is what makes the elements unchanged.
void NameEverything(Scene& scene, const Ref<calvex::String>& prefix)
{
    for (int i = 0; i < kElements; ++i)
    {
        scene.builder->SetLabel(scene.labelNames[i], 10, i * 4, scene.texts[i]);
        scene.builder->SetNumber(scene.numberNames[i], 300, i * 4, prefix, kDigits, 0, static_cast<float>(i),
                                 24.0f);
    }
}

// A frame of screen code naming every element unchanged, then the builder's sweep.
void ElementsFrameOfTheBuilder(benchmark::State& state)
{
    Scene& scene = GetScene();
    calvex::InvocationScope invocation;
    const Ref<calvex::String> prefix = calvex::String::FromUtf8("digit_");
    // An untimed frame first, so that creating the elements is not measured and the timed frames
    // meet existing ones.
    NameEverything(scene, prefix);
    scene.builder->Sweep();
    for (auto _ : state)
    {
        NameEverything(scene, prefix);
        scene.builder->Sweep();
    }
    // Exactly 200 elements must be left after the sweeps. Any other count means elements were lost
    // or added, and the time would not be that of an unchanged frame, so the run is reported as an
    // error.
    if (scene.builder->Count() != 2 * kElements)
        state.SkipWithError("the elements did not stay");
    state.SetItemsProcessed(state.iterations() * 2 * kElements);
}

// The same widgets' texts, digit sprite names and positions set directly.
void ElementsFramePlain(benchmark::State& state)
{
    Scene& scene = GetScene();
    calvex::InvocationScope invocation;
    const Ref<calvex::String> prefix = calvex::String::FromUtf8("digit_");
    // Makes sure the elements exist, because the results of Find below are used without a null
    // check. This benchmark therefore also works when it is run alone.
    NameEverything(scene, prefix);
    std::vector<Ref<WidgetKit::UILabel>> labels;
    std::vector<Ref<OrvelEngine::Transform>> labelRoots, numberRoots;
    std::vector<std::vector<Ref<WidgetKit::UISprite>>> digits;
    for (int i = 0; i < kElements; ++i)
    {
        Ref<TouchGame::ScreenElement> label = scene.builder->Find(scene.labelNames[i]);
        // The unchecked cast holds because the label prefab carries a UILabel.
        labels.push_back(Ref<WidgetKit::UILabel>(static_cast<WidgetKit::UILabel*>(label->widget.Get())));
        labelRoots.push_back(label->root);
        Ref<TouchGame::ScreenElement> number = scene.builder->Find(scene.numberNames[i]);
        numberRoots.push_back(number->root);
        digits.emplace_back();
        // Collects the sprites up front, so the timed loop pays for no lookup by name or
        // component.
        for (int32_t slot = 0; slot < number->digitSlots->Count(); ++slot)
            digits.back().push_back(
                number->digitSlots->At(slot)->get_gameObject()->GetComponent<WidgetKit::UISprite>());
    }
    // The names are read back from the sprites the builder has filled, so the loop sets what each
    // sprite already shows and changes nothing.
    std::vector<std::vector<Ref<calvex::String>>> spriteNames(kElements);
    for (int i = 0; i < kElements; ++i)
        for (int slot = 0; slot < kDigits; ++slot)
            spriteNames[i].push_back(digits[i][slot]->GetSpriteName());
    for (auto _ : state)
    {
        for (int i = 0; i < kElements; ++i)
        {
            labels[i]->SetText(scene.texts[i]);
            // The builder was given y = i * 4 and the transform takes it negated: element 25 goes
            // to -100.
            labelRoots[i]->set_localPosition(OrvelEngine::Vector3{10.0f, static_cast<float>(-i * 4), 0.0f});
            numberRoots[i]->set_localPosition(OrvelEngine::Vector3{300.0f, static_cast<float>(-i * 4), 0.0f});
            for (int slot = 0; slot < kDigits; ++slot)
                digits[i][slot]->SetSpriteName(spriteNames[i][slot]);
        }
    }
    // The same 200 items per iteration as the builder's frame, so the two rates compare directly.
    state.SetItemsProcessed(state.iterations() * 2 * kElements);
}

// A tuning file of about 1 MB: pairs of both separators, trailing comments and comment lines.
Ref<calvex::String> MegabyteOfPairs()
{
    std::string text;
    // Stops at the first size of at least 1,048,576 bytes, so the text overshoots by less than one
    // step. Even indices use a colon and odd ones an equals sign: the text starts with "# section
    // 0", "key0:0 # note", "key1=7 # note". No key occurs twice.
    for (int i = 0; text.size() < (size_t(1) << 20); ++i)
    {
        if (i % 10 == 0)
            text += "# section " + std::to_string(i) + "\n";
        text += "key" + std::to_string(i) + (i % 2 ? "=" : ":") + std::to_string(i * 7) + " # note\n";
    }
    return calvex::String::FromUtf8(text);
}

void KeyValueParse(benchmark::State& state)
{
    // Called for its side effect alone: the runtime and the game's assembly must be up before a
    // KeyValueFile is made.
    GetScene();
    calvex::InvocationScope invocation;
    const Ref<calvex::String> text = MegabyteOfPairs();
    // One file object takes every parse, so its creation is not timed.
    Ref<TouchGame::KeyValueFile> file = TouchGame::KeyValueFile::New(calvex::String::FromUtf8("Tuning"));
    for (auto _ : state)
        file->Parse(text, true);
    // The length can stand for bytes because the text is pure ASCII, one byte per character in
    // UTF-8.
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text->Length()));
}
} // namespace

BENCHMARK(ElementsFrameOfTheBuilder);
BENCHMARK(ElementsFramePlain);
BENCHMARK(KeyValueParse)->Unit(benchmark::kMillisecond);
