// Builds canvases, canvas groups and graphics of the engine UI module from the bytes and runs the canvas
// update pass over them on the recording device, three frames an input: up to eight graphics of a test
// subclass, each with a rect whose size and position are raw floats (NaN, huge and negative ones), a
// colour, a stack of up to eight shadows, outlines and position-to-uv1 effects (whose 5^8 growth must end
// in the vertex-limit error), culling, a material that may be destroyed, groups that block, ignore their
// parents or neither; one graphic may deactivate another object from inside the pass. Every graphic is
// also raycast. Then images and masks: a chain of up to twelve nested images of any type (0-5), fill mode
// (0-6), origin (-2 to 6) and amount (NaN and beyond 0-1 too), over sprites whose borders may pass their
// rects and whose pixels per unit go down to 1e-6, each level maybe a stencil mask (its graphic missing or
// disabled) or a rectangular mask (rotated), under a canvas of any reference pixels per unit; their meshes
// must stay under the vertex limit (the helper raises past it). No input may crash, overrun, reach
// undefined behaviour or hang; each input's objects are destroyed before the next.
#include "Platform/Calvex/Calvex.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/BaseClasses/MessageDispatchTable.h"
#include "Runtime/GameCode/DelayedCallManager.h"
#include "Runtime/Graphics/Device/CurrentGfxDevice.h"
#include "Runtime/Graphics/Device/Recording/RecordingGfxDevice.h"
#include "Runtime/Graphics/DeviceSupport/TextureFormat.h"
#include "Runtime/Graphics/Sprites/Sprite.h"
#include "Runtime/Graphics/Textures/Texture2D.h"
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
#include "Runtime/Shaders/Material.h"
#include "Scripts/EngineAPI/EngineAPI.h"
#include "Scripts/EngineAPI/GUI/Canvas.h"
#include "Scripts/EngineUI/Core/EngineUIAssembly.h"
#include "Scripts/EngineUI/Core/Graphic.h"
#include "Scripts/EngineUI/Core/Image.h"
#include "Scripts/EngineUI/Core/Outline.h"
#include "Scripts/EngineUI/Core/Shadow.h"
#include "Tests/Fuzz/FuzzEngineStart.h"
#include "Tests/Fuzz/FuzzScreen.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace FuzzUI
{
constexpr const char* kAssembly = "UIGraphicsFuzz.dll";

// A quad through the vertex helper; when told, it deactivates another object from inside its rebuild.
class FuzzGraphic : public OrvelEngine::UI::Graphic
{
    CALVEX_CLASS(FuzzGraphic, OrvelEngine::UI::Graphic)
    {
        r.Field("victim", &FuzzGraphic::victim, calvex::FA::Public);
        r.Method(".ctor", &FuzzGraphic::Ctor);
    }

public:
    void Ctor()
    {
        Graphic::Ctor();
        set_useLegacyMeshGeneration(false);
    }
    void OnPopulateMesh(calvex::Ref<OrvelEngine::UI::VertexHelper> vh) override
    {
        Graphic::OnPopulateMesh(vh);
        if (victim != nullptr)
            victim->SetActive(false);
    }
    using Graphic::OnPopulateMesh;

    calvex::Ref<OrvelEngine::GameObject> victim;
};

void RegisterAssembly(calvex::AssemblyBuilder& a)
{
    a.Class<FuzzGraphic>("FuzzUI", "FuzzGraphic");
}
} // namespace FuzzUI

