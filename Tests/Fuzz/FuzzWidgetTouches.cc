// Plays fuzzed touch records through the widget kit's event camera, by its
// custom touch source, over a fixed UI with hit colliders: two buttons on the
// root's panel, an overlapping one on a panel above and an item of a clipping
// list. The first byte picks multi-touch and the hit-test mode; then each
// frame is a count byte (0 to 7 touches) and 13 bytes a touch: finger id,
// phase (any value, in the engine's range or not), x and y as raw floats (NaN,
// infinities and huge values included) and the tap count. Repeated fingers,
// fingers that vanish without an end phase and phases out of range must
// neither crash, hang nor overrun; after one frame without touches no record
// is left and nothing is pressed.
#include "Platform/Calvex/Calvex.h"
#include "Runtime/BaseClasses/BehaviourManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/GameCode/DelayedCallManager.h"
#include "Runtime/Graphics/Device/CurrentGfxDevice.h"
#include "Runtime/Graphics/Device/Recording/RecordingGfxDevice.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/ScriptComponentSupport.h"
#include "Runtime/Mono/ScriptingObjectAPI.h"
#include "Runtime/Player/PlayerPlatformHooks.h"
#include "Runtime/Player/ScreenManager.h"
#include "Runtime/Scene/GameObjectUtility.h"
#include "Runtime/Scene/SceneRootList.h"
#include "Runtime/Scene/Transform.h"
#include "Runtime/Scripting/Bindings/IncludedInternalCalls.h"
#include "Scripts/EngineAPI/EngineAPI.h"
#include "Scripts/WidgetKit/Core/KitTexts.h"
#include "Scripts/WidgetKit/Core/UICamera.h"
#include "Scripts/WidgetKit/Core/UIPanel.h"
#include "Scripts/WidgetKit/Core/UIRoot.h"
#include "Scripts/WidgetKit/Core/UIWidget.h"
#include "Scripts/WidgetKit/Core/WidgetKitAssembly.h"
#include "Scripts/WidgetKit/Core/WidgetTools.h"
#include "Tests/Fuzz/FuzzEngineStart.h"
#include "Tests/Fuzz/FuzzScreen.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace
{
using calvex::Ref;
using WidgetKit::UICamera;

constexpr size_t kTouchBytes = 13;
constexpr uint8_t kMaxTouches = 7;
// Bounds the work one input can ask for: a frame without touches costs a single count byte, so
// without this cap a long run of zeros would play one frame a byte.
constexpr int kMaxFrames = 64;

using FuzzScreen = FixedFuzzScreen<1136, 640>;

// Static because SetPlayerPlatformHooks is handed its address rather than a value.
PlayerPlatformHooks s_Hooks{};
MonoManager* s_Manager = nullptr;
TimeManager* s_Time = nullptr;
DelayedCallManager* s_Calls = nullptr;
SceneRootList* s_Roots = nullptr;
// Both clocks run on from one input to the next and are not reset. s_Now grows by 1/30 s a frame;
// s_FixedNow is the time of the last fixed step and stays at or behind s_Now, up to a rounding
// allowance.
double s_Now = 0.0;
double s_FixedNow = 0.0;
Ref<UICamera> s_EventCamera;
// The touches of the frame being played, which the event camera reads through TouchCount and
// TouchAt. They must be in place before RunFrame and stay unchanged while it runs.
std::vector<Ref<UICamera::Touch>> s_Touches;

SceneRootList* ActiveRoots()
{
    return s_Roots;
}

// Produces an engine object and registers it under a new instance ID. It runs no load step, so
// callers whose object needs one call AfterLoad themselves, and AddKit uses it for scripts as well
// as StartScripting for managers.
template <typename T> T* MakeManager()
{
    return static_cast<T*>(
        Object::RegisterWithNewInstanceID(ProduceObject<T>(kMemBaseObject, kCreationModeNormal)));
}

int32_t TouchCount()
{
    return static_cast<int32_t>(s_Touches.size());
}

// Does no range check: the index must lie from 0 to TouchCount() - 1.
Ref<UICamera::Touch> TouchAt(int32_t index)
{
    return s_Touches[static_cast<size_t>(index)];
}

void StartScripting()
{
    RegisterIncludedInternalCalls();
    calvex::StartRuntime(calvex::RuntimeOptions{"CALVEX Root Domain", "v2.0.50727", "", ""});
    calvex::LoadAssembly(GetEngineAPIAssemblyEntry());
    calvex::LoadAssembly(WidgetKit::GetWidgetKitAssemblyEntry());
    BuildMessageDispatchTable();
    InitializeManagerTableClassIDs();
    s_Time = MakeManager<TimeManager>();
    s_Calls = MakeManager<DelayedCallManager>();
    GetManagerTable().SetManager(kTimeManagerSlot, s_Time);
    GetManagerTable().SetManager(kDelayedCallManagerSlot, s_Calls);
    GetManagerTable().SetManager(kInputManagerSlot, MakeManager<InputManager>());
    s_Manager = MakeManager<MonoManager>();
    StringVector names(kMemTempAlloc);
    for (const char* name : {"OrvelEngine.dll", WidgetKit::kAssemblyFileName})
        names.push_back(String(name));
    // AddKit finds its classes by the kit's file name, so the name listed here and the one given
    // to MonoScript::Init must stay the same constant.
    s_Manager->SetAssemblyNames(names);
    s_Manager->AfterLoad(0);
    GetManagerTable().SetManager(kMonoManagerSlot, s_Manager);
    SetScriptComponentSupport(&GetScriptingComponentSupport());
    s_Roots = new SceneRootList();
    SetSceneRootListProviders(&ActiveRoots, nullptr);
    // Starts the engine's clock at 0, where s_Now starts too, so that the first RunFrame is an
    // ordinary step of 1/30 s.
    s_Time->BeginFrame(0.0);
}

// Attaches a kit class as a scene would: a MonoScript names the class, a plain MonoBehaviour is
// added and pointed at it by instance ID, and the instance it then holds is returned. The cast to
// T is unchecked, so className must name T itself. Failure aborts instead of returning null, which
// is why callers use the result at once.
template <class T> Ref<T> AddKit(Orvel::GameObject& object, const char* className)
{
    auto* script = MakeManager<MonoScript>();
    script->Init("", className, "", WidgetKit::kAssemblyFileName, false);
    script->AfterLoad(4);
    std::string error;
    auto* behaviour = static_cast<MonoBehaviour*>(AddComponent(object, MonoBehaviour::kClassID, error));
    if (behaviour == nullptr)
        std::abort();
    behaviour->SetScript(PPtr<MonoScript>(script->GetInstanceID()));
    if (behaviour->GetInstance() == nullptr)
        std::abort();
    return Ref<T>(static_cast<T*>(behaviour->GetInstance()));
}

Orvel::GameObject* Child(const char* name, Orvel::GameObject* parent, float x, float y)
{
    Orvel::GameObject* object = CreateGameObjectWithTransform(name);
    object->SetLayer(5);
    object->GetTransform()->SetParentWithFlags(parent->GetTransform(), 0);
    // Set after the parent, so x and y are offsets from it: "Item" at (0, 40) under "List" at
    // (-300, 0) ends up at (-300, 40) from the root.
    object->GetTransform()->SetLocalPosition(Vector3f(x, y, 0.0f));
    return object;
}

void Button(const char* name, Orvel::GameObject* parent, float x, float y, int32_t depth)
{
    Orvel::GameObject* object = Child(name, parent, x, y);
    Ref<WidgetKit::UIWidget> widget = AddKit<WidgetKit::UIWidget>(*object, "UIWidget");
    widget->SetSize(200, 80);
    widget->SetDepth(depth);
    WidgetKit::WidgetTools::AddHitCollider(Ref<OrvelEngine::GameObject>(
        static_cast<OrvelEngine::GameObject*>(GetOrCreateScriptingObject(object))));
}

// One frame as the player loop runs it: start-up calls, fixed steps, updates, late updates.
void RunFrame()
{
    // Time is counted, not measured, so the speed of the machine does not change how far a frame
    // moves the clock.
    s_Now += 1.0 / 30.0;
    s_Time->BeginFrame(s_Now);
    s_Calls->Update(kRunStartupFrame);
    const double step = s_Time->GetFixedDeltaTime();
    // Catches the fixed clock up with the frame. With a step of 0.02 s, the first frame (0.0333)
    // runs one step, at 0.02, and the second (0.0667) runs two, at 0.04 and 0.06. The 1e-9 keeps a
    // step that falls on the frame's own time from slipping to the next frame through rounding.
    // The step must be above zero for the loop to end.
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

// Builds the engine and the UI once for the whole process; each input then plays on the same
// objects. It returns a value only so that it can initialise a static.
bool Initialize()
{
    StartQuietFuzzingWithEngineClasses();
    // Must be set before CreateScreenManager, so that the manager made is the fixed 1136 by 640
    // screen, the size the graphics device gets below.
    s_Hooks.makeScreenManager = []() -> ScreenManager* { return new FuzzScreen(); };
    SetPlayerPlatformHooks(&s_Hooks);
    CreateScreenManager();
    RecordingGfxDevice::Options options;
    options.width = 1136;
    options.height = 640;
    SetGfxDevice(new RecordingGfxDevice(options));
    StartScripting();

    Orvel::GameObject* root = CreateGameObjectWithTransform("UI Root");
    root->SetLayer(5);
    AddKit<WidgetKit::UIRoot>(*root, "UIRoot");
    AddKit<WidgetKit::UIPanel>(*root, "UIPanel");
    Orvel::GameObject* cameraObject = CreateGameObject("Camera", {"Transform", "Camera"});
    cameraObject->SetLayer(5);
    cameraObject->GetTransform()->SetParentWithFlags(root->GetTransform(), 0);
    auto* camera = static_cast<Camera*>(cameraObject->FindComponentOfClass(Camera::kClassID));
    camera->SetOrthographic(true);
    camera->SetOrthographicSize(1);
    // Camera and widgets share the plane z = 0, so the near plane has to lie behind the camera for
    // the UI to be inside its range.
    camera->SetNear(-10.0f);
    camera->SetFar(10.0f);
    // Layer 5 alone, the one that the root, the camera and each Child are put on; an object on
    // another layer would be left out.
    camera->SetCullingMask(1 << 5);
    s_EventCamera = AddKit<UICamera>(*cameraObject, "UICamera");
    Button("Play", root, 0, 100, 1);
    Button("Quit", root, 0, -100, 1);
    Orvel::GameObject* front = Child("Front", root, 0, 0);
    AddKit<WidgetKit::UIPanel>(*front, "UIPanel")->SetDepth(1);
    // Lies 40 below "Play" while both are 80 high, so half of each overlaps the other. Its own
    // depth 0 is under the 1 of "Play": it is the panel's depth of 1 that brings it to the front.
    Button("Over", front, 0, 60, 0);
    Orvel::GameObject* list = Child("List", root, -300, 0);
    Ref<WidgetKit::UIPanel> clip = AddKit<WidgetKit::UIPanel>(*list, "UIPanel");
    clip->clipping = WidgetKit::UIPanel::Clipping::SoftEdge;
    clip->SetBaseClipRegion(OrvelEngine::Vector4{0.0f, 0.0f, 100.0f, 100.0f});
    Button("Item", list, 0, 40, 0);
    UICamera::touchCountQuery = UICamera::TouchCountQuery::Bind<&TouchCount>();
    UICamera::touchQuery = UICamera::TouchQuery::Bind<&TouchAt>();
    // A first frame with no touches runs the start-up calls, so that the first input meets
    // components that have started.
    RunFrame();
    return true;
}

template <class T> T Read(const uint8_t* data)
{
    T value;
    // Copied because the floats sit at any byte offset, where a cast pointer could be misaligned.
    // The caller makes sure that sizeof(T) bytes are left.
    std::memcpy(&value, data, sizeof value);
    return value;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static bool initialized = Initialize();
    (void)initialized;
    if (size == 0)
        return 0;
    // Both settings are written for each input, as the camera keeps those of the input before. A
    // first byte of 3 gives multi-touch with World3D, 0 gives single touch with UI3D.
    s_EventCamera->allowMultiTouch = (data[0] & 1) != 0;
    s_EventCamera->eventType = (data[0] & 2) != 0 ? UICamera::EventType::World3D : UICamera::EventType::UI3D;
    size_t at = 1;
    for (int frame = 0; frame < kMaxFrames && at < size; ++frame)
    {
        const uint8_t count = data[at++] % (kMaxTouches + 1);
        s_Touches.clear();
        // A record cut short ends the frame's touches but not the input. With a count of 3 and 30
        // bytes left, two touches are read and the last 4 bytes become the count bytes of four
        // frames without touches.
        for (uint8_t i = 0; i < count && at + kTouchBytes <= size; ++i, at += kTouchBytes)
        {
            Ref<UICamera::Touch> touch = calvex::New<UICamera::Touch>();
            // Signed, so a byte of 255 is finger -1 and the range is -128 to 127; the phase and
            // the tap count are read the same way.
            touch->fingerId = static_cast<int8_t>(data[at]);
            touch->phase = static_cast<int8_t>(data[at + 1]);
            touch->position = OrvelEngine::Vector2{Read<float>(data + at + 2), Read<float>(data + at + 6)};
            touch->tapCount = static_cast<int8_t>(data[at + 10]);
            s_Touches.push_back(touch);
        }
        RunFrame();
    }
    s_Touches.clear();
    RunFrame();
    if (UICamera::activeTouches->Count() != 0 || UICamera::CountInputSources() != 0 || UICamera::isDragging)
        std::abort(); // a finger absent from a frame's touches keeps its press
    // Selection is not part of the touch state checked above and would carry over to the next
    // input.
    UICamera::SetSelectedObject(Ref<OrvelEngine::GameObject>());
    calvex::ScriptingFrameSafePoint();
    return 0;
}
