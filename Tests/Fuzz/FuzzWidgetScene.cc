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
// undefined behaviour, and every frame must end.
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
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/ScriptFieldTransfer.h"
#include "Runtime/Mono/ScriptingObjectAPI.h"
#include "Runtime/Player/PlayerPlatformHooks.h"
#include "Runtime/Player/ScreenManager.h"
#include "Runtime/Scene/DestroyObject.h"
#include "Runtime/Scene/GameObjectUtility.h"
#include "Runtime/Scene/SceneRootList.h"
#include "Runtime/Scene/Transform.h"
#include "Runtime/Scripting/Bindings/IncludedInternalCalls.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Transfer/BinaryStreamReader.h"
#include "Runtime/Transfer/BinaryStreamWriter.h"
#include "Runtime/Transfer/MemoryCacheReader.h"
#include "Runtime/Transfer/MemoryCacheWriter.h"
#include "Scripts/EngineAPI/EngineAPI.h"
#include "Scripts/EngineAPI/Rendering/Texture2D.h"
#include "Scripts/WidgetKit/Core/EventCameraRegistry.h"
#include "Scripts/WidgetKit/Core/KitTexts.h"
#include "Scripts/WidgetKit/Core/UIPanel.h"
#include "Scripts/WidgetKit/Core/UIRoot.h"
#include "Scripts/WidgetKit/Core/UIWidget.h"
#include "Scripts/WidgetKit/Core/WidgetKitAssembly.h"
#include "Tests/Fuzz/FuzzEngineStart.h"
#include "Tests/Fuzz/FuzzObjectPatches.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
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
    void FillGeometry(WidgetKit::BufferList<Vector3>& vertices, WidgetKit::BufferList<Vector2>& texCoords,
                      WidgetKit::BufferList<Color32>& colours) override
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

void RegisterAssembly(calvex::AssemblyBuilder& a)
{
    a.Class<FuzzQuad>("", "FuzzQuad");
}
} // namespace FuzzWidgets

namespace
{
constexpr const char* kFuzzAssembly = "WidgetFuzz.dll";

class FuzzScreen : public ScreenManager
{
public:
    bool SetResolutionImmediate(int32_t, int32_t, bool, int32_t) override { return true; }
    int32_t GetWidth() const override { return 1136; }
    int32_t GetHeight() const override { return 640; }
    void ApplyCursorLock(bool) override {}
    int32_t GetCursorLockState() const override { return 0; }
    void ApplyCursorVisible(bool) override {}
};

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
    kNodeCount
};

struct NodeSpec
{
    const char* name;
    Node parent;        // kNodeCount: none
    const char* script; // the kit component's class, or null
    const char* assembly;
};

const NodeSpec kNodes[kNodeCount] = {
    {"Camera", kNodeCount, nullptr, nullptr},
    {"Root", kNodeCount, "UIRoot", WidgetKit::kAssemblyFileName},
    {"Panel", kRoot, "UIPanel", WidgetKit::kAssemblyFileName},
    {"Frame", kPanel, "FuzzQuad", kFuzzAssembly},
    {"Child", kFrame, "FuzzQuad", kFuzzAssembly},
    {"Twin A", kPanel, "FuzzQuad", kFuzzAssembly},
    {"Twin B", kPanel, "FuzzQuad", kFuzzAssembly},
    {"Clip", kPanel, "UIPanel", WidgetKit::kAssemblyFileName},
    {"Inner", kClip, "FuzzQuad", kFuzzAssembly},
};

struct Level
{
    Orvel::GameObject* objects[kNodeCount];
    MonoScript* scripts[kNodeCount];
    MonoBehaviour* components[kNodeCount];
    // Per component (in node order, those with a script; the components themselves are made for each
    // input), then per game object: what the input patches.
    std::vector<FuzzLevelObject> written;
};

PlayerPlatformHooks s_Hooks{};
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

