// Reads the widget kit's components from damaged stored bytes and plays
// three frames of them on the recording devices (the graphics device and the
// kit tests' draw-call device): a root, a panel and a soft-edged panel inside
// it, and one-quad widgets anchored to the camera's edges, to another widget,
// to each other (two of them in a cycle) and across the panels. The level's
// game objects stay; each input adds the components to its inactive
// hierarchy, gives them the layout's settings, reads each one's stored script
// fields from the bytes written once for it with the input's patches applied
// (FuzzObjectPatches.h: the components first, then a block of local position
// and scale per game object), then activates the hierarchy, runs the frames
// (start, update, late update), deactivates it and destroys the components,
// so inputs do not depend on each other. NaN, huge and negative sizes and
// positions, pivots, aspect, anchor and render-queue modes outside their
// enumerations, depths and queues at the int limits, ratio 0 and anchors to
// their own rect or another object must neither crash, overrun nor reach
// undefined behaviour, and every frame must end. The image widgets join them
// in a turned clipping panel nested in the soft-edged one: a texture widget,
// an engine sprite's widget and two atlas sprites, one reading through a
// redirect cycle between two atlases whose records repeat names, leave a
// name empty and lie partly outside the atlas texture. Fuzzed draw types,
// fills, amounts, borders, UV rectangles, flips, records, clip regions and
// angles must still leave every draw call's streams in whole quads. Two fonts
// over the first atlas redirect to each other; their stored glyph tables hold
// rectangles outside the atlas texture and repeated codes, their symbols
// empty sequences and names and unknown sprites: after the frames each is
// looked up, measured and printed through, and every print is whole quads.
// A relay runs a callback list every frame: its records name methods by
// text and take their arguments from members of the relay's game object, so
// damaged names, counts and references give missing methods, arguments of
// the wrong type and missing sources, each logged, never a crash. Controls
// are clicked, pressed and hovered every frame: a looping scale tween, a
// button without a widget to tint, two toggles of one radio group that both
// start on (one with a check mark, one whose validator refuses on) and a tween
// trigger whose target is inactive; fuzzed durations (0, negative, NaN,
// huge), styles, easings, groups and curves must still end every frame. A
// grid and a table of two cells each lay out again every frame: cell sizes,
// column counts and padding of 0, below 0, NaN and at the int limits must
// still place every cell inside its list's storage. Scrolling joins them
// in the soft-edged panel: a scroll view over no content and one over flat
// content, sharing a scroll bar, a stepped slider and a label typed out by a
// typewriter, moved, dragged, wheeled, set and stepped with the values the
// bytes hold: NaN and out-of-range values and steps, rates of 0 and huge ones
// must neither crash nor hang. Popup lists are opened, walked with the arrow
// keys, picked and closed on the first two frames: one without items, one of
// repeated and empty items, one without an atlas, one whose sprites the atlas
// lacks and one with huge paddings; their open lists are destroyed before the
// next input. The inventory example reads two databases of one id whose
// templates repeat ids and names and name body slots, qualities and stat
// identifiers outside their ranges; every frame each template is made into
// an item, equipped, described and dropped on an equipment and a storage
// slot, and looked up by ids inside and outside the 16-bit halves. Drag and
// drop runs without a drag root: an item with a drag scroll view and a
// container of its own below it, a cloning item with a button, and a
// press-and-hold item under an object with no kit root or panel above it are
// pressed, started, moved and released over a container's child, the
// item's own container, a container whose target lies outside the kit's
// root, and nothing, as the event camera notifies them; fuzzed restrictions,
// delays and flags must neither crash nor leave copies behind.
#include "Platform/Calvex/Calvex.h"
#include "Runtime/BaseClasses/BehaviourManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/BaseClasses/MessageDispatchTable.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/GameCode/DelayedCallManager.h"
#include "Runtime/Graphics/Device/CurrentGfxDevice.h"
#include "Runtime/Graphics/Device/Recording/RecordingGfxDevice.h"
#include "Runtime/Graphics/DeviceSupport/TextureFormat.h"
#include "Runtime/Graphics/Sprites/Sprite.h"
#include "Runtime/Graphics/Textures/Texture2D.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Math/Quaternionf.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/ScriptComponentSupport.h"
#include "Runtime/Mono/ScriptFieldTransfer.h"
#include "Runtime/Mono/ScriptingObjectAPI.h"
#include "Runtime/Player/PlayerPlatformHooks.h"
#include "Runtime/Player/ScreenManager.h"
#include "Runtime/Scene/DestroyObject.h"
#include "Runtime/Scene/GameObjectUtility.h"
#include "Runtime/Scene/SceneRootList.h"
#include "Runtime/Scene/Transform.h"
#include "Runtime/Scripting/Bindings/IncludedInternalCalls.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Transfer/BinaryStreamReader.h"
#include "Runtime/Transfer/BinaryStreamWriter.h"
#include "Runtime/Transfer/MemoryCacheReader.h"
#include "Runtime/Transfer/MemoryCacheWriter.h"
#include "Scripts/EngineAPI/EngineAPI.h"
#include "Scripts/EngineAPI/Rendering/Texture2D.h"
#include "Scripts/WidgetKit/Controls/PopupTexts.h"
#include "Scripts/WidgetKit/Controls/TypewriterEffect.h"
#include "Scripts/WidgetKit/Controls/UIButton.h"
#include "Scripts/WidgetKit/Controls/UIDragDropContainer.h"
#include "Scripts/WidgetKit/Controls/UIDragDropItem.h"
#include "Scripts/WidgetKit/Controls/UIGrid.h"
#include "Scripts/WidgetKit/Controls/UIPlayTween.h"
#include "Scripts/WidgetKit/Controls/UIPopupList.h"
#include "Scripts/WidgetKit/Controls/UIScrollBar.h"
#include "Scripts/WidgetKit/Controls/UIScrollView.h"
#include "Scripts/WidgetKit/Controls/UISlider.h"
#include "Scripts/WidgetKit/Controls/UITable.h"
#include "Scripts/WidgetKit/Controls/UIToggle.h"
#include "Scripts/WidgetKit/Core/EventDelegate.h"
#include "Scripts/WidgetKit/Core/KitTexts.h"
#include "Scripts/WidgetKit/Core/UI2DSprite.h"
#include "Scripts/WidgetKit/Core/UIAtlas.h"
#include "Scripts/WidgetKit/Core/UICamera.h"
#include "Scripts/WidgetKit/Core/UIDrawCall.h"
#include "Scripts/WidgetKit/Core/UIFont.h"
#include "Scripts/WidgetKit/Core/UILabel.h"
#include "Scripts/WidgetKit/Core/UIPanel.h"
#include "Scripts/WidgetKit/Core/UIRoot.h"
#include "Scripts/WidgetKit/Core/UISprite.h"
#include "Scripts/WidgetKit/Core/UITexture.h"
#include "Scripts/WidgetKit/Core/UIWidget.h"
#include "Scripts/WidgetKit/Core/WidgetKitAssembly.h"
#include "Scripts/WidgetKit/Core/WidgetText.h"
#include "Scripts/WidgetKit/Examples/Equipment.h"
#include "Scripts/WidgetKit/Examples/ItemDatabase.h"
#include "Scripts/WidgetKit/Examples/UIEquipmentSlot.h"
#include "Scripts/WidgetKit/Examples/UIItemStorage.h"
#include "Scripts/WidgetKit/Examples/UIStorageSlot.h"
#include "Scripts/WidgetKit/Tweens/TweenAlpha.h"
#include "Scripts/WidgetKit/Tweens/TweenScale.h"
#include "Tests/Fuzz/FuzzEngineStart.h"
#include "Tests/Fuzz/FuzzObjectPatches.h"
#include "Tests/Fuzz/FuzzScreen.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <limits>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace FuzzWidgets
{
// A widget of one quad over its rectangle, drawn with one texture and shader.
class FuzzQuad : public WidgetKit::UIWidget
{
    CALVEX_CLASS(FuzzQuad, WidgetKit::UIWidget);

public:
    static calvex::Ref<OrvelEngine::Texture2D> s_Texture;
    static calvex::Ref<OrvelEngine::Shader> s_Shader;

    calvex::Ref<OrvelEngine::Texture> GetMainTexture() override { return s_Texture; }
    calvex::Ref<OrvelEngine::Shader> GetShader() override { return s_Shader; }
    void FillGeometry(WidgetKit::BufferList<OrvelEngine::Vector3>& vertices,
                      WidgetKit::BufferList<OrvelEngine::Vector2>& texCoords,
                      WidgetKit::BufferList<OrvelEngine::Color32>& colours) override
    {
        const Vector4 rect = GetDrawRect();
        const Color32 colour{255, 255, 255, 255};
        for (const Vector3& corner : {Vector3{rect.x, rect.y, 0}, Vector3{rect.x, rect.w, 0},
                                      Vector3{rect.z, rect.w, 0}, Vector3{rect.z, rect.y, 0}})
        {
            vertices.Add(corner);
            texCoords.Add(Vector2{0, 0});
            colours.Add(colour);
        }
    }
};

calvex::Ref<OrvelEngine::Texture2D> FuzzQuad::s_Texture;
calvex::Ref<OrvelEngine::Shader> FuzzQuad::s_Shader;

void FuzzQuad::Reflect(calvex::ClassBuilder<FuzzQuad>& r)
{
    (void)r;
}

// Runs its callback list every frame; the records call its methods.
class FuzzRelay : public OrvelEngine::MonoBehaviour
{
    CALVEX_CLASS(FuzzRelay, OrvelEngine::MonoBehaviour);

public:
    calvex::Ref<WidgetKit::EventDelegate::List> onFrame;
    int32_t total;

    void Update() { WidgetKit::EventDelegate::Execute(onFrame); }
    void TakeInt(int32_t value) { total += value; }
    void TakeStr(calvex::Ref<calvex::String> value) { total += value.IsNull() ? 0 : value->Length(); }
    void Bump() { ++total; }
};

void FuzzRelay::Reflect(calvex::ClassBuilder<FuzzRelay>& r)
{
    r.Field("onFrame", &FuzzRelay::onFrame, calvex::FA::Public);
    r.Field("total", &FuzzRelay::total, calvex::FA::Public);
    r.Method<&FuzzRelay::Update>("Update");
    r.Method("TakeInt", &FuzzRelay::TakeInt);
    r.Method("TakeStr", &FuzzRelay::TakeStr);
    r.Method("Bump", &FuzzRelay::Bump);
}

void RegisterAssembly(calvex::AssemblyBuilder& a)
{
    a.Class<FuzzQuad>("", "FuzzQuad");
    a.Class<FuzzRelay>("", "FuzzRelay");
}
} // namespace FuzzWidgets