namespace
{
using calvex::Ref;

using FuzzScreen = FixedFuzzScreen<320, 240>;

// The bytes read in order; past the end every read is 0.
class Bytes
{
public:
    Bytes(const uint8_t* data, size_t size) : m_Data(data), m_Size(size) {}
    uint8_t Byte() { return m_At < m_Size ? m_Data[m_At++] : 0; }
    float Float()
    {
        uint32_t bits = 0;
        for (int i = 0; i < 4; ++i)
            bits = bits << 8 | Byte();
        float value;
        std::memcpy(&value, &bits, sizeof(value));
        return value;
    }

private:
    const uint8_t* m_Data;
    size_t m_Size;
    size_t m_At = 0;
};

PlayerPlatformHooks s_Hooks{};
TimeManager* s_Time = nullptr;
DelayedCallManager* s_Calls = nullptr;
SceneRootList* s_Roots = nullptr;
MonoScript* s_Scripts[7] = {};
double s_Now = 0.0;

SceneRootList* ActiveRoots()
{
    return s_Roots;
}

template <typename T> T* MakeManager()
{
    return static_cast<T*>(
        Object::RegisterWithNewInstanceID(ProduceObject<T>(kMemBaseObject, kCreationModeNormal)));
}

MonoScript* MakeScript(const char* className, const char* nameSpace, const char* assembly)
{
    auto* script = MakeManager<MonoScript>();
    script->Init("", className, nameSpace, assembly, false);
    script->AfterLoad(4);
    return script;
}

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
    calvex::LoadAssembly(OrvelEngine::UI::GetEngineUIAssemblyEntry());
    calvex::LoadAssembly(calvex::AssemblyEntry{FuzzUI::kAssembly, &FuzzUI::RegisterAssembly});
    BuildMessageDispatchTable();
    InitializeManagerTableClassIDs();
    s_Time = MakeManager<TimeManager>();
    s_Calls = MakeManager<DelayedCallManager>();
    GetManagerTable().SetManager(kTimeManagerSlot, s_Time);
    GetManagerTable().SetManager(kDelayedCallManagerSlot, s_Calls);
    auto* manager = MakeManager<MonoManager>();
    StringVector names(kMemTempAlloc);
    for (const char* name : {"OrvelEngine.dll", OrvelEngine::UI::kAssemblyFileName, FuzzUI::kAssembly})
        names.push_back(String(name));
    manager->SetAssemblyNames(names);
    manager->AfterLoad(0);
    GetManagerTable().SetManager(kMonoManagerSlot, manager);
    SetScriptComponentSupport(&GetScriptingComponentSupport());
    s_Roots = new SceneRootList();
    SetSceneRootListProviders(&ActiveRoots, nullptr);
    s_Time->BeginFrame(0.0);
    const char* ui = OrvelEngine::UI::kManagedNamespace;
    s_Scripts[0] = MakeScript("FuzzGraphic", "FuzzUI", FuzzUI::kAssembly);
    s_Scripts[1] = MakeScript("Shadow", ui, OrvelEngine::UI::kAssemblyFileName);
    s_Scripts[2] = MakeScript("Outline", ui, OrvelEngine::UI::kAssemblyFileName);
    s_Scripts[3] = MakeScript("PositionAsUV1", ui, OrvelEngine::UI::kAssemblyFileName);
    s_Scripts[4] = MakeScript("Image", ui, OrvelEngine::UI::kAssemblyFileName);
    s_Scripts[5] = MakeScript("Mask", ui, OrvelEngine::UI::kAssemblyFileName);
    s_Scripts[6] = MakeScript("Rect2DMask", ui, OrvelEngine::UI::kAssemblyFileName);
    return true;
}

Orvel::GameObject* UIObject(const char* name, Orvel::GameObject* parent)
{
    Orvel::GameObject* object = CreateGameObjectWithTransform(name);
    std::string error;
    AddComponentByName(*object, "RectTransform", &error);
    if (parent != nullptr)
        object->GetTransform()->SetParentWithFlags(parent->GetTransform(), 0);
    return object;
}

MonoBehaviour* AddScript(Orvel::GameObject& object, MonoScript* script)
{
    std::string error;
    auto* behaviour = static_cast<MonoBehaviour*>(AddComponent(object, MonoBehaviour::kClassID, error));
    if (behaviour != nullptr)
        behaviour->SetScript(PPtr<MonoScript>(script->GetInstanceID()));
    return behaviour;
}

template <class T> Ref<T> Managed(::Object* object)
{
    return Ref<T>(static_cast<T*>(object == nullptr ? nullptr : GetOrCreateScriptingObject(object)));
}

// A group under parent with its switches from the bytes, stored as a file would store them.
Orvel::GameObject* Group(Bytes& bytes, Orvel::GameObject* parent)
{
    Orvel::GameObject* object = UIObject("Group", parent);
    const uint8_t switches = bytes.Byte();
    if ((switches & 1) == 0)
        return object;
    std::string error;
    AddComponentByName(*object, "CanvasGroup", &error);
    return object;
}

void AddEffects(Bytes& bytes, Orvel::GameObject& object)
{
    const int count = bytes.Byte() % 9;
    for (int i = 0; i < count; ++i)
    {
        const uint8_t kind = bytes.Byte() % 3;
        MonoBehaviour* behaviour = AddScript(object, s_Scripts[1 + kind]);
        if (behaviour == nullptr || behaviour->GetInstance() == nullptr || kind == 2)
            continue;
        auto* shadow = static_cast<OrvelEngine::UI::Shadow*>(behaviour->GetInstance());
        shadow->set_shadowOffset(OrvelEngine::Vector2{bytes.Float(), bytes.Float()});
        shadow->set_shadowColor(OrvelEngine::Color{bytes.Float(), 0.0f, 0.0f, bytes.Float()});
        shadow->set_multiplyGraphicAlpha((bytes.Byte() & 1) != 0);
    }
}