// The components added to the (inactive) level, bound to their scripts.
void AddComponents(Level& level)
{
    for (size_t i = 0; i < kNodeCount; ++i)
    {
        level.components[i] = nullptr;
        if (level.scripts[i] == nullptr)
            continue;
        std::string error;
        auto* behaviour =
            static_cast<MonoBehaviour*>(AddComponent(*level.objects[i], MonoBehaviour::kClassID, error));
        if (behaviour == nullptr)
            std::abort();
        behaviour->SetScript(PPtr<MonoScript>(level.scripts[i]->GetInstanceID()));
        if (behaviour->GetInstance() == nullptr)
            std::abort();
        level.components[i] = behaviour;
    }
}

void DestroyComponents(Level& level)
{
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
}

// Local position and scale of a game object, as six floats.
std::vector<uint8_t> TransformBlock(const Transform& transform)
{
    const Vector3f position = transform.GetLocalPosition();
    const Vector3f scale = transform.GetLocalScale();
    const float values[6] = {position.x, position.y, position.z, scale.x, scale.y, scale.z};
    std::vector<uint8_t> block(sizeof(values));
    std::memcpy(block.data(), values, sizeof(values));
    return block;
}

void ApplyTransformBlock(Transform& transform, const std::vector<uint8_t>& block)
{
    float values[6] = {0, 0, 0, 1, 1, 1};
    std::memcpy(values, block.data(), std::min(block.size(), sizeof(values)));
    transform.SetLocalPosition(Vector3f(values[0], values[1], values[2]));
    transform.SetLocalScale(Vector3f(values[3], values[4], values[5]));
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
    s_Manager = MakeManager<MonoManager>();
    StringVector names(kMemTempAlloc);
    for (const char* name : {"OrvelEngine.dll", WidgetKit::kAssemblyFileName, kFuzzAssembly})
        names.push_back(String(name));
    s_Manager->SetAssemblyNames(names);
    s_Manager->AfterLoad(0);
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
    FuzzWidgets::FuzzQuad::s_Shader = calvex::Ref<OrvelEngine::Shader>(
        static_cast<OrvelEngine::Shader*>(GetOrCreateScriptingObject(MakeManager<Shader>())));

    s_Level = new Level();
    Level& level = *s_Level;
    for (size_t i = 0; i < kNodeCount; ++i)
    {
        const NodeSpec& spec = kNodes[i];
        level.objects[i] = i == kCamera ? CreateGameObject(spec.name, {"Transform", "Camera"})
                                        : CreateGameObjectWithTransform(spec.name);
        if (spec.parent != kNodeCount)
            level.objects[i]->GetTransform()->SetParentWithFlags(level.objects[spec.parent]->GetTransform(),
                                                                 0);
        level.scripts[i] = spec.script != nullptr ? MakeScript(spec.script, spec.assembly) : nullptr;
    }
    auto* camera = static_cast<Camera*>(level.objects[kCamera]->FindComponentOfClass(Camera::kClassID));
    camera->SetOrthographic(true);
    camera->SetOrthographicSize(1);
    // The camera draws the UI layer and raises its events: the kit's anchors see it.
    WidgetKit::EventCameraRegistry::Enter(calvex::Ref<OrvelEngine::Object>(static_cast<OrvelEngine::Object*>(
                                              GetOrCreateScriptingObject(level.objects[kCamera]))),
                                          calvex::Ref<OrvelEngine::Camera>(static_cast<OrvelEngine::Camera*>(
                                              GetOrCreateScriptingObject(camera))),
                                          1);
    level.objects[kRoot]->Deactivate(0);
    AddComponents(level);
    SetUpLayout(level);
    for (MonoBehaviour* behaviour : level.components)
        if (behaviour != nullptr)
            level.written.push_back({nullptr, WriteFields(*behaviour)});
    for (Orvel::GameObject* object : level.objects)
        level.written.push_back({object->GetTransform(), TransformBlock(*object->GetTransform())});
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
    for (MonoBehaviour* behaviour : level.components)
        if (behaviour != nullptr)
            ReadFields(*behaviour, patched[at++]);
    for (Orvel::GameObject* object : level.objects)
        ApplyTransformBlock(*object->GetTransform(), patched[at++]);
    level.objects[kRoot]->Activate();
    for (int frame = 0; frame < 3; ++frame)
        RunFrame();
    level.objects[kRoot]->Deactivate(0);
    DestroyComponents(level);
    calvex::ScriptingFrameSafePoint();
    return 0;
}