namespace
{
constexpr const char* kFuzzAssembly = "WidgetFuzz.dll";

using FuzzScreen = FixedFuzzScreen<1136, 640>;

// The level's game objects, parents before children; the camera's is first.
enum Node : size_t
{
    kCamera,
    kRoot,
    kPanel,
    kFrame,
    kChild,
    kTwinA,
    kTwinB,
    kClip,
    kInner,
    // The image widgets and their atlases, written after the nodes above so
    // that the first seeds' patches keep their objects.
    kImagesFirst,
    kAtlas = kImagesFirst,
    kAtlasBack,
    kTurned,
    kPicture,
    kEngineSprite,
    kAtlasSprite,
    kCycleSprite,
    // The fonts, after the images for the same reason.
    kFontsFirst,
    kFont = kFontsFirst,
    kFontBack,
    // The callback relay, after the fonts for the same reason.
    kRelay,
    // The controls, after the relay for the same reason.
    kControlsFirst,
    kTween = kControlsFirst,
    kButton,
    kToggle,
    kRefusing,
    kTrigger,
    kHidden,
    // The grid and the table with two cells each, after the controls for the same reason.
    kListsFirst,
    kGrid = kListsFirst,
    kGridCellA,
    kGridCellB,
    kTable,
    kTableCellA,
    kTableCellB,
    // The scroll views, their bars and the typed label, after the lists for the same reason.
    kScrollFirst,
    kEmptyList = kScrollFirst,
    kFlatList,
    kFlatItem,
    kBar,
    kBarFill,
    kSlider,
    kSliderFill,
    kTyped,
    // The popup lists, written last for the same reason.
    kPopupsFirst,
    kPopupNoItems = kPopupsFirst,
    kPopupRepeated,
    kPopupNoAtlas,
    kPopupNoSprites,
    kPopupHugePadding,
    // The inventory example, after the popup lists for the same reason.
    kInventoryFirst,
    kDatabase = kInventoryFirst,
    kDatabaseTwin,
    kHero,
    kStorage,
    kEquipmentSlot,
    kStorageSlot,
    // Drag and drop, after the inventory for the same reason. The home of the loose item is a scene
    // root of its own, without a kit root or panel above it.
    kDragFirst,
    kDragHome = kDragFirst,
    kDragPlain,
    kDragFace,
    kDropInside,
    kDragClone,
    kDragLoose,
    kDropSlot,
    kDropSlotChild,
    kDropAway,
    kNodeCount
};

struct NodeLayout
{
    const char* name;
    Node parent;        // kNodeCount: none
    const char* script; // the kit component's class, or null
    const char* assembly;
};

const NodeLayout kNodes[kNodeCount] = {
    {"Camera", kNodeCount, nullptr, nullptr},
    {"Root", kNodeCount, "UIRoot", WidgetKit::kAssemblyFileName},
    {"Panel", kRoot, "UIPanel", WidgetKit::kAssemblyFileName},
    {"Frame", kPanel, "FuzzQuad", kFuzzAssembly},
    {"Child", kFrame, "FuzzQuad", kFuzzAssembly},
    {"Twin A", kPanel, "FuzzQuad", kFuzzAssembly},
    {"Twin B", kPanel, "FuzzQuad", kFuzzAssembly},
    {"Clip", kPanel, "UIPanel", WidgetKit::kAssemblyFileName},
    {"Inner", kClip, "FuzzQuad", kFuzzAssembly},
    {"Atlas", kRoot, "UIAtlas", WidgetKit::kAssemblyFileName},
    {"Atlas Back", kRoot, "UIAtlas", WidgetKit::kAssemblyFileName},
    {"Turned", kClip, "UIPanel", WidgetKit::kAssemblyFileName},
    {"Picture", kTurned, "UITexture", WidgetKit::kAssemblyFileName},
    {"Engine Sprite", kPanel, "UI2DSprite", WidgetKit::kAssemblyFileName},
    {"Atlas Sprite", kTurned, "UISprite", WidgetKit::kAssemblyFileName},
    {"Cycle Sprite", kPanel, "UISprite", WidgetKit::kAssemblyFileName},
    {"Font", kRoot, "UIFont", WidgetKit::kAssemblyFileName},
    {"Font Back", kRoot, "UIFont", WidgetKit::kAssemblyFileName},
    {"Relay", kRoot, "FuzzRelay", kFuzzAssembly},
    {"Tween", kPanel, "TweenScale", WidgetKit::kAssemblyFileName},
    {"Button", kPanel, "UIButton", WidgetKit::kAssemblyFileName},
    {"Toggle", kPanel, "UIToggle", WidgetKit::kAssemblyFileName},
    {"Refusing", kPanel, "UIToggle", WidgetKit::kAssemblyFileName},
    {"Trigger", kPanel, "UIPlayTween", WidgetKit::kAssemblyFileName},
    {"Hidden", kPanel, "TweenAlpha", WidgetKit::kAssemblyFileName},
    {"Grid", kPanel, "UIGrid", WidgetKit::kAssemblyFileName},
    {"Grid Cell A", kGrid, "FuzzQuad", kFuzzAssembly},
    {"Grid Cell B", kGrid, "FuzzQuad", kFuzzAssembly},
    {"Table", kPanel, "UITable", WidgetKit::kAssemblyFileName},
    {"Table Cell A", kTable, "FuzzQuad", kFuzzAssembly},
    {"Table Cell B", kTable, "FuzzQuad", kFuzzAssembly},
    {"Empty List", kPanel, "UIPanel", WidgetKit::kAssemblyFileName},
    {"Flat List", kPanel, "UIPanel", WidgetKit::kAssemblyFileName},
    {"Flat Item", kFlatList, "FuzzQuad", kFuzzAssembly},
    {"Bar", kPanel, "UIScrollBar", WidgetKit::kAssemblyFileName},
    {"Bar Fill", kBar, "FuzzQuad", kFuzzAssembly},
    {"Slider", kPanel, "UISlider", WidgetKit::kAssemblyFileName},
    {"Slider Fill", kSlider, "FuzzQuad", kFuzzAssembly},
    {"Typed", kPanel, "UILabel", WidgetKit::kAssemblyFileName},
    {"Popup No Items", kPanel, "UIPopupList", WidgetKit::kAssemblyFileName},
    {"Popup Repeated", kPanel, "UIPopupList", WidgetKit::kAssemblyFileName},
    {"Popup No Atlas", kPanel, "UIPopupList", WidgetKit::kAssemblyFileName},
    {"Popup No Sprites", kPanel, "UIPopupList", WidgetKit::kAssemblyFileName},
    {"Popup Huge Padding", kPanel, "UIPopupList", WidgetKit::kAssemblyFileName},
    {"Database", kRoot, "ItemDatabase", WidgetKit::kAssemblyFileName},
    {"Database Twin", kRoot, "ItemDatabase", WidgetKit::kAssemblyFileName},
    {"Hero", kRoot, "Equipment", WidgetKit::kAssemblyFileName},
    {"Storage", kPanel, "UIItemStorage", WidgetKit::kAssemblyFileName},
    {"Equipment Slot", kPanel, "UIEquipmentSlot", WidgetKit::kAssemblyFileName},
    {"Storage Slot", kPanel, "UIStorageSlot", WidgetKit::kAssemblyFileName},
    {"Drag Home", kNodeCount, nullptr, nullptr},
    {"Drag Plain", kPanel, "UIDragDropItem", WidgetKit::kAssemblyFileName},
    {"Drag Face", kDragPlain, "FuzzQuad", kFuzzAssembly},
    {"Drop Inside", kDragPlain, "UIDragDropContainer", WidgetKit::kAssemblyFileName},
    {"Drag Clone", kPanel, "UIDragDropItem", WidgetKit::kAssemblyFileName},
    {"Drag Loose", kDragHome, "UIDragDropItem", WidgetKit::kAssemblyFileName},
    {"Drop Slot", kPanel, "UIDragDropContainer", WidgetKit::kAssemblyFileName},
    {"Drop Slot Child", kDropSlot, nullptr, nullptr},
    {"Drop Away", kPanel, "UIDragDropContainer", WidgetKit::kAssemblyFileName},
};

// Second components on a node's object, added after the nodes' own.
struct ExtraLayout
{
    Node node;
    const char* script;
};

const ExtraLayout kExtras[] = {
    {kEmptyList, "UIScrollView"},
    {kFlatList, "UIScrollView"},
    {kTyped, "TypewriterEffect"},
    // A row that scrolls a list while not carried; a copied item with a button to make unhittable.
    {kDragPlain, "UIDragScrollView"},
    {kDragClone, "UIButton"},
};
constexpr size_t kExtraCount = sizeof(kExtras) / sizeof(kExtras[0]);

// The nodes whose bytes are written together, components first, then transforms.
constexpr std::pair<size_t, size_t> kWrittenRanges[] = {{0, kImagesFirst},
                                                        {kImagesFirst, kFontsFirst},
                                                        {kFontsFirst, kRelay},
                                                        {kRelay, kControlsFirst},
                                                        {kControlsFirst, kListsFirst},
                                                        {kListsFirst, kScrollFirst},
                                                        {kScrollFirst, kPopupsFirst},
                                                        {kPopupsFirst, kInventoryFirst},
                                                        {kInventoryFirst, kDragFirst},
                                                        {kDragFirst, kNodeCount}};

struct Level
{
    Orvel::GameObject* objects[kNodeCount];
    MonoScript* scripts[kNodeCount];
    MonoBehaviour* components[kNodeCount];
    MonoScript* extraScripts[kExtraCount];
    MonoBehaviour* extras[kExtraCount];
    // Per written range, per component (the nodes' own in node order, then their second ones; the
    // components themselves are made for each input), then per game object: what the input patches.
    std::vector<FuzzLevelObject> written;
};

// The assets the image widgets draw, made once.
struct ImageAssets
{
    calvex::Ref<OrvelEngine::Texture> oddTexture;
    calvex::Ref<OrvelEngine::Sprite> sprite;
    calvex::Ref<OrvelEngine::Material> atlasMaterial;
    calvex::Ref<OrvelEngine::Material> backMaterial;
};

PlayerPlatformHooks s_Hooks{};
ImageAssets s_Images;
Level* s_Level = nullptr;
MonoManager* s_Manager = nullptr;
TimeManager* s_Time = nullptr;
DelayedCallManager* s_Calls = nullptr;
SceneRootList* s_Roots = nullptr;
double s_Now = 0.0;
double s_FixedNow = 0.0;

SceneRootList* ActiveRoots()
{
    return s_Roots;
}

template <typename T> T* MakeManager()
{
    return static_cast<T*>(
        Object::RegisterWithNewInstanceID(ProduceObject<T>(kMemBaseObject, kCreationModeNormal)));
}

MonoScript* MakeScript(const char* className, const char* assembly)
{
    auto* script = MakeManager<MonoScript>();
    script->Init("", className, "", assembly, false);
    script->AfterLoad(4);
    return script;
}

template <typename T> T& Instance(MonoBehaviour* behaviour)
{
    return *static_cast<T*>(behaviour->GetInstance());
}

MonoBehaviour* AddScriptComponent(Orvel::GameObject& object, MonoScript& script)
{
    std::string error;
    auto* behaviour = static_cast<MonoBehaviour*>(AddComponent(object, MonoBehaviour::kClassID, error));
    if (behaviour == nullptr)
        std::abort();
    behaviour->SetScript(PPtr<MonoScript>(script.GetInstanceID()));
    if (behaviour->GetInstance() == nullptr)
        std::abort();
    return behaviour;
}

// The components added to the (inactive) level, bound to their scripts.
void AddComponents(Level& level)
{
    for (size_t i = 0; i < kNodeCount; ++i)
        level.components[i] =
            level.scripts[i] != nullptr ? AddScriptComponent(*level.objects[i], *level.scripts[i]) : nullptr;
    for (size_t i = 0; i < kExtraCount; ++i)
        level.extras[i] = AddScriptComponent(*level.objects[kExtras[i].node], *level.extraScripts[i]);
}

// The components whose fields a range of nodes writes: the nodes' own, then their second ones.
std::vector<MonoBehaviour*> RangeComponents(const Level& level, size_t first, size_t end)
{
    std::vector<MonoBehaviour*> components;
    for (size_t i = first; i < end; ++i)
        if (level.components[i] != nullptr)
            components.push_back(level.components[i]);
    for (size_t i = 0; i < kExtraCount; ++i)
        if (kExtras[i].node >= first && kExtras[i].node < end)
            components.push_back(level.extras[i]);
    return components;
}

void DestroyComponents(Level& level)
{
    for (MonoBehaviour*& behaviour : level.extras)
    {
        DestroyObjectImmediate(behaviour, true);
        behaviour = nullptr;
    }
    for (MonoBehaviour*& behaviour : level.components)
        if (behaviour != nullptr)
        {
            DestroyObjectImmediate(behaviour, true);
            behaviour = nullptr;
        }
}

calvex::Ref<OrvelEngine::Transform> ManagedTransform(const Level& level, Node node)
{
    return calvex::Ref<OrvelEngine::Transform>(static_cast<OrvelEngine::Transform*>(
        GetOrCreateScriptingObject(level.objects[node]->GetTransform())));
}

void Anchor(WidgetKit::RectAnchor& anchor, const calvex::Ref<OrvelEngine::Transform>& target, float relative,
            int32_t absolute)
{
    anchor.target = target;
    anchor.relativeOffset = relative;
    anchor.absoluteOffset = absolute;
}

calvex::Ref<calvex::String> Text(const char* text)
{
    return calvex::String::FromUtf8(text);
}

calvex::Ref<WidgetKit::UISpriteData> Record(const char* name, int32_t x, int32_t y, int32_t width,
                                            int32_t height, int32_t border, int32_t padding)
{
    auto record = calvex::New<WidgetKit::UISpriteData>();
    record->name = Text(name);
    record->x = x;
    record->y = y;
    record->width = width;
    record->height = height;
    record->borderLeft = record->borderRight = record->borderTop = record->borderBottom = border;
    record->paddingLeft = record->paddingRight = record->paddingTop = record->paddingBottom = padding;
    return record;
}

// Two atlases over 16 x 16 and 8 x 8 textures: repeated and empty names, a record past the texture's edges.
void SetUpAtlases(Level& level)
{
    using WidgetKit::UIAtlas;
    auto& atlas = Instance<UIAtlas>(level.components[kAtlas]);
    auto& back = Instance<UIAtlas>(level.components[kAtlasBack]);
    atlas.material = s_Images.atlasMaterial;
    back.material = s_Images.backMaterial;
    for (const auto& record : {Record("frame", 1, 1, 10, 8, 3, 1), Record("frame", 0, 0, 16, 16, 0, 0),
                               Record("", 4, 4, 4, 4, 1, 0), Record("outside", 12, -6, 20, 30, 5, 2)})
        atlas.sprites->Add(record);
    for (const auto& record : {Record("frame", 0, 0, 8, 8, 2, 0), Record("tile", 6, 6, 4, 4, 0, 3)})
        back.sprites->Add(record);
}

// The links between this input's atlas components: written ones name the components of the first
// input, gone since. The atlases redirect to each other, as stored data may hold them past the
// setter's refusal.
void LinkAtlases(Level& level)
{
    using WidgetKit::UIAtlas;
    const calvex::Ref<UIAtlas> atlas(&Instance<UIAtlas>(level.components[kAtlas]));
    const calvex::Ref<UIAtlas> back(&Instance<UIAtlas>(level.components[kAtlasBack]));
    atlas->redirect = back;
    back->redirect = atlas;
    Instance<WidgetKit::UISprite>(level.components[kAtlasSprite]).atlas = atlas;
    Instance<WidgetKit::UISprite>(level.components[kCycleSprite]).atlas = back;
    auto& font = Instance<WidgetKit::UIFont>(level.components[kFont]);
    auto& fontBack = Instance<WidgetKit::UIFont>(level.components[kFontBack]);
    font.atlas = atlas;
    fontBack.atlas = atlas;
    font.redirect = calvex::Ref<WidgetKit::UIFont>(&fontBack);
    fontBack.redirect = calvex::Ref<WidgetKit::UIFont>(&font);
}

void AddGlyph(WidgetKit::BitmapFontData& data, int32_t code, int32_t x, int32_t width, int32_t advance)
{
    calvex::Ref<WidgetKit::BitmapGlyph> glyph = calvex::New<WidgetKit::BitmapGlyph>();
    glyph->index = code;
    glyph->x = x;
    glyph->y = 2;
    glyph->width = width;
    glyph->height = 9;
    glyph->offsetY = 3;
    glyph->advance = advance;
    data.glyphs->Add(glyph);
}

// The glyph tables over the atlas's "frame" sprite: glyphs inside the texture and outside it, 'A'
// twice, a kerned pair, a thin space's space; symbols of known, unknown and empty sprite names, one of
// them an empty sequence.
void SetUpFonts(Level& level)
{
    using WidgetKit::UIFont;
    for (const Node node : {kFont, kFontBack})
    {
        auto& font = Instance<UIFont>(level.components[node]);
        WidgetKit::BitmapFontData& data = *font.fontData;
        data.size = node == kFont ? 12 : 0;
        data.textureWidth = data.textureHeight = 16;
        data.spriteName = Text("frame");
        AddGlyph(data, 'A', 1, 5, 6);
        AddGlyph(data, 'A', 0, 30, 7);
        AddGlyph(data, 'V', 12, 8, 6);
        AddGlyph(data, ' ', 0, 0, 3);
        AddGlyph(data, 'B', -20, 60, 9);
        data.glyphs->At(2)->SetKerning('A', -1);
        for (const auto& [sequence, sprite] :
             {std::pair{":)", "frame"}, std::pair{"<3", "missing"}, std::pair{"", ""}, std::pair{"AV", ""}})
            font.DefineSymbol(Text(sequence), Text(sprite));
        font.engineFontSize = node == kFont ? 16 : 0;
    }
}

// The relay's list: an int and a text of its game object's members (layer, name) and a call without
// arguments.
void SetUpRelay(Level& level)
{
    using WidgetKit::EventDelegate;
    auto& relay = Instance<FuzzWidgets::FuzzRelay>(level.components[kRelay]);
    const calvex::Ref<OrvelEngine::MonoBehaviour> target(&relay);
    const calvex::Ref<OrvelEngine::Object> source(relay.get_gameObject().Get());
    relay.onFrame = EventDelegate::List::New();
    for (const auto& [method, member] :
         {std::pair{"TakeInt", "layer"}, std::pair{"TakeStr", "name"}, std::pair{"Bump", ""}})
    {
        calvex::Ref<EventDelegate> record = EventDelegate::New(target, Text(method));
        calvex::Ref<calvex::Array<calvex::Ref<EventDelegate::Parameter>>> parameters =
            record->GetParameters();
        if (!parameters.IsNull())
            (*parameters)[0] = EventDelegate::Parameter::New(source, Text(member));
        relay.onFrame->Add(record);
    }
}

// Written records name the first input's relay, gone since: they call this input's one.
void LinkRelay(Level& level)
{
    auto& relay = Instance<FuzzWidgets::FuzzRelay>(level.components[kRelay]);
    if (relay.onFrame.IsNull())
        return;
    for (int32_t i = 0; i < relay.onFrame->Count(); ++i)
    {
        const calvex::Ref<WidgetKit::EventDelegate>& record = relay.onFrame->At(i);
        if (!record.IsNull() &&
            !OrvelEngine::Object::Exists(calvex::Ref<OrvelEngine::Object>(record->m_Target.Get())))
            record->m_Target = calvex::Ref<OrvelEngine::MonoBehaviour>(&relay);
    }
}

// A turned, clipped panel inside the soft-edged one holding a tiled, flipped texture widget over an
// odd-sized texture and a sliced atlas sprite; beside them a radially filled engine sprite and a
// tiled atlas sprite read through the atlas cycle.
void SetUpImages(Level& level)
{
    using WidgetKit::UISpriteBase;
    SetUpAtlases(level);
    auto& turned = Instance<WidgetKit::UIPanel>(level.components[kTurned]);
    turned.clipping = WidgetKit::UIPanel::Clipping::SoftEdge;
    turned.baseClipRegion = OrvelEngine::Vector4{10, 10, 60, 50};
    turned.depth = 4;
    level.objects[kTurned]->GetTransform()->SetLocalRotation(EulerToQuaternion(Vector3f(0, 0, 0.5f), 4));
    auto& picture = Instance<WidgetKit::UITexture>(level.components[kPicture]);
    picture.texture = s_Images.oddTexture;
    picture.shader = FuzzWidgets::FuzzQuad::s_Shader;
    picture.drawType = UISpriteBase::DrawType::Tiled;
    picture.uvRect = OrvelEngine::Rect{0.25f, 0, 1.5f, 1};
    picture.border = OrvelEngine::Vector4{1, 1, 1, 1};
    picture.flip = UISpriteBase::FlipMode::Both;
    picture.width = 90;
    auto& engineSprite = Instance<WidgetKit::UI2DSprite>(level.components[kEngineSprite]);
    engineSprite.sprite = s_Images.sprite;
    engineSprite.shader = FuzzWidgets::FuzzQuad::s_Shader;
    engineSprite.drawType = UISpriteBase::DrawType::Filled;
    engineSprite.fillMode = UISpriteBase::FillMode::Radial360;
    engineSprite.fillAmount = 0.6f;
    engineSprite.invertFill = true;
    engineSprite.fixedAspect = true;
    auto& atlasSprite = Instance<WidgetKit::UISprite>(level.components[kAtlasSprite]);
    atlasSprite.spriteName = Text("frame");
    atlasSprite.drawType = UISpriteBase::DrawType::Sliced;
    atlasSprite.depth = 7;
    auto& cycleSprite = Instance<WidgetKit::UISprite>(level.components[kCycleSprite]);
    cycleSprite.spriteName = Text("outside");
    cycleSprite.drawType = UISpriteBase::DrawType::Tiled;
    cycleSprite.width = 300;
}

bool RefuseOn(bool state)
{
    return !state;
}

// A looping scale tween, a button with no widget to tint, two toggles of group 1 that both start on (the
// first with a check mark, the second refusing on) and a trigger of the inactive object's tweens.
void SetUpControls(Level& level)
{
    auto& tween = Instance<WidgetKit::TweenScale>(level.components[kTween]);
    tween.style = WidgetKit::TweenStyle::PingPong;
    tween.easing = WidgetKit::TweenEasing::EaseIn;
    tween.delay = 0.25f;
    tween.duration = 0.75f;
    tween.to = OrvelEngine::Vector3{2, 2, 1};
    auto& toggle = Instance<WidgetKit::UIToggle>(level.components[kToggle]);
    auto& refusing = Instance<WidgetKit::UIToggle>(level.components[kRefusing]);
    for (WidgetKit::UIToggle* each : {&toggle, &refusing})
    {
        each->group = 1;
        each->startsActive = true;
    }
    toggle.activeSprite =
        calvex::Ref<WidgetKit::UIWidget>(&Instance<WidgetKit::UIWidget>(level.components[kInner]));
    refusing.validator = WidgetKit::UIToggle::Validate::Bind<&RefuseOn>().List();
    auto& hidden = Instance<WidgetKit::TweenAlpha>(level.components[kHidden]);
    hidden.duration = 0.5f;
    auto& trigger = Instance<WidgetKit::UIPlayTween>(level.components[kTrigger]);
    trigger.tweenTarget = calvex::Ref<OrvelEngine::GameObject>(hidden.get_gameObject().Get());
}

// Every frame the controls are hovered, pressed, released and clicked.
void UseControls(Level& level)
{
    Instance<WidgetKit::UIButton>(level.components[kButton]).OnHover(true);
    Instance<WidgetKit::UIButton>(level.components[kButton]).OnPress(true);
    Instance<WidgetKit::UIButton>(level.components[kButton]).OnPress(false);
    Instance<WidgetKit::UIButton>(level.components[kButton]).OnClick();
    Instance<WidgetKit::UIToggle>(level.components[kToggle]).OnClick();
    Instance<WidgetKit::UIToggle>(level.components[kRefusing]).OnClick();
    Instance<WidgetKit::UIPlayTween>(level.components[kTrigger]).OnClick();
}

// A grid and a table kept inside the panel, shifted to a pivot, sorted, the grid's cells on springs.
void SetUpLists(Level& level)
{
    auto& grid = Instance<WidgetKit::UIGrid>(level.components[kGrid]);
    grid.maxPerLine = 2;
    grid.pivot = 4;
    grid.sorting = WidgetKit::UIGrid::Sorting::Vertical;
    grid.animateSmoothly = true;
    grid.keepWithinPanel = true;
    auto& table = Instance<WidgetKit::UITable>(level.components[kTable]);
    table.columns = 2;
    table.pivot = 8;
    table.cellAlignment = 4;
    table.sorting = WidgetKit::UITable::Sorting::Horizontal;
    table.keepWithinPanel = true;
}

// Every frame the grid and the table are asked to lay out again.
void UseLists(Level& level)
{
    Instance<WidgetKit::UIGrid>(level.components[kGrid]).SetRepositionNow(true);
    Instance<WidgetKit::UITable>(level.components[kTable]).SetRepositionNow(true);
}

template <typename T> T& Extra(Level& level, Node node)
{
    for (size_t i = 0; i < kExtraCount; ++i)
        if (kExtras[i].node == node)
            return Instance<T>(level.extras[i]);
    std::abort();
}

// Two vertical views under soft-edged 300 x 100 windows, one over nothing, one over a 280 x 0 item;
// a quarter-window scroll bar; a five-step slider; a label typed out at 20 a second, fading in.
void SetUpScrolling(Level& level)
{
    using WidgetKit::UIPanel;
    using WidgetKit::UIScrollView;
    for (const Node node : {kEmptyList, kFlatList})
    {
        auto& panel = Instance<UIPanel>(level.components[node]);
        panel.clipping = UIPanel::Clipping::SoftEdge;
        panel.baseClipRegion = OrvelEngine::Vector4{0, 0, 300, 100};
        panel.depth = 6;
        auto& view = Extra<UIScrollView>(level, node);
        view.movement = UIScrollView::Movement::Vertical;
        view.dragEffect = UIScrollView::DragEffect::MomentumAndSpring;
    }
    auto& flat = Instance<WidgetKit::UIWidget>(level.components[kFlatItem]);
    flat.width = 280;
    flat.height = 0;
    auto& bar = Instance<WidgetKit::UIScrollBar>(level.components[kBar]);
    bar.barSize = 0.25f;
    bar.rawValue = 0.5f;
    auto& slider = Instance<WidgetKit::UISlider>(level.components[kSlider]);
    slider.numberOfSteps = 5;
    slider.rawValue = 0.3f;
    auto& typed = Instance<WidgetKit::UILabel>(level.components[kTyped]);
    typed.content = Text("AV. A 3.5 AB\nVA");
    auto& typewriter = Extra<WidgetKit::TypewriterEffect>(level, kTyped);
    typewriter.charsPerSecond = 20;
    typewriter.fadeInTime = 1.0f;
}

// Written references name the first input's components, gone since: the views get this input's.
void LinkScrolling(Level& level)
{
    using WidgetKit::UIScrollView;
    const calvex::Ref<WidgetKit::UIScrollBar> bar(&Instance<WidgetKit::UIScrollBar>(level.components[kBar]));
    bar->foregroundWidget =
        calvex::Ref<WidgetKit::UIWidget>(&Instance<WidgetKit::UIWidget>(level.components[kBarFill]));
    auto& slider = Instance<WidgetKit::UISlider>(level.components[kSlider]);
    slider.foregroundWidget =
        calvex::Ref<WidgetKit::UIWidget>(&Instance<WidgetKit::UIWidget>(level.components[kSliderFill]));
    for (const Node node : {kEmptyList, kFlatList})
    {
        auto& view = Extra<UIScrollView>(level, node);
        view.verticalScrollBar = calvex::Ref<WidgetKit::UIProgressBar>(bar.Get());
        view.horizontalScrollBar = calvex::Ref<WidgetKit::UIProgressBar>();
    }
    Instance<WidgetKit::UILabel>(level.components[kTyped]).bitmapFont =
        calvex::Ref<WidgetKit::UIFont>(&Instance<WidgetKit::UIFont>(level.components[kFont]));
    Extra<WidgetKit::TypewriterEffect>(level, kTyped).scrollView =
        calvex::Ref<UIScrollView>(&Extra<UIScrollView>(level, kFlatList));
}

// The views moved, dragged to their ends, wheeled and held inside their bounds; the bars set to
// values out of range.
void UseScrolling(Level& level)
{
    using WidgetKit::UIScrollView;
    for (const Node node : {kEmptyList, kFlatList})
    {
        auto& view = Extra<UIScrollView>(level, node);
        view.MoveRelative(OrvelEngine::Vector3{0, -20, 0});
        view.SetDragAmount(0.5f, 1.0f, true);
        view.Scroll(1.0f);
        view.Scroll(-1.0f);
        view.RestrictWithinBounds(false);
        view.UpdateScrollbars(true);
        view.ResetPosition();
    }
    // A bar's value and size are not among the fields the bytes hold: every input tries the values
    // that must be refused or clamped, under the steps the bytes hold.
    const float infinity = std::numeric_limits<float>::infinity();
    auto& scrollBar = Instance<WidgetKit::UIScrollBar>(level.components[kBar]);
    for (const float value :
         {std::numeric_limits<float>::quiet_NaN(), -infinity, infinity, -1.0f, 1.7f, 0.375f})
    {
        for (const Node node : {kBar, kSlider})
        {
            auto& bar = Instance<WidgetKit::UIProgressBar>(level.components[node]);
            bar.SetValue(value);
            bar.ForceUpdate();
        }
        scrollBar.SetBarSize(value);
    }
}

// Items for every list but the empty one: repeated and empty texts, and sprite names the atlas has (or
// lacks) for their background and highlight; the last list pads by a huge amount.
void SetUpPopups(Level& level)
{
    for (size_t i = kPopupsFirst; i < kInventoryFirst; ++i)
    {
        auto& popup = Instance<WidgetKit::UIPopupList>(level.components[i]);
        const bool known = i != kPopupNoSprites;
        popup.backgroundSprite = Text(known ? "frame" : "missing");
        popup.highlightSprite = Text(known ? "tile" : "");
        if (i == kPopupNoItems)
            continue;
        for (const char* item : {"A", "A", "", "Frame"})
            popup.AddItem(Text(item));
    }
    Instance<WidgetKit::UIPopupList>(level.components[kPopupRepeated]).mSelectedItem = Text("A");
    Instance<WidgetKit::UIPopupList>(level.components[kPopupHugePadding]).padding =
        OrvelEngine::Vector2{1e30f, -1e30f};
}

// The lists' atlas and font are this input's components (written ones name the first input's).
void LinkPopups(Level& level)
{
    const calvex::Ref<WidgetKit::UIAtlas> atlas(&Instance<WidgetKit::UIAtlas>(level.components[kAtlas]));
    const calvex::Ref<WidgetKit::UIFont> font(&Instance<WidgetKit::UIFont>(level.components[kFont]));
    for (size_t i = kPopupsFirst; i < kInventoryFirst; ++i)
    {
        auto& popup = Instance<WidgetKit::UIPopupList>(level.components[i]);
        popup.atlas = i == kPopupNoAtlas ? calvex::Ref<WidgetKit::UIAtlas>() : atlas;
        popup.bitmapFont = font;
        popup.trueTypeFont = calvex::Ref<OrvelEngine::Font>();
    }
}

// Each list is opened (or closed, when open), walked down and up, and its first label picked.
void UsePopups(Level& level)
{
    for (size_t i = kPopupsFirst; i < kInventoryFirst; ++i)
    {
        auto& popup = Instance<WidgetKit::UIPopupList>(level.components[i]);
        popup.Show();
        popup.OnKey(274);
        popup.OnKey(274);
        popup.OnKey(273);
        if (popup.get_isOpen() && popup.mLabelList->Count() > 0)
        {
            const calvex::Ref<OrvelEngine::GameObject> label = popup.mLabelList->At(0)->get_gameObject();
            popup.OnItemHover(label, true);
            popup.OnItemPress(label, true);
        }
    }
}

// The open and the fading lists left under the panel go before the next input.
void DestroyPopupLists(Level& level)
{
    Transform& panel = *level.objects[kPanel]->GetTransform();
    for (size_t i = panel.GetChildrenCount(); i-- > 0;)
    {
        Orvel::GameObject* child = panel.GetChild(i).GetGameObject();
        if (child != nullptr && std::string(child->GetName()) == WidgetKit::kPopupRootName)
            DestroyGameObjectHierarchyImmediate(*child);
    }
}

// Two databases of id 1 whose templates repeat ids and names, and name slots, stats and levels
// outside their ranges (written into the stored lists, so the input damages them further).
void SetUpInventory(Level& level)
{
    using WidgetKit::BaseItem;
    using WidgetKit::ItemStat;
    const int32_t ids[] = {5, 5, 0xFFFF, 70000, -1};
    const int32_t slots[] = {1, 9, 0, -3, 8};
    for (size_t d = kDatabase; d <= kDatabaseTwin; ++d)
    {
        auto& database = Instance<WidgetKit::ItemDatabase>(level.components[d]);
        database.databaseID = 1;
        for (size_t i = 0; i < std::size(ids); ++i)
        {
            calvex::Ref<BaseItem> item = calvex::New<BaseItem>();
            item->id16 = ids[i];
            item->name = Text(i % 2 == 0 ? "Sword" : "");
            item->slot = static_cast<BaseItem::Slot>(slots[i]);
            item->minItemLevel = i == 3 ? 60 : 1;
            item->maxItemLevel = i == 4 ? -2147483647 : 50;
            item->stats->Add(ItemStat::Make(static_cast<ItemStat::Identifier>(ids[i]),
                                            ItemStat::Modifier::Percent, 2147483647));
            item->stats->Add(
                ItemStat::Make(ItemStat::Identifier::Armor, static_cast<ItemStat::Modifier>(7), -5));
            database.items->Add(item);
        }
    }
    auto& weapon = Instance<WidgetKit::UIEquipmentSlot>(level.components[kEquipmentSlot]);
    weapon.slot = BaseItem::Slot::Weapon;
    Instance<WidgetKit::UIStorageSlot>(level.components[kStorageSlot]).slot = 3;
}

// The slots' equipment and storage are this input's components (written ones name the first input's).
void LinkInventory(Level& level)
{
    Instance<WidgetKit::UIEquipmentSlot>(level.components[kEquipmentSlot]).equipment =
        calvex::Ref<WidgetKit::Equipment>(&Instance<WidgetKit::Equipment>(level.components[kHero]));
    Instance<WidgetKit::UIStorageSlot>(level.components[kStorageSlot]).storage =
        calvex::Ref<WidgetKit::UIItemStorage>(
            &Instance<WidgetKit::UIItemStorage>(level.components[kStorage]));
    Instance<WidgetKit::UIItemStorage>(level.components[kStorage]).template_ =
        calvex::Ref<OrvelEngine::GameObject>();
}

// Every frame each stored template becomes an item of a quality inside or outside the grades, is
// equipped, described, dropped on both slots and looked up again.
void UseInventory(Level& level)
{
    using WidgetKit::GameItem;
    auto& equipment = Instance<WidgetKit::Equipment>(level.components[kHero]);
    auto& weapon = Instance<WidgetKit::UIEquipmentSlot>(level.components[kEquipmentSlot]);
    auto& stored = Instance<WidgetKit::UIStorageSlot>(level.components[kStorageSlot]);
    auto& storage = Instance<WidgetKit::UIItemStorage>(level.components[kStorage]);
    auto& database = Instance<WidgetKit::ItemDatabase>(level.components[kDatabase]);
    for (int32_t i = 0; !database.items.IsNull() && i < database.items->Count(); ++i)
    {
        const calvex::Ref<WidgetKit::BaseItem> base = database.items->At(i);
        const calvex::Ref<GameItem> item = GameItem::Make(WidgetKit::ItemDatabase::FindItemID(base), base);
        item->quality = static_cast<GameItem::Quality>(i * 7 - 3);
        item->itemLevel = base.IsNull() ? 0 : base->maxItemLevel;
        equipment.Equip(item);
        item->GetName();
        if (!base.IsNull())
            WidgetKit::UIItemSlot::DescribeItem(item);
        WidgetKit::UIItemSlot::draggedItem = item;
        weapon.OnDrop(calvex::Ref<OrvelEngine::GameObject>());
        stored.OnDrop(calvex::Ref<OrvelEngine::GameObject>());
        stored.OnClick();
        storage.Replace(i - 1, item);
    }
    WidgetKit::UIItemSlot::draggedItem = calvex::Ref<GameItem>();
    for (int32_t id : {65541, 0x1FFFF, -1, 0x7FFFFFFF})
        WidgetKit::ItemDatabase::FindByID(id);
    equipment.GetItem(static_cast<WidgetKit::BaseItem::Slot>(9));
}

calvex::Ref<OrvelEngine::GameObject> ManagedObject(const Level& level, Node node)
{
    return calvex::Ref<OrvelEngine::GameObject>(
        static_cast<OrvelEngine::GameObject*>(GetOrCreateScriptingObject(level.objects[node])));
}

// The carried items, each pressed by a touch of its own.
constexpr Node kDragItems[] = {kDragPlain, kDragClone, kDragLoose};
calvex::Ref<WidgetKit::UICamera::PointerState> s_DragTouches[std::size(kDragItems)];

// A copy that must not be dropped, an item held past its delay at its first update (the harness's
// frames leave the unscaled clock still), a container whose target lies outside the kit's root.
void SetUpDrag(Level& level)
{
    using WidgetKit::UIDragDropItem;
    Instance<UIDragDropItem>(level.components[kDragClone]).cloneOnDrag = true;
    auto& loose = Instance<UIDragDropItem>(level.components[kDragLoose]);
    loose.restriction = UIDragDropItem::Restriction::PressAndHold;
    loose.pressAndHoldDelay = -1.0f;
    Instance<WidgetKit::UIDragDropContainer>(level.components[kDropAway]).reparentTarget =
        ManagedTransform(level, kDragHome);
}

void Notify(const calvex::Ref<OrvelEngine::GameObject>& target, const char* message,
            const calvex::Ref<calvex::MObject>& argument = {})
{
    WidgetKit::UICamera::Notify(target, Text(message), argument);
}

// What a touch's notifications reach: the copy it carries, else the item it pressed.
calvex::Ref<OrvelEngine::GameObject> DragReceiver(const WidgetKit::UICamera::PointerState& touch)
{
    return OrvelEngine::Object::Exists(calvex::Ref<OrvelEngine::Object>(touch.dragged.Get())) ? touch.dragged
                                                                                              : touch.pressed;
}

// As the event camera notifies them: on the first and the last frame each item is pressed by a touch
// that moved (6, 5) and told a drag started; on the later two it is moved and released over the
// slot's child, the plain item's own container, the away container or nothing, in turn.
void UseDrag(Level& level, int frame)
{
    using WidgetKit::UICamera;
    const Node surfaces[] = {kDropSlotChild, kDropInside, kDropAway, kNodeCount};
    for (size_t i = 0; i < std::size(kDragItems); ++i)
    {
        calvex::Ref<UICamera::PointerState>& touch = s_DragTouches[i];
        if (frame != 1)
        {
            touch = calvex::New<UICamera::PointerState>();
            touch->totalDelta = OrvelEngine::Vector2{6, 5};
            touch->pressed = touch->dragged = ManagedObject(level, kDragItems[i]);
            UICamera::currentTouch = touch;
            Notify(touch->pressed, WidgetKit::kPressMessage, calvex::Boxed<bool>::New(true));
            Notify(DragReceiver(*touch), WidgetKit::kDragStartMessage);
        }
        if (frame == 0 || touch.IsNull())
            continue;
        UICamera::currentTouch = touch;
        const calvex::Ref<OrvelEngine::GameObject> receiver = DragReceiver(*touch);
        Notify(receiver, WidgetKit::kDragMessage,
               calvex::Boxed<OrvelEngine::Vector2>::New(OrvelEngine::Vector2{3, -2}));
        const Node surface = surfaces[(static_cast<size_t>(frame) + i) % std::size(surfaces)];
        UICamera::hoveredObject =
            surface == kNodeCount ? calvex::Ref<OrvelEngine::GameObject>() : ManagedObject(level, surface);
        Notify(receiver, WidgetKit::kDragEndMessage);
        Notify(touch->pressed, WidgetKit::kPressMessage, calvex::Boxed<bool>::New(false));
    }
    UICamera::currentTouch = calvex::Ref<UICamera::PointerState>();
    UICamera::hoveredObject = calvex::Ref<OrvelEngine::GameObject>();
}

// Copies still carried (a copy goes only when it is released) go before the next input, and the
// items dropped elsewhere return to their homes; so does the loose item's home, which the kit puts
// under a panel when a widget carried there finds none above it.
void ResetDrag(Level& level)
{
    for (calvex::Ref<WidgetKit::UICamera::PointerState>& touch : s_DragTouches)
        touch = calvex::Ref<WidgetKit::UICamera::PointerState>();
    // A damaged container target may have taken an item, and so its copies, under any node.
    const std::set<Orvel::GameObject*> nodes(std::begin(level.objects), std::end(level.objects));
    for (Orvel::GameObject* object : level.objects)
    {
        Transform& transform = *object->GetTransform();
        for (size_t i = transform.GetChildrenCount(); i-- > 0;)
        {
            Orvel::GameObject* child = transform.GetChild(i).GetGameObject();
            if (child == nullptr || nodes.count(child) != 0)
                continue;
            const calvex::Ref<OrvelEngine::GameObject> managed(
                static_cast<OrvelEngine::GameObject*>(GetOrCreateScriptingObject(child)));
            if (!managed->GetComponent<WidgetKit::UIDragDropItem>().IsNull())
                DestroyGameObjectHierarchyImmediate(*child);
        }
    }
    for (size_t i = kDragFirst; i < kNodeCount; ++i)
        level.objects[i]->GetTransform()->SetParentWithFlags(
            kNodes[i].parent == kNodeCount ? nullptr : level.objects[kNodes[i].parent]->GetTransform(), 0);
}

// The sample's layout: a frame anchored to the camera's edges, a centred child between its edges
// keeping a ratio, two widgets tied to each other, and a soft-edged clipping panel.
void SetUpLayout(Level& level)
{
    using WidgetKit::UIWidget;
    auto& frame = Instance<UIWidget>(level.components[kFrame]);
    const auto camera = ManagedTransform(level, kCamera);
    Anchor(*frame.anchorLeft, camera, 0, 10);
    Anchor(*frame.anchorBottom, camera, 0, 20);
    Anchor(*frame.anchorRight, camera, 1, -10);
    Anchor(*frame.anchorTop, camera, 1, -20);
    auto& child = Instance<UIWidget>(level.components[kChild]);
    Anchor(*child.anchorLeft, ManagedTransform(level, kFrame), 0, 0);
    Anchor(*child.anchorRight, ManagedTransform(level, kFrame), 0, 101);
    child.aspectMode = UIWidget::AspectRatioMode::WidthFollowsHeight;
    child.aspectRatio = 2;
    child.depth = 3;
    auto& twinA = Instance<UIWidget>(level.components[kTwinA]);
    auto& twinB = Instance<UIWidget>(level.components[kTwinB]);
    Anchor(*twinA.anchorLeft, ManagedTransform(level, kTwinB), 1, 4);
    Anchor(*twinB.anchorRight, ManagedTransform(level, kTwinA), 0, -4);
    twinA.depth = 5;
    twinB.depth = 5;
    twinB.pivot = UIWidget::Pivot::TopLeft;
    auto& clip = Instance<WidgetKit::UIPanel>(level.components[kClip]);
    clip.clipping = WidgetKit::UIPanel::Clipping::SoftEdge;
    clip.baseClipRegion = OrvelEngine::Vector4{100, 0, 100, 80};
    clip.depth = 2;
    auto& inner = Instance<UIWidget>(level.components[kInner]);
    inner.width = 200;
    inner.depth = 12;
    level.objects[kInner]->GetTransform()->SetLocalPosition(Vector3f(160, 0, 0));
    SetUpImages(level);
    SetUpFonts(level);
    SetUpRelay(level);
    SetUpControls(level);
    SetUpLists(level);
    SetUpScrolling(level);
    SetUpPopups(level);
    SetUpInventory(level);
    SetUpDrag(level);
}

// Local position, scale and Euler angles (radians) of a game object, as nine floats.
std::vector<uint8_t> TransformBlock(const Transform& transform)
{
    const Vector3f position = transform.GetLocalPosition();
    const Vector3f scale = transform.GetLocalScale();
    const Vector3f angles = QuaternionToEuler(transform.GetLocalRotation(), 4);
    const float values[9] = {position.x, position.y, position.z, scale.x, scale.y,
                             scale.z,    angles.x,   angles.y,   angles.z};
    std::vector<uint8_t> block(sizeof(values));
    std::memcpy(block.data(), values, sizeof(values));
    return block;
}

void ApplyTransformBlock(Transform& transform, const std::vector<uint8_t>& block)
{
    float values[9] = {0, 0, 0, 1, 1, 1, 0, 0, 0};
    std::memcpy(values, block.data(), std::min(block.size(), sizeof(values)));
    transform.SetLocalPosition(Vector3f(values[0], values[1], values[2]));
    transform.SetLocalScale(Vector3f(values[3], values[4], values[5]));
    transform.SetLocalRotation(EulerToQuaternion(Vector3f(values[6], values[7], values[8]), 4));
}

std::vector<uint8_t> WriteFields(MonoBehaviour& behaviour)
{
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    MemoryCacheWriter sink(bytes);
    BinaryStreamWriter writer(0);
    writer.GetCachedWriter().Start(&sink);
    ScriptingObjectPtr instance = behaviour.GetInstance();
    TransferScriptFields(writer, instance, instance->GetClass(), nullptr);
    writer.GetCachedWriter().End();
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

void ReadFields(MonoBehaviour& behaviour, const std::vector<uint8_t>& data)
{
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    bytes.assign(data.begin(), data.end());
    MemoryCacheReader source(bytes);
    BinaryStreamReader reader(0, kMemDefault);
    reader.GetCachedReader().Start(&source, 0, bytes.size());
    ScriptingObjectPtr instance = behaviour.GetInstance();
    TransferScriptFields(reader, instance, instance->GetClass(), nullptr);
    reader.GetCachedReader().End();
}

// One frame as the player loop runs it: start-up calls, fixed steps, updates, late updates.
void RunFrame()
{
    s_Now += 1.0 / 60.0;
    s_Time->BeginFrame(s_Now);
    s_Calls->Update(kRunStartupFrame);
    const double step = s_Time->GetFixedDeltaTime();
    while (s_FixedNow + step <= s_Now + 1e-9)
    {
        s_FixedNow += step;
        s_Time->BeginFixedStep(s_FixedNow);
        GetFixedBehaviourManager().Update();
        s_Calls->Update(kRunFixedFrameRate);
    }
    s_Time->EndFixedSteps();
    GetBehaviourManager().Update();
    s_Calls->Update(kRunDynamicFrameRate);
    GetLateBehaviourManager().Update();
    s_Calls->Update(kRunDynamicFrameRate);
    s_Calls->Update(kEndOfFrame);
}

// Every draw call draws whole quads, two triangles each, from vertices its mesh holds (the mesh
// keeps the streams' capacity; the streams themselves are cleared once uploaded).
void CheckDrawCallStreams()
{
    WidgetKit::UIDrawCall::DrawCallList& calls = WidgetKit::UIDrawCall::ActiveList();
    for (int32_t i = 0; i < calls.Size(); ++i)
    {
        const calvex::Ref<WidgetKit::UIDrawCall> drawCall = calls.Get(i);
        // Calls of destroyed panels stay listed until the pool is purged.
        if (!OrvelEngine::Object::Exists(calvex::Ref<OrvelEngine::Object>(drawCall.Get())))
            continue;
        if (drawCall->mesh.IsNull())
            continue;
        const int32_t vertices = drawCall->GetTriangleCount() * 2;
        if (vertices % 4 != 0 || vertices > drawCall->mesh->get_vertexCount())
            std::abort();
    }
}

// Each font looked up, measured, wrapped and printed through with codes and symbols, then changed.
void UseFonts(Level& level)
{
    using WidgetKit::WidgetText;
    static calvex::Ref<WidgetKit::BufferList<OrvelEngine::Vector3>> vertices =
        WidgetKit::NewBufferList<OrvelEngine::Vector3>();
    static calvex::Ref<WidgetKit::BufferList<OrvelEngine::Vector2>> texCoords =
        WidgetKit::NewBufferList<OrvelEngine::Vector2>();
    static calvex::Ref<WidgetKit::BufferList<OrvelEngine::Color32>> colours =
        WidgetKit::NewBufferList<OrvelEngine::Color32>();
    const std::u16string_view text = u"AV :) <3 AB\u2009A [b]VA[/b]\nAAAA AAAA";
    for (const Node node : {kFont, kFontBack})
    {
        const calvex::Ref<WidgetKit::UIFont> font(&Instance<WidgetKit::UIFont>(level.components[node]));
        font->GetGlyphSprite();
        font->GetGlyphArea();
        font->GetDefaultSize();
        font->FindSymbolAt(text, 3);
        WidgetText::bitmapFont = font;
        WidgetText::parseCodes = true;
        WidgetText::symbolStyle = 1;
        WidgetText::wrapWidth = 20;
        WidgetText::Update();
        WidgetText::CalculatePrintedSize(text);
        WidgetText::CalculateOffsetToFit(text);
        std::u16string wrapped;
        WidgetText::WrapText(text, wrapped);
        vertices->Clear();
        texCoords->Clear();
        colours->Clear();
        WidgetText::Print(wrapped, *vertices, texCoords.Get(), colours.Get());
        if (vertices->count % 4 != 0 || texCoords->count != vertices->count ||
            colours->count != vertices->count)
            std::abort();
        font->NotifyChanged();
    }
    WidgetText::bitmapFont = nullptr;
    WidgetText::parseCodes = false;
    WidgetText::symbolStyle = 0;
    WidgetText::wrapWidth = 1000000;
    Instance<WidgetKit::UIAtlas>(level.components[kAtlas]).NotifyChanged();
}

Texture2D* MakeTexture(int32_t width, int32_t height)
{
    auto* texture = static_cast<Texture2D*>(::Object::RegisterWithNewInstanceID(
        ::Object::Produce(Texture2D::kClassID, 0, kMemBaseObject, kCreationModeNormal)));
    texture->InitTexture(width, height, kTexFormatRGBA32, 0, 1, 1);
    return texture;
}

calvex::Ref<OrvelEngine::Material> MaterialOf(int32_t width, int32_t height, Shader* shader)
{
    auto* material = static_cast<Orvel::Material*>(::Object::RegisterWithNewInstanceID(
        ::Object::Produce(Orvel::Material::kClassID, 0, kMemBaseObject, kCreationModeNormal)));
    material->SetShader(shader);
    FastPropertyName mainTexture;
    mainTexture.Init("_MainTex");
    // Without a shader the material keeps only the textures its stored data names.
    const_cast<OrvelPropertySheet&>(material->GetSavedProperties()).m_TexEnvs[mainTexture];
    material->SetTextureProperty(mainTexture, MakeTexture(width, height));
    return calvex::Ref<OrvelEngine::Material>(
        static_cast<OrvelEngine::Material*>(GetOrCreateScriptingObject(material)));
}

// A 256 x 128 texture holding a 200 x 100 sprite trimmed to 150 x 80 pixels.
calvex::Ref<OrvelEngine::Sprite> MakeSprite()
{
    Texture2D* texture = MakeTexture(256, 128);
    auto* sprite = static_cast<Sprite*>(::Object::RegisterWithNewInstanceID(
        ::Object::Produce(Sprite::kClassID, 0, kMemBaseObject, kCreationModeNormal)));
    sprite->SetRect({0, 0, 200, 100});
    SpriteRenderData& rd = sprite->GetRenderData();
    rd.texture = PPtr<Texture2D>(texture->GetInstanceID());
    rd.textureRect = {10, 20, 150, 80};
    rd.textureRectOffset = {5, 6};
    rd.settingsRaw = 3; // rectangle-packed
    return calvex::Ref<OrvelEngine::Sprite>(
        static_cast<OrvelEngine::Sprite*>(GetOrCreateScriptingObject(sprite)));
}

void MakeImageAssets(Shader* shader)
{
    s_Images.oddTexture = calvex::Ref<OrvelEngine::Texture>(
        static_cast<OrvelEngine::Texture*>(GetOrCreateScriptingObject(MakeTexture(9, 7))));
    s_Images.sprite = MakeSprite();
    s_Images.atlasMaterial = MaterialOf(16, 16, shader);
    s_Images.backMaterial = MaterialOf(8, 8, shader);
}

void StartScripting()
{
    RegisterIncludedInternalCalls();
    calvex::StartRuntime(calvex::RuntimeOptions{"CALVEX Root Domain", "v2.0.50727", "", ""});
    calvex::LoadAssembly(GetEngineAPIAssemblyEntry());
    calvex::LoadAssembly(WidgetKit::GetWidgetKitAssemblyEntry());
    calvex::LoadAssembly(calvex::AssemblyEntry{kFuzzAssembly, &FuzzWidgets::RegisterAssembly});
    BuildMessageDispatchTable();
    InitializeManagerTableClassIDs();
    s_Time = MakeManager<TimeManager>();
    s_Calls = MakeManager<DelayedCallManager>();
    GetManagerTable().SetManager(kTimeManagerSlot, s_Time);
    GetManagerTable().SetManager(kDelayedCallManagerSlot, s_Calls);
    // The event camera reads the mouse and touches every frame.
    GetManagerTable().SetManager(kInputManagerSlot, MakeManager<InputManager>());
    s_Manager = MakeManager<MonoManager>();
    StringVector names(kMemTempAlloc);
    for (const char* name : {"OrvelEngine.dll", WidgetKit::kAssemblyFileName, kFuzzAssembly})
        names.push_back(String(name));
    s_Manager->SetAssemblyNames(names);
    s_Manager->AfterLoad(0);
    // The panels add their draw calls as script components.
    GetManagerTable().SetManager(kMonoManagerSlot, s_Manager);
    SetScriptComponentSupport(&GetScriptingComponentSupport());
    s_Roots = new SceneRootList();
    SetSceneRootListProviders(&ActiveRoots, nullptr);
    s_Time->BeginFrame(0.0);
}

bool Initialize()
{
    StartQuietFuzzingWithEngineClasses();
    s_Hooks.makeScreenManager = []() -> ScreenManager* { return new FuzzScreen(); };
    SetPlayerPlatformHooks(&s_Hooks);
    CreateScreenManager();
    RecordingGfxDevice::Options options;
    options.width = 1136;
    options.height = 640;
    SetGfxDevice(new RecordingGfxDevice(options));
    StartScripting();
    FuzzWidgets::FuzzQuad::s_Texture = calvex::New<OrvelEngine::Texture2D>(4, 4, kTexFormatRGBA32, false);
    // Only the batching key: nothing draws with it.
    auto* shader = MakeManager<Shader>();
    FuzzWidgets::FuzzQuad::s_Shader = calvex::Ref<OrvelEngine::Shader>(
        static_cast<OrvelEngine::Shader*>(GetOrCreateScriptingObject(shader)));
    MakeImageAssets(shader);

    s_Level = new Level();
    Level& level = *s_Level;
    for (size_t i = 0; i < kNodeCount; ++i)
    {
        const NodeLayout& node = kNodes[i];
        level.objects[i] = i == kCamera ? CreateGameObject(node.name, {"Transform", "Camera"})
                                        : CreateGameObjectWithTransform(node.name);
        if (node.parent != kNodeCount)
            level.objects[i]->GetTransform()->SetParentWithFlags(level.objects[node.parent]->GetTransform(),
                                                                 0);
        level.scripts[i] = node.script != nullptr ? MakeScript(node.script, node.assembly) : nullptr;
    }
    for (size_t i = 0; i < kExtraCount; ++i)
        level.extraScripts[i] = MakeScript(kExtras[i].script, WidgetKit::kAssemblyFileName);
    auto* camera = static_cast<Camera*>(level.objects[kCamera]->FindComponentOfClass(Camera::kClassID));
    camera->SetOrthographic(true);
    camera->SetOrthographicSize(1);
    // The camera draws the UI layer and raises its events: the kit's panels and anchors see it.
    std::string error;
    auto* eventCamera =
        static_cast<MonoBehaviour*>(AddComponent(*level.objects[kCamera], MonoBehaviour::kClassID, error));
    if (eventCamera == nullptr)
        std::abort();
    eventCamera->SetScript(
        PPtr<MonoScript>(MakeScript("UICamera", WidgetKit::kAssemblyFileName)->GetInstanceID()));
    if (eventCamera->GetInstance() == nullptr)
        std::abort();
    level.objects[kRoot]->Deactivate(0);
    level.objects[kHidden]->Deactivate(0);
    level.objects[kDragHome]->Deactivate(0);
    AddComponents(level);
    SetUpLayout(level);
    for (const auto& [first, end] : kWrittenRanges)
    {
        for (MonoBehaviour* component : RangeComponents(level, first, end))
            level.written.push_back({nullptr, WriteFields(*component)});
        for (size_t i = first; i < end; ++i)
            level.written.push_back(
                {level.objects[i]->GetTransform(), TransformBlock(*level.objects[i]->GetTransform())});
    }
    DestroyComponents(level);
    return true;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static bool initialized = Initialize();
    (void)initialized;
    Level& level = *s_Level;
    const std::vector<std::vector<uint8_t>> patched = PatchObjectBytes(level.written, data, size);
    AddComponents(level);
    SetUpLayout(level);
    size_t at = 0;
    for (const auto& [first, end] : kWrittenRanges)
    {
        for (MonoBehaviour* component : RangeComponents(level, first, end))
            ReadFields(*component, patched[at++]);
        for (size_t i = first; i < end; ++i)
            ApplyTransformBlock(*level.objects[i]->GetTransform(), patched[at++]);
    }
    LinkAtlases(level);
    LinkRelay(level);
    LinkScrolling(level);
    LinkPopups(level);
    LinkInventory(level);
    level.objects[kRoot]->Activate();
    level.objects[kDragHome]->Activate();
    for (int frame = 0; frame < 3; ++frame)
    {
        RunFrame();
        UseControls(level);
        UseLists(level);
        // Opening lists is the costly part of an input: the last frame only plays what two left.
        if (frame < 2)
            UsePopups(level);
        UseInventory(level);
        UseDrag(level, frame);
        CheckDrawCallStreams();
        if (frame == 0)
            UseScrolling(level);
    }
    UseFonts(level);
    level.objects[kRoot]->Deactivate(0);
    level.objects[kDragHome]->Deactivate(0);
    DestroyPopupLists(level);
    ResetDrag(level);
    DestroyComponents(level);
    calvex::ScriptingFrameSafePoint();
    return 0;
}