// A sprite over an 8 x 8 texture with a rectangle, borders and pixels per unit from the bytes.
::Object* MakeSprite(Bytes& bytes, Texture2D& texture)
{
    auto* sprite =
        static_cast<Sprite*>(Object::Produce(Sprite::kClassID, 0, kMemBaseObject, kCreationModeNormal));
    const float w = float(1 + bytes.Byte() % 64), h = float(1 + bytes.Byte() % 64);
    sprite->SetRect({0, 0, w, h});
    sprite->SetBorder({float(bytes.Byte() % 80), float(bytes.Byte() % 80), float(bytes.Byte() % 80),
                       float(bytes.Byte() % 80)});
    const float ppus[] = {100.0f, 1.0f, 1e-6f, 0.37f, 5000.0f};
    sprite->SetPixelsToUnits(ppus[bytes.Byte() % 5]);
    SpriteRenderData& rd = sprite->GetRenderData();
    rd.texture = PPtr<Texture2D>(texture.GetInstanceID());
    rd.textureRect = {0, 0, w, h};
    return sprite;
}

// Up to twelve nested levels under root, each an image and maybe a stencil or rectangular mask.
void BuildMasks(Bytes& bytes, Orvel::GameObject* root, Texture2D& texture, std::vector<::Object*>& assets,
                std::vector<Ref<OrvelEngine::UI::Image>>& images)
{
    using OrvelEngine::UI::FillMode;
    using OrvelEngine::UI::ImageType;
    Orvel::GameObject* parent = root;
    const int levels = bytes.Byte() % 13;
    std::string error;
    for (int i = 0; i < levels; ++i)
    {
        const uint8_t flags = bytes.Byte();
        Orvel::GameObject* object = UIObject("Level", parent);
        parent = object;
        Ref<OrvelEngine::RectTransform> rect = Managed<OrvelEngine::RectTransform>(object->GetTransform());
        rect->set_sizeDelta(OrvelEngine::Vector2{bytes.Float(), bytes.Float()});
        if ((flags & 1) != 0)
            rect->set_localRotation(OrvelEngine::Quaternion{0.0f, 0.0f, 0.38268343f, 0.92387953f});
        if ((flags & 2) != 0)
        {
            AddComponentByName(*object, "CanvasRenderer", &error);
            MonoBehaviour* behaviour = AddScript(*object, s_Scripts[4]);
            if (behaviour != nullptr && behaviour->GetInstance() != nullptr)
            {
                Ref<OrvelEngine::UI::Image> image(
                    static_cast<OrvelEngine::UI::Image*>(behaviour->GetInstance()));
                ::Object* sprite = MakeSprite(bytes, texture);
                assets.push_back(sprite);
                image->set_sourceSprite(Managed<OrvelEngine::Sprite>(sprite));
                image->m_ImageType = ImageType(bytes.Byte() % 6);
                image->m_FillMode = FillMode(bytes.Byte() % 7);
                image->m_FillStart = int32_t(bytes.Byte() % 9) - 2;
                image->m_FillFraction = bytes.Float();
                image->m_DrawCenter = (flags & 64) != 0;
                image->set_keepAspect((flags & 128) != 0);
                image->SetAllDirty();
                if ((flags & 32) != 0)
                    image->set_enabled(false);
                images.push_back(image);
            }
        }
        if ((flags & 4) != 0)
            AddScript(*object, s_Scripts[5]);
        if ((flags & 8) != 0)
            AddScript(*object, s_Scripts[6]);
    }
}

