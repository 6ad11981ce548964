// Builds a UI scene of the engine UI module from the bytes and drives its event system through
// EventSystem.Update for a few frames an input. Up to eight graphics on a canvas, a nested canvas or
// none, overlapping at raw float rects, each with a handler of all seventeen event kinds; a graphic
// raycaster with random blocking and masks and up to two extra raycasters that append entries with raw
// priorities, depths and distances (NaN included) from cameras of raw depths. Handlers consume, raise,
// deactivate or destroy an object, change the selection from inside a selection change and send again up
// the hierarchy. Each frame has touches of any phase and order (fingers 0-127, raw positions), keys,
// axes and a mouse position. No input may crash, overrun, reach undefined behaviour or hang, and after
// every frame the selection guard is clear. Graphics may also carry a control (button, toggle in a group
// that a handler may destroy, slider, scrollbar, scroll view) with raw ranges, sizes, steps, elasticities
// and deceleration rates, and explicit navigation links to objects handlers destroy; a control's value
// must stay finite wherever its inputs were. Each input's objects are destroyed before the next.
#include "Platform/Calvex/Calvex.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/BaseClasses/MessageDispatchTable.h"
#include "Runtime/GUI/Canvas.h"
#include "Runtime/GameCode/DelayedCallManager.h"
#include "Runtime/Graphics/Device/CurrentGfxDevice.h"
#include "Runtime/Graphics/Device/Recording/RecordingGfxDevice.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Input/KeyNames.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/ScriptComponentSupport.h"
#include "Runtime/Mono/ScriptingObjectAPI.h"
#include "Runtime/Platform/iOS/TouchTracker.h"
#include "Runtime/Player/PlayerPlatformHooks.h"
#include "Runtime/Player/ScreenManager.h"
#include "Runtime/Scene/DestroyObject.h"
#include "Runtime/Scene/GameObjectUtility.h"
#include "Runtime/Scene/SceneRootList.h"
#include "Runtime/Scene/Transform.h"
#include "Runtime/Scripting/Bindings/IncludedInternalCalls.h"
#include "Scripts/EngineAPI/EngineAPI.h"
#include "Scripts/EngineAPI/GUI/Canvas.h"
#include "Scripts/EngineAPI/Rendering/Camera.h"
#include "Scripts/EngineUI/Core/Button.h"
#include "Scripts/EngineUI/Core/EngineUIAssembly.h"
#include "Scripts/EngineUI/Core/Graphic.h"
#include "Scripts/EngineUI/Core/ScrollRect.h"
#include "Scripts/EngineUI/Core/Slider.h"
#include "Scripts/EngineUI/Core/Toggle.h"
#include "Scripts/EngineUI/Core/ToggleGroup.h"
#include "Scripts/EngineUI/EventSystem/EventDispatch.h"
#include "Scripts/EngineUI/EventSystem/EventSystem.h"
#include "Scripts/EngineUI/EventSystem/GraphicRaycaster.h"
#include "Scripts/EngineUI/EventSystem/StandaloneInputModule.h"
#include "Tests/Fuzz/FuzzEngineStart.h"
#include "Tests/Fuzz/FuzzScreen.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace FuzzEvents
{
using calvex::Ref;
using namespace OrvelEngine::UI;
constexpr const char* kAssembly = "EventSystemFuzz.dll";
// Act can cause events that come back to Act, through a selection change or a send up the
// hierarchy. Handlers act at depths 0, 1 and 2; an event arriving at depth 3 is ignored, which
// ends loops such as a handler whose victim is its own object.
constexpr int kMaxNesting = 3;
// Shared by all handlers and not reset between inputs, so every way out of Act has to lower it
// again.
int s_Nesting = 0;

class FuzzGraphic : public Graphic
{
    CALVEX_CLASS(FuzzGraphic, Graphic) { r.Method(".ctor", &FuzzGraphic::Ctor); }

public:
    void Ctor()
    {
        Graphic::Ctor();
        // Comes after the base constructor, so that this value holds whatever the base set.
        set_useLegacyMeshGeneration(false);
    }
};

// Every kind; what it does on an event comes from its action bits.
class FuzzHandler : public OrvelEngine::MonoBehaviour,
                    public IPointerEnteredHandler,
                    public IPointerExitedHandler,
                    public IPointerPressedHandler,
                    public IPointerReleasedHandler,
                    public IPointerClickedHandler,
                    public IDragPreparedHandler,
                    public IDragStartedHandler,
                    public IDraggedHandler,
                    public IDragEndedHandler,
                    public IDroppedHandler,
                    public IScrolledHandler,
                    public ISelectionUpdatedHandler,
                    public ISelectedHandler,
                    public IDeselectedHandler,
                    public IMovedHandler,
                    public ISubmittedHandler,
                    public ICancelledHandler
{
    // Each interface stands both as a C++ base and here, in the class's description for the
    // runtime. A kind added to one needs the other, and its own number in the calls to Act.
    CALVEX_CLASS(FuzzHandler, OrvelEngine::MonoBehaviour)
    {
        r.Implements<IPointerEnteredHandler>();
        r.Implements<IPointerExitedHandler>();
        r.Implements<IPointerPressedHandler>();
        r.Implements<IPointerReleasedHandler>();
        r.Implements<IPointerClickedHandler>();
        r.Implements<IDragPreparedHandler>();
        r.Implements<IDragStartedHandler>();
        r.Implements<IDraggedHandler>();
        r.Implements<IDragEndedHandler>();
        r.Implements<IDroppedHandler>();
        r.Implements<IScrolledHandler>();
        r.Implements<ISelectionUpdatedHandler>();
        r.Implements<ISelectedHandler>();
        r.Implements<IDeselectedHandler>();
        r.Implements<IMovedHandler>();
        r.Implements<ISubmittedHandler>();
        r.Implements<ICancelledHandler>();
        r.Field("victim", &FuzzHandler::victim, calvex::FA::Public);
    }

public:
    using Pointer = Ref<PointerEventRecord>;
    using System = Ref<SystemEventRecord>;
    // The number passed to Act is the kind's bit in kinds. With kinds 0x14, bits 2 and 4 are set,
    // so this handler acts on presses and clicks and lets the other events pass. Bits 17 to 31
    // match no kind.
    void OnPointerEntered(Pointer r) override { Act(0, r); }
    void OnPointerExited(Pointer r) override { Act(1, r); }
    void OnPointerPressed(Pointer r) override { Act(2, r); }
    void OnPointerReleased(Pointer r) override { Act(3, r); }
    void OnPointerClicked(Pointer r) override { Act(4, r); }
    void OnDragPrepared(Pointer r) override { Act(5, r); }
    void OnDragStarted(Pointer r) override { Act(6, r); }
    void OnDragged(Pointer r) override { Act(7, r); }
    void OnDragEnded(Pointer r) override { Act(8, r); }
    void OnDropped(Pointer r) override { Act(9, r); }
    void OnScrolled(Pointer r) override { Act(10, r); }
    void OnSelectionUpdated(System r) override { Act(11, r); }
    void OnSelected(System r) override { Act(12, r); }
    void OnDeselected(System r) override { Act(13, r); }
    void OnMoved(Ref<AxisEventRecord> r) override { Act(14, r); }
    void OnSubmitted(System r) override { Act(15, r); }
    void OnCancelled(System r) override { Act(16, r); }

    Ref<OrvelEngine::GameObject> victim;
    // Zero until the input's bytes are read into it, so a handler called while it is still being
    // set up does nothing.
    uint32_t kinds = 0; // the kinds that act
    // Six bits, tested by Act from the lowest up: 1 consumes, 2 deactivates the victim, 4 destroys
    // it, 8 selects it, 16 sends a click up from it, 32 raises. The top two bits have no effect.
    uint8_t action = 0;

private:
    // Takes the base record type, so that pointer and axis records can be passed as well as plain
    // ones. Bits combine in one call: action 14 deactivates the victim, destroys it and then asks
    // for the same object to be selected.
    void Act(int kind, const System& record)
    {
        if ((kinds >> kind & 1u) == 0 || s_Nesting >= kMaxNesting)
            return;
        ++s_Nesting;
        struct Leave
        {
            // Lowers the count on a normal return and also when the exception raised at the end of
            // Act unwinds. A count left at the limit would silence every handler for the rest of
            // the run.
            ~Leave() { --s_Nesting; }
        } leave;
        if ((action & 1) != 0)
            record->Consume();
        if ((action & 2) != 0 && victim != nullptr)
            victim->SetActive(false);
        if ((action & 4) != 0 && victim != nullptr)
            OrvelEngine::Object::Destroy(Ref<OrvelEngine::Object>(victim));
        // For kinds 12 and 13 this asks for a new selection from inside a selection change, the
        // case the guard check after each frame is there for.
        if ((action & 8) != 0)
            record->get_eventSystem()->SetSelection(victim, record);
        // The click can reach a FuzzHandler on the victim or above it, which then runs Act again
        // with kind 4, one level deeper.
        if ((action & 16) != 0)
            EventDispatch::SendUpHierarchy<IPointerClickedHandler>(victim, record,
                                                                   &EventDispatch::pointerClicked);
        // Last, so that the effects of the lower bits have already happened when the exception
        // leaves the handler.
        if ((action & 32) != 0)
            calvex::RaiseFormatted(calvex::SystemExceptionClass("InvalidOperationException"), "handler %d",
                                   kind);
    }
};

// Appends raw entries from its own camera.
class FuzzRaycaster : public RaycasterBase
{
    CALVEX_CLASS(FuzzRaycaster, RaycasterBase)
    {
        r.Field("camera", &FuzzRaycaster::camera, calvex::FA::Public);
    }

public:
    // Ignores the pointer record, so the same entries are reported wherever the pointer is and
    // whether or not they fit the scene.
    void Raycast(Ref<PointerEventRecord>, Ref<Results> results) override
    {
        // Works on a copy, because the raycaster and index are filled in anew on each call while
        // the stored entries stay as AddRaycaster read them.
        for (RaycastEntry entry : hits)
        {
            entry.raycaster = Ref<RaycasterBase>(this);
            // The place in the shared result list, not in hits: if other raycasters have already
            // added three entries, the first one here gets 3.
            entry.index = static_cast<float>(results->Count());
            results->Add(entry);
        }
    }
    // Null unless AddRaycaster gave this raycaster a camera.
    Ref<OrvelEngine::Camera> get_eventCamera() override { return camera; }
    int32_t get_sortOrderPriority() override { return sortOrder; }
    int32_t get_renderOrderPriority() override { return renderOrder; }

    Ref<OrvelEngine::Camera> camera;
    int32_t sortOrder = 0;
    int32_t renderOrder = 0;
    std::vector<RaycastEntry> hits;
};

// The names given here must match those Initialize passes to MakeScript for the three fuzz
// scripts.
void RegisterAssembly(calvex::AssemblyBuilder& a)
{
    a.Class<FuzzGraphic>("FuzzEvents", "FuzzGraphic");
    a.Class<FuzzHandler>("FuzzEvents", "FuzzHandler");
    a.Class<FuzzRaycaster>("FuzzEvents", "FuzzRaycaster");
}
} // namespace FuzzEvents

