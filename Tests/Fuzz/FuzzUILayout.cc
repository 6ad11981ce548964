// Builds a tree of the engine UI module's layout components from the bytes and runs the canvas update
// pass over it twice an input. Up to 24 objects under a canvas, each under any earlier one: horizontal,
// vertical and grid groups nested in any order, with spacings, paddings (any 32-bit sides), alignments
// outside 0-8 and force-expand flags; grid cell sizes and spacings at or below 0, corners, axes,
// constraints and stored counts of 0 and below; layout elements whose sizes are negative, NaN, infinite or
// huge; content fitters of any fit on groups and elements, aspect fitters with ratios of 0, NaN, negative
// and any mode; a canvas scaler of any mode with design resolutions of 0 (as a stored file may hold) or
// raw. Half the inputs take only small float steps. No input may crash, overrun, reach undefined
// behaviour or hang, and when every float an input gave was finite and moderate, every rect must come out
// finite. Each input's objects are destroyed before the next.
#include "Platform/Calvex/Calvex.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/BaseClasses/MessageDispatchTable.h"
#include "Runtime/GUI/Canvas.h"
#include "Runtime/GameCode/DelayedCallManager.h"
#include "Runtime/Graphics/Device/CurrentGfxDevice.h"
#include "Runtime/Graphics/Device/Recording/RecordingGfxDevice.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/ScriptComponentSupport.h"
#include "Runtime/Mono/ScriptingObjectAPI.h"
#include "Runtime/Player/PlayerPlatformHooks.h"
#include "Runtime/Player/ScreenManager.h"
#include "Runtime/Scene/DestroyObject.h"
#include "Runtime/Scene/GameObjectUtility.h"
#include "Runtime/Scene/SceneRootList.h"
#include "Runtime/Scene/Transform.h"
#include "Runtime/Scripting/Bindings/IncludedInternalCalls.h"
#include "Scripts/EngineAPI/EngineAPI.h"
#include "Scripts/EngineAPI/GUI/Canvas.h"
#include "Scripts/EngineAPI/GUI/RectTransform.h"
#include "Scripts/EngineUI/Core/EngineUIAssembly.h"
#include "Scripts/EngineUI/Layout/CanvasScaler.h"
#include "Scripts/EngineUI/Layout/GridLayoutGroup.h"
#include "Scripts/EngineUI/Layout/LayoutElement.h"
#include "Scripts/EngineUI/Layout/LayoutFitters.h"
#include "Scripts/EngineUI/Layout/LinearLayoutGroup.h"
#include "Tests/Fuzz/FuzzEngineStart.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace
{
using calvex::Ref;
using namespace OrvelEngine::UI;
using OrvelEngine::Vector2;

// The canvas object is not counted, so a full tree has 25 entries in the objects list.
constexpr int kMaxObjects = 24;
// Sums of this many moderate values stay far from the float limits.
constexpr float kModerate = 1e6f;

// A fixed 320 x 240 screen, the same size as the recording device, so layout results depend on the
// input alone. The DPI is reported as 0, and requests to change the resolution or the cursor have
// no effect.
class FuzzScreen : public ScreenManager
{
public:
    bool SetResolutionImmediate(int32_t, int32_t, bool, int32_t) override { return true; }
    int32_t GetWidth() const override { return 320; }
    int32_t GetHeight() const override { return 240; }
    float GetDPI() const override { return 0.0f; }
    void ApplyCursorLock(bool) override {}
    int32_t GetCursorLockState() const override { return 0; }
    void ApplyCursorVisible(bool) override {}
};

// The bytes read in order; past the end every read is 0. Floats are small steps, or while not `tame`
// sometimes one of the values that break arithmetic or raw bits; `moderate` stays true while every float
// read was finite and at most kModerate in size.
class Bytes
{
public:
    // Keeps the pointer without copying, so the input must outlive the reader.
    Bytes(const uint8_t* data, size_t size) : m_Data(data), m_Size(size) {}
    uint8_t Byte() { return m_At < m_Size ? m_Data[m_At++] : 0; }
    // Takes the most significant byte first: 00 00 01 02 gives 258. If the input ends midway the
    // low bytes become 0, so a lone 01 gives 16777216.
    int32_t Int()
    {
        uint32_t bits = 0;
        for (int i = 0; i < 4; ++i)
            bits = bits << 8 | Byte();
        return static_cast<int32_t>(bits);
    }
    float Float()
    {
        // The kind byte is taken even while tame, where it has no effect. The cost then varies:
        // two bytes for a small step, one for a special value, five for raw bits.
        const uint8_t kind = Byte();
        float value;
        // The signed byte gives steps of 2.5 from -320 to 317.5, all well inside kModerate.
        if (tame || kind < 192)
            value = static_cast<float>(static_cast<int8_t>(Byte())) * 2.5f;
        else if (kind < 240)
        {
            constexpr float kSpecial[] = {0.0f,      -0.0f, -1.0f,  NAN,   INFINITY,
                                          -INFINITY, 3e38f, -3e38f, 1e-30f};
            // Kinds 192 to 239 cycle through the nine values: 192 % 9 is 3, which is NaN, and 195
            // % 9 is 6, which is 3e38.
            value = kSpecial[kind % 9];
        }
        else
        {
            const uint32_t bits = static_cast<uint32_t>(Int());
            std::memcpy(&value, &bits, sizeof(value));
        }
        // Once false it stays false for the rest of the input. The finite test alone would not do:
        // 3e38 is finite, yet adding two of them overflows.
        moderate = moderate && std::isfinite(value) && std::fabs(value) <= kModerate;
        return value;
    }
    // Braces fix the evaluation order from left to right, so the first float read is x on every
    // compiler.
    Vector2 Vector() { return Vector2{Float(), Float()}; }

    bool tame = false;
    // Only Float updates this; the paddings read through Int may take any value without clearing
    // it.
    bool moderate = true;

private:
    const uint8_t* m_Data;
    size_t m_Size;
    size_t m_At = 0;
};

// The values index s_Scripts and the class names in Initialize, so the orders must agree. The
// three groups must stay at 0 to 2, because the low two flag bits of an object are passed to
// AddGroup as the kind.
enum Script
{
    kHorizontal,
    kVertical,
    kGrid,
    kElement,
    kContentFitter,
    kAspectFitter,
    kScaler,
    kScriptCount
};

// Static because its address is handed over at startup and has to stay valid after Initialize
// returns.
PlayerPlatformHooks s_Hooks{};
TimeManager* s_Time = nullptr;
DelayedCallManager* s_Calls = nullptr;
SceneRootList* s_Roots = nullptr;
MonoScript* s_Scripts[kScriptCount] = {};
// Grows across inputs and is never reset, so the time manager, which lives as long as the process,
// does not see time run backwards.
double s_Now = 0.0;

SceneRootList* ActiveRoots()
{
    return s_Roots;
}

// Creates the object and registers it under a new instance ID. The scripts are made this way too,
// and AddScript refers to them by that ID.
template <typename T> T* MakeManager()
{
    return static_cast<T*>(
        Object::RegisterWithNewInstanceID(ProduceObject<T>(kMemBaseObject, kCreationModeNormal)));
}

// Runs once per process, and its order matters: the hooks are set before the screen manager is
// created, the runtime starts before assemblies are loaded into it, and the assemblies are there
// before the manager and the scripts that name their classes are loaded.
bool Initialize()
{
    StartQuietFuzzingWithEngineClasses();
    s_Hooks.makeScreenManager = []() -> ScreenManager* { return new FuzzScreen(); };
    SetPlayerPlatformHooks(&s_Hooks);
    CreateScreenManager();
    RecordingGfxDevice::Options options;
    options.width = 320;
    options.height = 240;
    SetGfxDevice(new RecordingGfxDevice(options));
    RegisterIncludedInternalCalls();
    calvex::StartRuntime(calvex::RuntimeOptions{"CALVEX Root Domain", "v2.0.50727", "", ""});
    calvex::LoadAssembly(GetEngineAPIAssemblyEntry());
    calvex::LoadAssembly(GetEngineUIAssemblyEntry());
    BuildMessageDispatchTable();
    InitializeManagerTableClassIDs();
    s_Time = MakeManager<TimeManager>();
    s_Calls = MakeManager<DelayedCallManager>();
    GetManagerTable().SetManager(kTimeManagerSlot, s_Time);
    GetManagerTable().SetManager(kDelayedCallManagerSlot, s_Calls);
    auto* manager = MakeManager<MonoManager>();
    StringVector names(kMemTempAlloc);
    for (const char* name : {"OrvelEngine.dll", kAssemblyFileName})
        names.push_back(String(name));
    manager->SetAssemblyNames(names);
    manager->AfterLoad(0);
    GetManagerTable().SetManager(kMonoManagerSlot, manager);
    SetScriptComponentSupport(&GetScriptingComponentSupport());
    s_Roots = new SceneRootList();
    SetSceneRootListProviders(&ActiveRoots, nullptr);
    // Sets the time base at 0, so the first RunFrame is a step of 1/60 second.
    s_Time->BeginFrame(0.0);
    // Listed in the order of Script; a name out of place would make AddScript cast an instance to
    // the wrong class.
    const char* classes[kScriptCount] = {"HorizontalLayoutGroup", "VerticalLayoutGroup", "GridLayoutGroup",
                                         "LayoutElement",         "ContentSizeFitter",   "AspectRatioFitter",
                                         "CanvasScaler"};
    for (int i = 0; i < kScriptCount; ++i)
    {
        s_Scripts[i] = MakeManager<MonoScript>();
        s_Scripts[i]->Init("", classes[i], kManagedNamespace, kAssemblyFileName, false);
        s_Scripts[i]->AfterLoad(4);
    }
    return true;
}

// The RectTransform is added before the transform is used for parenting, and the entry point later
// casts the object's scripting transform to RectTransform without a check.
Orvel::GameObject* UIObject(Orvel::GameObject* parent)
{
    Orvel::GameObject* object = CreateGameObjectWithTransform("Node");
    std::string error;
    AddComponentByName(*object, "RectTransform", &error);
    if (parent != nullptr)
        object->GetTransform()->SetParentWithFlags(parent->GetTransform(), 0);
    return object;
}

// The instance is fetched only after the script is set and may be null, so callers test the
// result. The cast is unchecked: T has to be the class that the script index names.
template <class T> Ref<T> AddScript(Orvel::GameObject& object, Script script)
{
    std::string error;
    auto* behaviour = static_cast<MonoBehaviour*>(AddComponent(object, MonoBehaviour::kClassID, error));
    if (behaviour == nullptr)
        return nullptr;
    behaviour->SetScript(PPtr<MonoScript>(s_Scripts[script]->GetInstanceID()));
    return Ref<T>(static_cast<T*>(behaviour->GetInstance()));
}

// A stored field written as a file's read writes it, past the checks of its setter.
template <class T, class V> void Store(const Ref<T>& object, const char* field, V value)
{
    const calvex::FieldInfo* info = calvex::FindField(calvex::ClassOf<T>(), field);
    // A field that can't be found ends the run, so a renamed field can't quietly turn this into a
    // write at a wrong place.
    if (info == nullptr || info->offset < 0)
        std::abort();
    // Copies sizeof(V) bytes whatever the field's own size is, so callers must pass exactly the
    // field's type.
    std::memcpy(reinterpret_cast<uint8_t*>(object.Get()) + info->offset, &value, sizeof(value));
}

void SetGroupBase(Bytes& bytes, LayoutGroupBase& group)
{
    Ref<OrvelEngine::RectOffset> padding = calvex::New<OrvelEngine::RectOffset>();
    // The horizontal sides take the full 32-bit range, while the vertical ones stay within -128 to
    // 127.
    padding->set_left(bytes.Int());
    padding->set_right(bytes.Int());
    padding->set_top(static_cast<int8_t>(bytes.Byte()));
    padding->set_bottom(static_cast<int8_t>(bytes.Byte()));
    // The padding's bytes are read even when null is passed instead, so this choice does not shift
    // the meaning of the bytes that follow.
    group.set_padding((bytes.Byte() & 1) != 0 ? padding : nullptr);
    group.set_childAlignment(static_cast<int8_t>(bytes.Byte()));
}

void AddGroup(Bytes& bytes, Orvel::GameObject& object, uint8_t kind)
{
    if (kind == kGrid)
    {
        Ref<GridLayoutGroup> grid = AddScript<GridLayoutGroup>(object, kGrid);
        if (grid == nullptr)
            return;
        SetGroupBase(bytes, *grid);
        grid->set_cellSize(bytes.Vector());
        grid->set_spacing(bytes.Vector());
        grid->set_startCorner(static_cast<int8_t>(bytes.Byte()));
        grid->set_startAxis(static_cast<int8_t>(bytes.Byte()));
        grid->set_constraint(bytes.Byte() % 4);
        // The inner cast gives the sign and the outer one the width: 0xFF becomes -1 and is then
        // stored as four bytes. Going through Store lets counts of 0 and below reach the layout
        // code.
        Store(grid, "m_ConstraintCount", static_cast<int32_t>(static_cast<int8_t>(bytes.Byte())));
        return;
    }
    // Both arms are converted to the common base, because the two classes share every setting that
    // follows.
    Ref<LinearLayoutGroup> group =
        kind == kHorizontal ? Ref<LinearLayoutGroup>(AddScript<HorizontalLayoutGroup>(object, kHorizontal))
                            : Ref<LinearLayoutGroup>(AddScript<VerticalLayoutGroup>(object, kVertical));
    if (group == nullptr)
        return;
    SetGroupBase(bytes, *group);
    group->set_spacing(bytes.Float());
    const uint8_t flags = bytes.Byte();
    group->set_childForceExpandWidth((flags & 1) != 0);
    group->set_childForceExpandHeight((flags & 2) != 0);
}

// The six sizes are independent, so a minimum may exceed its preferred size.
void AddElement(Bytes& bytes, Orvel::GameObject& object)
{
    Ref<LayoutElement> element = AddScript<LayoutElement>(object, kElement);
    if (element == nullptr)
        return;
    element->set_minWidth(bytes.Float());
    element->set_preferredWidth(bytes.Float());
    element->set_flexibleWidth(bytes.Float());
    element->set_minHeight(bytes.Float());
    element->set_preferredHeight(bytes.Float());
    element->set_flexibleHeight(bytes.Float());
    const uint8_t flags = bytes.Byte();
    element->set_excludeFromLayout((flags & 1) != 0);
    // The bit disables the element, so zeros read past the end of the input leave it enabled.
    element->set_enabled((flags & 2) == 0);
}

// The two bits are independent of each other and of the group and element bits, so one object can
// carry several components that drive the same rect.
void AddFitters(Bytes& bytes, Orvel::GameObject& object, uint8_t flags)
{
    if ((flags & 0x20) != 0)
        if (Ref<ContentSizeFitter> fitter = AddScript<ContentSizeFitter>(object, kContentFitter);
            fitter != nullptr)
        {
            // The remainder keeps the sign of the byte, so fits run from -3 to 3: 0xFF is -1 and
            // stays -1. The aspect mode below runs from -5 to 5 in the same way.
            fitter->set_horizontalFit(static_cast<int8_t>(bytes.Byte()) % 4);
            fitter->set_verticalFit(static_cast<int8_t>(bytes.Byte()) % 4);
        }
    if ((flags & 0x40) != 0)
        if (Ref<AspectRatioFitter> fitter = AddScript<AspectRatioFitter>(object, kAspectFitter);
            fitter != nullptr)
        {
            fitter->set_aspectRatio(bytes.Float());
            fitter->set_aspectMode(static_cast<int8_t>(bytes.Byte()) % 6);
        }
}

Ref<CanvasScaler> AddScaler(Bytes& bytes, Orvel::GameObject& canvas)
{
    Ref<CanvasScaler> scaler = AddScript<CanvasScaler>(canvas, kScaler);
    if (scaler == nullptr)
        return nullptr;
    // One byte holds several choices. With 0x16 the scale mode is 2, the mismatch mode is 1, and
    // the stored resolution is used with a width of 0 and a height of 600.
    const uint8_t flags = bytes.Byte();
    scaler->set_scaleMode(flags % 4);
    scaler->set_mismatchMode((flags >> 2) % 4);
    scaler->set_physicalUnit(static_cast<int8_t>(bytes.Byte()));
    scaler->set_widthHeightBlend(bytes.Float());
    scaler->set_scaleFactor(bytes.Float());
    scaler->set_referencePixelsPerUnit(bytes.Float());
    if ((flags & 0x10) != 0)
        Store(scaler, "m_DesignResolution", Vector2{0.0f, (flags & 0x20) != 0 ? 0.0f : 600.0f});
    else
        scaler->set_designResolution(bytes.Vector());
    return scaler;
}

// Advances the clock first, then runs the startup calls, the scale, the canvas pass and the
// per-frame calls. The scale is updated ahead of the canvas pass so that layout works with this
// frame's value.
void RunFrame(const Ref<CanvasScaler>& scaler)
{
    s_Now += 1.0 / 60.0;
    s_Time->BeginFrame(s_Now);
    s_Calls->Update(kRunStartupFrame);
    if (scaler != nullptr)
        scaler->UpdateScale();
    OrvelEngine::Canvas::SendWillRenderCanvases();
    s_Calls->Update(kRunDynamicFrameRate);
}

// One NaN or infinity in any of the four numbers is enough to fail.
bool Finite(const OrvelEngine::Rect& r)
{
    return std::isfinite(r.x) && std::isfinite(r.y) && std::isfinite(r.width) && std::isfinite(r.height);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static bool initialized = Initialize();
    (void)initialized;
    // An empty input reads as zeros throughout: no scaler and no child objects, just the bare
    // canvas.
    Bytes bytes(data, size);
    calvex::InvocationScope invocation;
    Orvel::GameObject* root = UIObject(nullptr);
    std::string error;
    AddComponentByName(*root, "Canvas", &error);
    const uint8_t head = bytes.Byte();
    // Must be set before AddScaler, which already reads floats.
    bytes.tame = (head & 2) != 0;
    Ref<CanvasScaler> scaler = (head & 1) != 0 ? AddScaler(bytes, *root) : nullptr;
    // Starting with the root keeps the modulo below from dividing by zero, and gives the first
    // object a parent.
    std::vector<Orvel::GameObject*> objects{root};
    const int count = bytes.Byte() % (kMaxObjects + 1);
    for (int i = 0; i < count; ++i)
    {
        const uint8_t flags = bytes.Byte();
        // Choosing only among objects already made rules out cycles. With the root and two nodes
        // in the list, byte 7 gives 7 % 3 = 1, the first node.
        Orvel::GameObject* object = UIObject(objects[bytes.Byte() % objects.size()]);
        Ref<OrvelEngine::RectTransform> rect(
            static_cast<OrvelEngine::RectTransform*>(GetOrCreateScriptingObject(object->GetTransform())));
        rect->set_sizeDelta(bytes.Vector());
        // Values 0 to 2 are the group kinds in Script; 3 means no group.
        if ((flags & 3) != 3)
            AddGroup(bytes, *object, flags & 3);
        if ((flags & 0x10) != 0)
            AddElement(bytes, *object);
        AddFitters(bytes, *object, flags);
        objects.push_back(object);
    }
    // The second frame starts from the rects the first one left, so layout also runs on its own
    // results.
    for (int frame = 0; frame < 2; ++frame)
        RunFrame(scaler);
    // Checked only after all the input's floats have been read, as a single extreme one, the
    // scaler's included, excuses non-finite rects. The canvas's own rect is checked too.
    if (bytes.moderate)
        for (Orvel::GameObject* object : objects)
        {
            Ref<OrvelEngine::RectTransform> rect(
                static_cast<OrvelEngine::RectTransform*>(GetOrCreateScriptingObject(object->GetTransform())));
            if (!Finite(rect->get_rect()))
                std::abort();
        }
    // Every object made above descends from the root, so this one call removes them all.
    DestroyGameObjectHierarchyImmediate(*root);
    // One more frame after the teardown runs whatever calls are still queued. The scaler went with
    // the root, hence the null.
    RunFrame(nullptr);
    return 0;
}