void RunFrame()
{
    s_Now += 1.0 / 60.0;
    s_Time->BeginFrame(s_Now);
    s_Calls->Update(kRunStartupFrame);
    OrvelEngine::Canvas::SendWillRenderCanvases();
    s_Calls->Update(kRunDynamicFrameRate);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static bool initialized = Initialize();
    (void)initialized;
    Bytes bytes(data, size);
    calvex::InvocationScope invocation;
    Orvel::GameObject* root = UIObject("Canvas", nullptr);
    std::string error;
    ::Object* canvas = AddComponentByName(*root, "Canvas", &error);
    Orvel::GameObject* outer = Group(bytes, root);
    Orvel::GameObject* inner = Group(bytes, outer);
    std::vector<Ref<FuzzUI::FuzzGraphic>> graphics;
    std::vector<Orvel::GameObject*> objects;
    std::vector<::Object*> materials;
    std::vector<::Object*> renderers;
    const int count = bytes.Byte() % 9;
    for (int i = 0; i < count; ++i)
    {
        const uint8_t flags = bytes.Byte();
        Orvel::GameObject* parent = (flags & 3) == 0 ? root : (flags & 3) == 1 ? outer : inner;
        Orvel::GameObject* object = UIObject("Graphic", parent);
        ::Object* renderer = AddComponentByName(*object, "CanvasRenderer", &error);
        MonoBehaviour* behaviour = AddScript(*object, s_Scripts[0]);
        if (behaviour == nullptr || behaviour->GetInstance() == nullptr)
            continue;
        Ref<FuzzUI::FuzzGraphic> graphic(static_cast<FuzzUI::FuzzGraphic*>(behaviour->GetInstance()));
        Ref<OrvelEngine::RectTransform> rect = graphic->get_rectTransform();
        rect->set_sizeDelta(OrvelEngine::Vector2{bytes.Float(), bytes.Float()});
        rect->set_anchoredPosition(OrvelEngine::Vector2{bytes.Float(), bytes.Float()});
        graphic->set_color(OrvelEngine::Color{bytes.Float(), 1.0f, 1.0f, bytes.Float()});
        AddEffects(bytes, *object);
        if ((flags & 4) != 0)
            graphic->get_canvasRenderer()->set_cull(true);
        if ((flags & 8) != 0)
        {
            ::Object* material = Orvel::Material::CreateMaterialObject();
            graphic->set_material(Managed<OrvelEngine::Material>(material));
            materials.push_back(material);
        }
        if ((flags & 16) != 0 && !objects.empty())
            graphic->victim = Managed<OrvelEngine::GameObject>(objects[flags % objects.size()]);
        graphics.push_back(graphic);
        objects.push_back(object);
        renderers.push_back(renderer);
    }
    Managed<OrvelEngine::Canvas>(canvas)->set_referencePixelsPerUnit((bytes.Byte() & 1) != 0 ? 1e-6f
                                                                                             : 100.0f);
    Texture2D* texture = CreateTexture2DObject();
    texture->InitTexture(8, 8, kTexFormatRGBA32, 0);
    std::vector<::Object*> assets;
    std::vector<Ref<OrvelEngine::UI::Image>> images;
    BuildMasks(bytes, root, *texture, assets, images);
    for (int frame = 0; frame < 3; ++frame)
    {
        RunFrame();
        const uint8_t action = bytes.Byte();
        if (frame == 0 && (action & 1) != 0)
        {
            for (::Object* material : materials)
                DestroyObjectImmediate(material, true);
            materials.clear();
        }
        // A graphic whose renderer is gone (destroyed past the dependency check, as a hierarchy's teardown
        // can leave it) is still dirtied, rebuilt and hit-tested.
        if (frame == 1 && (action & 16) != 0 && !renderers.empty())
        {
            ::Object*& renderer = renderers[bytes.Byte() % renderers.size()];
            if (renderer != nullptr)
                DestroyObjectImmediate(renderer, true);
            renderer = nullptr;
        }
        for (const Ref<FuzzUI::FuzzGraphic>& graphic : graphics)
        {
            if (graphic == nullptr)
                continue;
            if ((action & 2) != 0)
                graphic->SetAllDirty();
            if ((action & 4) != 0)
                graphic->CrossFadeAlpha(bytes.Float(), bytes.Float(), (action & 8) != 0);
            (void)graphic->Raycast(OrvelEngine::Vector2{bytes.Float(), bytes.Float()}, nullptr);
        }
    }
    for (const Ref<OrvelEngine::UI::Image>& image : images)
        if (image != nullptr)
            (void)image->IsRaycastLocationValid(OrvelEngine::Vector2{bytes.Float(), bytes.Float()}, nullptr);
    DestroyGameObjectHierarchyImmediate(*root);
    for (::Object* material : materials)
        DestroyObjectImmediate(material, true);
    for (::Object* asset : assets)
        DestroyObjectImmediate(asset, true);
    DestroyObjectImmediate(texture, true);
    RunFrame();
    return 0;
}