namespace
{
using calvex::Ref;
using namespace OrvelEngine::UI;

using FuzzScreen = FixedFuzzScreen<320, 240>;

// The bytes read in order; past the end every read is 0.
class Bytes
{
public:
    Bytes(const uint8_t* data, size_t size) : m_Data(data), m_Size(size) {}
    // The position stops at m_Size, so reading on past the end is harmless however often it
    // happens, and a short input still builds a whole scene from zeros.
    uint8_t Byte() { return m_At < m_Size ? m_Data[m_At++] : 0; }
    uint32_t Word()
    {
        return uint32_t(Byte()) << 24 | uint32_t(Byte()) << 16 | uint32_t(Byte()) << 8 | Byte();
    }
    // Copies the bit pattern instead of converting the number, so every float can occur: the word
    // 0x3F800000 gives 1.0 and 0x7FC00000 gives a NaN.
    float Float()
    {
        const uint32_t bits = Word();
        float value;
        std::memcpy(&value, &bits, sizeof(value));
        return value;
    }

private:
    // Borrowed from the caller of the entry point; a Bytes must not outlive the input it reads.
    const uint8_t* m_Data;
    size_t m_Size;
    size_t m_At = 0;
};

PlayerPlatformHooks s_Hooks{};
TimeManager* s_Time = nullptr;
DelayedCallManager* s_Calls = nullptr;
InputManager* s_Input = nullptr;
SceneRootList* s_Roots = nullptr;
// Indexes s_Scripts. Initialize has to fill a slot for every value before kScriptCount, because
// AddScript uses the slot without a null test.
enum Script
{
    kGraphicScript,
    kHandlerScript,
    kRaycasterScript,
    kEventSystemScript,
    kStandaloneScript,
    kTouchModuleScript,
    kGraphicRaycasterScript,
    kButtonScript,
    kToggleScript,
    kSliderScript,
    kScrollbarScript,
    kScrollRectScript,
    kToggleGroupScript,
    kScriptCount
};
MonoScript* s_Scripts[kScriptCount] = {};
// Carries on from one input to the next and only ever has zero or more added, so the time given to
// the time manager does not step back between inputs.
double s_Now = 0.0;
// This frame's touches, as the platform would report them.
std::vector<TouchRecord> s_Touches;

int32_t TouchCount()
{
    return static_cast<int32_t>(s_Touches.size());
}

TouchRecord TouchAt(int32_t index)
{
    // The sign is tested before the cast, which would turn a negative index into a huge one. With
    // no touches this frame, every index raises.
    if (index < 0 || static_cast<size_t>(index) >= s_Touches.size())
        calvex::RaiseFormatted(calvex::SystemExceptionClass("ArgumentException"), "Index out of bounds.");
    return s_Touches[static_cast<size_t>(index)];
}

SceneRootList* ActiveRoots()
{
    return s_Roots;
}

// Used for scripts as well as managers. The registration gives the object an instance ID, which
// AddScript needs to refer to a MonoScript.
template <typename T> T* MakeManager()
{
    return static_cast<T*>(
        Object::RegisterWithNewInstanceID(ProduceObject<T>(kMemBaseObject, kCreationModeNormal)));
}

// Initialize calls this only once the assemblies are loaded and the MonoManager is in its slot,
// and the names are set by Init before AfterLoad runs.
MonoScript* MakeScript(const char* className, const char* nameSpace, const char* assembly)
{
    auto* script = MakeManager<MonoScript>();
    script->Init("", className, nameSpace, assembly, false);
    script->AfterLoad(4);
    return script;
}

// Runs once, from the static local in the entry point; what it sets up is shared by all inputs.
// The return value is there only to initialize that static.
bool Initialize()
{
    StartQuietFuzzingWithEngineClasses();
    // Set before CreateScreenManager, so that the screen made is the fixed 320 by 240 one.
    s_Hooks.makeScreenManager = []() -> ScreenManager* { return new FuzzScreen(); };
    SetPlayerPlatformHooks(&s_Hooks);
    CreateScreenManager();
    RecordingGfxDevice::Options options;
    // Keep this size equal to that of FuzzScreen, so that the device and the screen agree.
    options.width = 320;
    options.height = 240;
    SetGfxDevice(new RecordingGfxDevice(options));
    // Has to come before the two touch registrations: run after them, it would put back any engine
    // call registered under the same names.
    RegisterIncludedInternalCalls();
    // The touches come from the bytes (the last registration of a name wins).
    calvex::RegisterInternalCall("OrvelEngine.Input::get_touchCount()", &TouchCount);
    calvex::RegisterInternalCall("OrvelEngine.Input::GetTouch(System.Int32)", &TouchAt);
    calvex::StartRuntime(calvex::RuntimeOptions{"CALVEX Root Domain", "v2.0.50727", "", ""});
    // The order follows the dependencies: the UI module builds on the engine API, and the fuzz
    // classes derive from classes of both.
    calvex::LoadAssembly(GetEngineAPIAssemblyEntry());
    calvex::LoadAssembly(GetEngineUIAssemblyEntry());
    calvex::LoadAssembly(calvex::AssemblyEntry{FuzzEvents::kAssembly, &FuzzEvents::RegisterAssembly});
    BuildMessageDispatchTable();
    InitializeManagerTableClassIDs();
    s_Time = MakeManager<TimeManager>();
    s_Calls = MakeManager<DelayedCallManager>();
    s_Input = MakeManager<InputManager>();
    GetManagerTable().SetManager(kTimeManagerSlot, s_Time);
    GetManagerTable().SetManager(kDelayedCallManagerSlot, s_Calls);
    GetManagerTable().SetManager(kInputManagerSlot, s_Input);
    auto* manager = MakeManager<MonoManager>();
    StringVector names(kMemTempAlloc);
    // The same three assemblies as loaded above; a script class added in another assembly needs an
    // entry in both places.
    for (const char* name : {"OrvelEngine.dll", kAssemblyFileName, FuzzEvents::kAssembly})
        names.push_back(String(name));
    manager->SetAssemblyNames(names);
    manager->AfterLoad(0);
    GetManagerTable().SetManager(kMonoManagerSlot, manager);
    SetScriptComponentSupport(&GetScriptingComponentSupport());
    s_Roots = new SceneRootList();
    SetSceneRootListProviders(&ActiveRoots, nullptr);
    // Starts the clock at the value s_Now starts with.
    s_Time->BeginFrame(0.0);
    const char* ui = kManagedNamespace;
    s_Scripts[kGraphicScript] = MakeScript("FuzzGraphic", "FuzzEvents", FuzzEvents::kAssembly);
    s_Scripts[kHandlerScript] = MakeScript("FuzzHandler", "FuzzEvents", FuzzEvents::kAssembly);
    s_Scripts[kRaycasterScript] = MakeScript("FuzzRaycaster", "FuzzEvents", FuzzEvents::kAssembly);
    s_Scripts[kEventSystemScript] = MakeScript("EventSystem", ui, kAssemblyFileName);
    s_Scripts[kStandaloneScript] = MakeScript("StandaloneInputModule", ui, kAssemblyFileName);
    s_Scripts[kTouchModuleScript] = MakeScript("TouchInputModule", ui, kAssemblyFileName);
    s_Scripts[kGraphicRaycasterScript] = MakeScript("GraphicRaycaster", ui, kAssemblyFileName);
    s_Scripts[kButtonScript] = MakeScript("Button", ui, kAssemblyFileName);
    s_Scripts[kToggleScript] = MakeScript("Toggle", ui, kAssemblyFileName);
    s_Scripts[kSliderScript] = MakeScript("Slider", ui, kAssemblyFileName);
    s_Scripts[kScrollbarScript] = MakeScript("Scrollbar", ui, kAssemblyFileName);
    s_Scripts[kScrollRectScript] = MakeScript("ScrollRect", ui, kAssemblyFileName);
    s_Scripts[kToggleGroupScript] = MakeScript("ToggleGroup", ui, kAssemblyFileName);
    return true;
}

// Without a parent the object is a root, and the caller must put it in its list of roots, or it
// outlives the input. With one, it is destroyed along with the parent.
Orvel::GameObject* UIObject(const char* name, Orvel::GameObject* parent)
{
    Orvel::GameObject* object = CreateGameObjectWithTransform(name);
    std::string error;
    AddComponentByName(*object, "RectTransform", &error);
    // The transform is fetched only now, after RectTransform was added, so that the link is made
    // on the transform the object ends up with.
    if (parent != nullptr)
        object->GetTransform()->SetParentWithFlags(parent->GetTransform(), 0);
    return object;
}

// Gives null when the component cannot be added, so callers test the result. T has to be the class
// behind the given script, because the cast is not checked.
template <class T> Ref<T> AddScript(Orvel::GameObject& object, Script script)
{
    std::string error;
    auto* behaviour = static_cast<MonoBehaviour*>(AddComponent(object, MonoBehaviour::kClassID, error));
    if (behaviour == nullptr)
        return nullptr;
    // The script must be set before GetInstance is called, since it decides the class of the
    // managed instance.
    behaviour->SetScript(PPtr<MonoScript>(s_Scripts[script]->GetInstanceID()));
    return Ref<T>(static_cast<T*>(behaviour->GetInstance()));
}

// Passes null through, so the result of a failed AddComponentByName can be handed straight in. The
// cast to T is unchecked.
template <class T> Ref<T> Managed(::Object* object)
{
    return Ref<T>(static_cast<T*>(object == nullptr ? nullptr : GetOrCreateScriptingObject(object)));
}

::UI::Canvas* AddCanvas(Orvel::GameObject& object, Bytes& bytes)
{
    std::string error;
    auto* canvas = static_cast<::UI::Canvas*>(AddComponentByName(object, "Canvas", &error));
    if (canvas != nullptr)
    {
        canvas->SetRenderMode(static_cast<::UI::CanvasRenderMode>(bytes.Byte() % 3));
        // The byte is taken as signed, so negative display numbers occur too: 200 becomes -56.
        canvas->SetTargetDisplay(static_cast<int8_t>(bytes.Byte()));
    }
    return canvas;
}

Ref<OrvelEngine::Camera> AddCamera(Orvel::GameObject& object, Bytes& bytes)
{
    std::string error;
    Ref<OrvelEngine::Camera> camera =
        Managed<OrvelEngine::Camera>(AddComponentByName(object, "Camera", &error));
    if (camera != nullptr)
    {
        // All three are raw, so the near plane may lie beyond the far one and any of them may be
        // NaN or infinite.
        camera->set_depth(bytes.Float());
        camera->set_nearClipPlane(bytes.Float());
        camera->set_farClipPlane(bytes.Float());
    }
    return camera;
}

void AddRaycaster(Orvel::GameObject& object, Bytes& bytes, const std::vector<Orvel::GameObject*>& targets)
{
    Ref<FuzzEvents::FuzzRaycaster> raycaster = AddScript<FuzzEvents::FuzzRaycaster>(object, kRaycasterScript);
    if (raycaster == nullptr)
        return;
    // The camera sits on a child of the raycaster's object and so is destroyed with it; it needs
    // no entry among the roots.
    if ((bytes.Byte() & 1) != 0)
        raycaster->camera = AddCamera(*UIObject("Camera", &object), bytes);
    raycaster->sortOrder = static_cast<int32_t>(bytes.Word());
    raycaster->renderOrder = static_cast<int32_t>(bytes.Word());
    const int count = bytes.Byte() % 5;
    // Up to four entries, which may name the same target more than once. The test for targets
    // keeps the remainder below from dividing by zero.
    for (int i = 0; i < count && !targets.empty(); ++i)
    {
        RaycastEntry entry{};
        entry.m_HitObject = Managed<OrvelEngine::GameObject>(targets[bytes.Byte() % targets.size()]);
        entry.distance = bytes.Float();
        entry.depth = static_cast<int32_t>(bytes.Word());
        entry.sortingLayer = static_cast<int32_t>(bytes.Byte() % 3);
        // Moves the byte's range to -128 to 127, so that orders below zero occur as well.
        entry.sortingOrder = static_cast<int32_t>(bytes.Byte()) - 128;
        raycaster->hits.push_back(entry);
    }
}

// The controls of one input, and whether each one's numbers were all finite.
struct Controls
{
    Ref<ToggleGroup> group;
    // Buttons, toggles, sliders and scrollbars, which LinkNavigation joins to each other. Scroll
    // views are kept only in scrolls.
    std::vector<Ref<Selectable>> selectables;
    // The flag is true when the numbers given to the slider were finite; only then does
    // CheckControls demand a finite value.
    std::vector<std::pair<Ref<Slider>, bool>> sliders;
    // Carries no flag, because the check on scrollbars holds whatever numbers they were given.
    std::vector<Ref<Scrollbar>> scrollbars;
    std::vector<std::pair<Ref<ScrollRect>, bool>> scrolls;
};

bool Finite(std::initializer_list<float> values)
{
    for (float v : values)
        if (!std::isfinite(v))
            return false;
    return true;
}

// A control on the graphic's object, its numbers raw from the bytes; rectFinite says whether the rect was.
void AddControl(Orvel::GameObject& object, Bytes& bytes, Controls& controls, bool rectFinite)
{
    switch (bytes.Byte() % 5)
    {
    case 0:
        if (Ref<Button> button = AddScript<Button>(object, kButtonScript); button != nullptr)
            controls.selectables.push_back(button);
        break;
    case 1:
        if (Ref<Toggle> toggle = AddScript<Toggle>(object, kToggleScript); toggle != nullptr)
        {
            // The group is set before the on state, so that the toggle already belongs to it when
            // its state first changes.
            toggle->set_group(controls.group);
            toggle->set_isOn((bytes.Byte() & 1) != 0);
            controls.selectables.push_back(toggle);
        }
        break;
    case 2:
        if (Ref<Slider> slider = AddScript<Slider>(object, kSliderScript); slider != nullptr)
        {
            // Nothing orders the two, so the minimum may be above the maximum.
            const float min = bytes.Float(), max = bytes.Float();
            slider->set_min(min);
            slider->set_max(max);
            slider->set_integersOnly((bytes.Byte() & 1) != 0);
            slider->set_direction(static_cast<SliderDirection>(bytes.Byte() % 4));
            // The slider's own transform serves as its handle. The cast relies on UIObject having
            // given the object a RectTransform.
            slider->set_handle(Ref<OrvelEngine::RectTransform>(static_cast<OrvelEngine::RectTransform*>(
                Managed<OrvelEngine::Component>(object.GetTransform()).Get())));
            controls.sliders.emplace_back(slider, rectFinite && Finite({min, max}));
            controls.selectables.push_back(slider);
        }
        break;
    case 3:
        if (Ref<Scrollbar> bar = AddScript<Scrollbar>(object, kScrollbarScript); bar != nullptr)
        {
            bar->set_size(bytes.Float());
            // Any 32-bit value, negative ones included.
            bar->set_steps(static_cast<int32_t>(bytes.Word()));
            bar->set_direction(static_cast<ScrollbarDirection>(bytes.Byte() % 4));
            controls.scrollbars.push_back(bar);
            controls.selectables.push_back(bar);
        }
        break;
    default:
        if (Ref<ScrollRect> scroll = AddScript<ScrollRect>(object, kScrollRectScript); scroll != nullptr)
        {
            // Made as a child, so it goes when the scroll view's object is destroyed.
            Orvel::GameObject* content = UIObject("Content", &object);
            scroll->set_content(Ref<OrvelEngine::RectTransform>(static_cast<OrvelEngine::RectTransform*>(
                Managed<OrvelEngine::Component>(content->GetTransform()).Get())));
            const float elasticity = bytes.Float(), rate = bytes.Float(), sensitivity = bytes.Float();
            scroll->set_movementType(static_cast<ScrollMovement>(bytes.Byte() % 3));
            scroll->set_elasticity(elasticity);
            scroll->set_decelerationRate(rate);
            scroll->set_scrollSensitivity(sensitivity);
            scroll->set_inertia((bytes.Byte() & 1) != 0);
            // Only scrollbars made for earlier graphics can be chosen. The byte is read only when
            // there is one, which also keeps the remainder from dividing by zero.
            if (!controls.scrollbars.empty())
                scroll->set_verticalScrollbar(controls.scrollbars[bytes.Byte() % controls.scrollbars.size()]);
            // A growing speed stays finite over the few frames an input runs only when it is not raised
            // past the float range; rates above 1 are left to the crash checks.
            const bool finite =
                rectFinite && Finite({elasticity, rate, sensitivity}) && std::fabs(rate) <= 1.0f;
            // With finite inputs, a rate of 0.5 sets the flag and a rate of 2 clears it. A cleared
            // flag lifts only the check for finite results; the scroll view still runs each frame.
            controls.scrolls.emplace_back(scroll, finite);
        }
        break;
    }
}

// Reads one byte for a control left alone and four for a linked one. A control may be linked to
// itself or in a ring with others, and the links stay in place when a handler destroys their
// target.
void LinkNavigation(Bytes& bytes, Controls& controls)
{
    for (const Ref<Selectable>& selectable : controls.selectables)
    {
        if ((bytes.Byte() & 1) == 0 || controls.selectables.empty())
            continue;
        // Changes a copy and sets it back, so the fields not touched here keep their values.
        Navigation navigation = selectable->get_navigation();
        navigation.m_Mode = static_cast<NavigationMode>(bytes.Byte() % 5);
        navigation.m_SelectOnLeft = controls.selectables[bytes.Byte() % controls.selectables.size()];
        navigation.m_SelectOnRight = controls.selectables[bytes.Byte() % controls.selectables.size()];
        selectable->set_navigation(navigation);
    }
}

void CheckControls(const Controls& controls)
{
    for (const auto& [slider, finite] : controls.sliders)
        if (finite && slider != nullptr && !std::isfinite(slider->get_value()))
            std::abort(); // a slider's value went non-finite from finite inputs
    // A NaN given to a scrollbar stays NaN; any other value stays within [0, 1].
    auto inUnit = [](float v) { return std::isnan(v) || (v >= 0.0f && v <= 1.0f); };
    for (const Ref<Scrollbar>& bar : controls.scrollbars)
        if (bar != nullptr && !(inUnit(bar->get_value()) && inUnit(bar->get_size())))
            std::abort(); // a scrollbar left [0, 1]
    for (const auto& [scroll, finite] : controls.scrolls)
    {
        if (scroll == nullptr)
            continue;
        // Called by hand, because the frame loop of this target drives only the event system and
        // the delayed calls. It runs for scroll views with raw numbers too, before the flag is
        // looked at.
        scroll->LateUpdate();
        // The content can be gone once a handler has destroyed the object above it; the zero
        // position then passes the check.
        const OrvelEngine::Vector2 at = scroll->get_content() == nullptr
                                            ? OrvelEngine::Vector2{0.0f, 0.0f}
                                            : scroll->get_content()->get_anchoredPosition();
        if (finite && !Finite({at.x, at.y, scroll->get_velocity().x, scroll->get_velocity().y}))
            std::abort(); // a scroll view's content went non-finite from finite inputs
    }
}

void ReadFrameInput(Bytes& bytes)
{
    // The list holds one frame's touches, so those of the frame before must go first.
    s_Touches.clear();
    const int touches = bytes.Byte() % 6;
    for (int i = 0; i < touches; ++i)
    {
        TouchRecord touch{};
        // Two touches of a frame may share a finger, and since the phase is drawn afresh each
        // time, a finger can end without having begun.
        touch.fingerId = bytes.Byte() % 128;
        touch.phase = bytes.Byte() % 5;
        touch.type = bytes.Byte() % 3;
        touch.position = Vector2f(bytes.Float(), bytes.Float());
        s_Touches.push_back(touch);
    }
    static const char* const keys[] = {"return", "escape", "right",   "left",
                                       "up",     "down",   "mouse 0", "mouse 1"};
    const uint8_t down = bytes.Byte();
    // One bit a key, in the order of the table: 0x41 holds "return" and "mouse 0" and releases the
    // other six. A key stays down over frames only if its bit is set in each.
    for (int k = 0; k < 8; ++k)
        s_Input->SetKeyState(KeyNameToCode(keys[k]), (down >> k & 1) != 0);
    s_Input->SetMousePosition(Vector2f(bytes.Float(), bytes.Float()));
    s_Input->SetScrollDelta(Vector2f(bytes.Float(), 0.0f));
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Set up on the first input; later inputs reuse it.
    static bool initialized = Initialize();
    (void)initialized;
    Bytes bytes(data, size);
    // Declared before the containers of references below, so it is still alive when they are
    // destroyed at the return.
    calvex::InvocationScope invocation;
    // Every object made without a parent goes in here for the clean-up at the end. None of them is
    // ever put in targets, so no handler gets one as its victim and the pointers stay valid.
    std::vector<Orvel::GameObject*> roots;
    Orvel::GameObject* canvasObject = UIObject("Canvas", nullptr);
    roots.push_back(canvasObject);
    AddCanvas(*canvasObject, bytes);
    Orvel::GameObject* nested = nullptr;
    if ((bytes.Byte() & 1) != 0)
    {
        nested = UIObject("Nested", canvasObject);
        AddCanvas(*nested, bytes);
    }
    // Sits on the outer canvas only; the nested one gets no raycaster of its own.
    Ref<GraphicRaycaster> graphicRaycaster =
        AddScript<GraphicRaycaster>(*canvasObject, kGraphicRaycasterScript);
    if (graphicRaycaster != nullptr)
    {
        graphicRaycaster->set_blockingObjects(static_cast<BlockingObjects>(bytes.Byte() % 4));
        graphicRaycaster->set_blockingMask(static_cast<int32_t>(bytes.Word()));
        graphicRaycaster->set_ignoreReversedGraphics((bytes.Byte() & 1) != 0);
    }
    // Raw pointers, read only while the scene is built. Once frames run, handlers may have
    // destroyed the objects behind them.
    std::vector<Orvel::GameObject*> targets;
    std::vector<Ref<FuzzEvents::FuzzHandler>> handlers;
    // The toggles' group, which handlers may destroy; it reads its bytes after the graphics, so that
    // inputs without controls read as before.
    Controls controls;
    Orvel::GameObject* groupObject = UIObject("Group", canvasObject);
    controls.group = AddScript<ToggleGroup>(*groupObject, kToggleGroupScript);
    const int count = bytes.Byte() % 9;
    for (int i = 0; i < count; ++i)
    {
        // Bit 1 chooses the nested canvas, 2 an earlier graphic as parent, 4 turns raycasts off, 8
        // leaves out the handler and 16 adds a control. With three targets so far, 19 (16 + 2 + 1)
        // makes a child of target 19 % 3 = 1, with a control and a handler.
        const uint8_t flags = bytes.Byte();
        Orvel::GameObject* parent = nested != nullptr && (flags & 1) != 0 ? nested : canvasObject;
        // Wins over the choice of canvas above. Only earlier graphics can be picked, because an
        // object joins targets at the end of its own turn, so the hierarchy cannot form a loop.
        if ((flags & 2) != 0 && !targets.empty())
            parent = targets[flags % targets.size()];
        Orvel::GameObject* object = UIObject("Graphic", parent);
        std::string error;
        AddComponentByName(*object, "CanvasRenderer", &error);
        Ref<FuzzEvents::FuzzGraphic> graphic = AddScript<FuzzEvents::FuzzGraphic>(*object, kGraphicScript);
        bool rectFinite = true;
        if (graphic != nullptr)
        {
            Ref<OrvelEngine::RectTransform> rect = graphic->get_rectTransform();
            // Braces fix the order of the reads: width, height, x, y. The local size hides the
            // input's size within this block.
            const OrvelEngine::Vector2 size{bytes.Float(), bytes.Float()}, at{bytes.Float(), bytes.Float()};
            rect->set_sizeDelta(size);
            rect->set_anchoredPosition(at);
            rectFinite = Finite({size.x, size.y, at.x, at.y});
            graphic->set_raycastTarget((flags & 4) == 0);
        }
        // A child of another graphic counts as not finite even if its own rect is, because the
        // rect above it may hold raw values that reach it.
        if ((flags & 16) != 0)
            AddControl(*object, bytes, controls, rectFinite && (flags & 2) == 0);
        if ((flags & 8) == 0)
        {
            Ref<FuzzEvents::FuzzHandler> handler =
                AddScript<FuzzEvents::FuzzHandler>(*object, kHandlerScript);
            if (handler != nullptr)
            {
                handler->kinds = bytes.Word();
                handler->action = bytes.Byte();
                handlers.push_back(handler);
            }
        }
        targets.push_back(object);
    }
    if (!controls.selectables.empty())
    {
        // Added after the graphics, so none of them can become its child, but before victims are
        // chosen, so that a handler may destroy the group while its toggles are in use.
        targets.push_back(groupObject);
        if (controls.group != nullptr)
            controls.group->set_allowAllOff((bytes.Byte() & 1) != 0);
        LinkNavigation(bytes, controls);
    }
    // Victims are drawn only once the list is complete, so a handler may be given its own object,
    // one above it or one made later.
    for (const Ref<FuzzEvents::FuzzHandler>& handler : handlers)
        if (!targets.empty())
            handler->victim = Managed<OrvelEngine::GameObject>(targets[bytes.Byte() % targets.size()]);
    const int raycasters = bytes.Byte() % 3;
    for (int i = 0; i < raycasters; ++i)
    {
        Orvel::GameObject* object = UIObject("Raycaster", nullptr);
        roots.push_back(object);
        AddRaycaster(*object, bytes, targets);
    }
    Orvel::GameObject* systemObject = UIObject("EventSystem", nullptr);
    roots.push_back(systemObject);
    Ref<EventSystem> system = AddScript<EventSystem>(*systemObject, kEventSystemScript);
    // The two bits are independent, so the event system runs with both modules, with either one,
    // or with none.
    const uint8_t modules = bytes.Byte();
    if ((modules & 1) != 0)
        AddScript<StandaloneInputModule>(*systemObject, kStandaloneScript);
    if ((modules & 2) != 0)
        AddScript<TouchInputModule>(*systemObject, kTouchModuleScript);
    if (system != nullptr)
    {
        // Gives thresholds from -8 to 247, so zero and negative ones are tried.
        system->set_dragThreshold(static_cast<int32_t>(bytes.Byte()) - 8);
        if (!targets.empty())
            system->set_firstSelected(
                Managed<OrvelEngine::GameObject>(targets[bytes.Byte() % targets.size()]));
    }
    // One to six frames. An input that has run out reads 0 here and still gets one frame.
    const int frames = 1 + bytes.Byte() % 6;
    for (int frame = 0; frame < frames; ++frame)
    {
        ReadFrameInput(bytes);
        // A step of 0 to 19 sixtieths of a second: 23 gives 3 / 60 = 0.05 s, and 0 repeats the
        // time of the frame before.
        s_Now += (bytes.Byte() % 20) / 60.0;
        s_Time->BeginFrame(s_Now);
        // Comes after ReadFrameInput, so that the axes are merged from this frame's keys.
        s_Input->MergeJoystickAxes();
        OrvelEngine::Canvas::SendWillRenderCanvases();
        if (system != nullptr)
            system->Update();
        // Runs the calls that fall due, including those the handlers of this frame have queued,
        // before the checks below.
        s_Calls->Update(kRunDynamicFrameRate);
        // Only after the event system's update, which has to see this frame's input before the
        // input manager moves on.
        s_Input->NewFrame();
        // Handlers may raise or change the selection in the middle of a selection change; whatever
        // they did, the change must be over by now.
        if (system != nullptr && system->get_isSelecting())
            std::abort(); // a selection change left its guard set
        CheckControls(controls);
    }
    // The list is static, so it is emptied here to keep the last frame's touches out of the
    // teardown and the next input.
    s_Touches.clear();
    // Takes the children along: graphics, group, contents and cameras all hang below one of the
    // roots.
    for (Orvel::GameObject* root : roots)
        DestroyGameObjectHierarchyImmediate(*root);
    // Runs the delayed calls that are due once more after the destruction, so that they do not
    // wait for the first frame of the next input.
    s_Calls->Update(kRunDynamicFrameRate);
    return 0;
}
