// libFuzzer target for character model files: any bytes, loaded into a new
// model, give a validated model, error flags or a raised format, end-of-stream
// or invalid-cast error, never a crash, an overrun or a kept partial model.
// A model that loaded then runs three frames of random parameter values (from
// a generator seeded by the bytes), each an update and a draw pass on
// settings that read every index and point handed over: failures stay inside
// the deformer or drawable they happen in, and every index lies inside its
// points. The same file then loads as an engine-bound model of each render
// type (drawn at once and queued) with four textures set, and runs the three
// frames on the recording device: updates that render the clipping masks into
// the pooled mask textures and draws that batch the meshes; a managed error
// may end a frame, but every frame leaves the back buffer the active target.
// Seeds charactermodel-*: a small model at every version, each fault
// the validator refuses, a good file cut every 97 bytes, the evaluation
// check's fixture, a generated model of the sample's size and one of five
// clip lists over three masks.
#include "Platform/Calvex/Calvex.h"
#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/BaseClasses/MessageDispatchTable.h"
#include "Runtime/Graphics/Device/CurrentGfxDevice.h"
#include "Runtime/Graphics/Device/Recording/RecordingGfxDevice.h"
#include "Runtime/Graphics/DeviceSupport/GraphicsCaps.h"
#include "Runtime/Graphics/Textures/RenderBufferManager.h"
#include "Runtime/Graphics/Textures/RenderTexture.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Scripting/Bindings/IncludedInternalCalls.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Scripts/CharacterModel/CharacterModelAssembly.h"
#include "Scripts/CharacterModel/CharacterTexts.h"
#include "Scripts/CharacterModel/Drawing/EnginePuppetModel.h"
#include "Scripts/CharacterModel/Runtime/DrawSettings.h"
#include "Scripts/CharacterModel/Runtime/PuppetModel.h"
#include "Scripts/CharacterModel/Runtime/PuppetState.h"
#include "Scripts/EngineAPI/EngineAPI.h"
#include "Scripts/EngineAPI/Rendering/RenderTexture.h"
#include "Scripts/WidgetKit/Core/KitTexts.h"
#include "Scripts/WidgetKit/Core/WidgetKitAssembly.h"
#include "Tests/Fuzz/FuzzEngineStart.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace
{
// Reads what a renderer reads of every mesh and traps on an index outside its points.
class ReadingDrawSettings : public Puppet::DrawSettings
{
    CALVEX_CLASS(ReadingDrawSettings, Puppet::DrawSettings);

public:
    float sum;

    void DrawTexture(int32_t, int32_t indexCount, const calvex::Ref<calvex::Array<uint16_t>>& indices,
                     const calvex::Ref<calvex::Array<float>>& points,
                     const calvex::Ref<calvex::Array<float>>& uvs, float opacity, int32_t) override
    {
        if (indices.IsNull() || points.IsNull() || indexCount < 0 || uint32_t(indexCount) > indices->Length())
            __builtin_trap();
        for (int32_t i = 0; i < indexCount; ++i)
            if (2 * uint32_t((*indices)[uint32_t(i)]) + 1 >= points->Length())
                __builtin_trap();
        for (uint32_t i = 0; i < points->Length(); ++i)
            sum += (*points)[i];
        for (uint32_t i = 0; !uvs.IsNull() && i < uvs->Length(); ++i)
            sum += (*uvs)[i];
        sum += opacity;
    }
    void SetDrawable(const calvex::Ref<Puppet::DrawableId>& id) override
    {
        if (!id.IsNull() && !id->text.IsNull())
            sum += float(id->text->Length());
    }
};

void ReadingDrawSettings::Reflect(calvex::ClassBuilder<ReadingDrawSettings>& r)
{
    r.Field("sum", &ReadingDrawSettings::sum, calvex::FA::Public);
}

void RegisterFuzzAssembly(calvex::AssemblyBuilder& a)
{
    a.Class<ReadingDrawSettings>("Fuzz", "ReadingDrawSettings");
}

// A small generator seeded by the bytes, so that a crash repeats with its input.
class Random
{
public:
    Random(const uint8_t* data, size_t size)
    {
        for (size_t i = 0; i < size; ++i)
            m_State = (m_State ^ data[i]) * 1099511628211ull;
    }
    // In [0, 1).
    float Next()
    {
        m_State = m_State * 6364136223846793005ull + 1442695040888963407ull;
        return float(m_State >> 40) / float(1ull << 24);
    }

private:
    uint64_t m_State = 14695981039346656037ull;
};

constexpr int kFrames = 3;
constexpr int kTextures = 4;
constexpr const char* kFuzzAssembly = "FuzzCharacterModel.dll";

TimeManager* s_Time = nullptr;
double s_Now = 0.0;
calvex::Ref<calvex::Array<calvex::Ref<OrvelEngine::Texture>>>* s_Textures = nullptr;

// Every parameter set at random within a little more than its range (the setter clamps).
void SetParameters(Puppet::PuppetState& state, Random& random)
{
    for (int32_t p = 0; p < state.paramCount; ++p)
    {
        const float minimum = state.GetParamMin(p), maximum = state.GetParamMax(p);
        state.SetParamFloat(p, minimum + (maximum - minimum) * (1.2f * random.Next() - 0.1f));
    }
}

// Three frames of random parameter values and a draw pass each.
void Evaluate(const calvex::Ref<Puppet::PuppetModel>& model, Random& random)
{
    calvex::Ref<ReadingDrawSettings> settings = calvex::New<ReadingDrawSettings>();
    Puppet::PuppetState& state = *model->state;
    for (int frame = 0; frame < kFrames; ++frame)
    {
        SetParameters(state, random);
        model->Update();
        state.Draw(settings);
    }
}

// Runs a script call; a managed error ends only that call.
template <class Call> void Contained(Call call)
{
    try
    {
        calvex::InvocationScope invocation;
        call();
    }
    catch (const calvex::ManagedThrow&)
    {
    }
}

// The file as an engine-bound model of the render type, three frames updated
// (with masks) and drawn on the recording device.
void DrawOnDevice(const calvex::Ref<calvex::Array<uint8_t>>& bytes, int32_t renderType, Random& random)
{
    calvex::Ref<Puppet::EnginePuppetModel> model;
    Contained([&] { model = Puppet::EnginePuppetModel::Load(bytes, renderType); });
    if (model.IsNull() || model->data.IsNull())
        return;
    OrvelEngine::Matrix4x4 matrix = OrvelEngine::Matrix4x4::Identity();
    matrix.m[0] = matrix.m[5] = 1.0f / std::max(1.0f, model->get_CanvasWidth());
    Contained(
        [&]
        {
            model->SetMatrix(matrix);
            for (int32_t t = 0; t < kTextures; ++t)
                model->SetTexture(t, (**s_Textures)[uint32_t(t)]);
        });
    for (int frame = 0; frame < kFrames; ++frame)
    {
        s_Now += 0.02;
        s_Time->BeginFrame(s_Now);
        Contained(
            [&]
            {
                SetParameters(*model->state, random);
                model->Update();
                model->Draw();
            });
        if (RenderTexture::GetActive() != nullptr)
            __builtin_trap();
    }
}

template <typename T> T* MakeManager()
{
    return static_cast<T*>(
        Object::RegisterWithNewInstanceID(ProduceObject<T>(kMemBaseObject, kCreationModeNormal)));
}

// The recording device, render textures and the managers the drawing reads:
// the clock (frame numbers), the script manager (wrappers of engine objects)
// and a shader list naming a program-less shader for each of the model's
// shaders, so the materials are made and every batch reaches the device.
void StartEngine()
{
    RecordingGfxDevice::Options options;
    options.width = 64;
    options.height = 32;
    SetGfxDevice(new RecordingGfxDevice(options));
    GraphicsCaps& caps = GetGraphicsCaps();
    caps.hasRenderTextures = true;
    caps.maxRenderTextureSize = 256;
    caps.npotRenderTextureSupport = 2;
    std::fill(std::begin(caps.supportsRenderTextureFormat), std::end(caps.supportsRenderTextureFormat), true);
    CreateRenderSurfaceMap();
    CreateRenderBufferManager();
    BuildMessageDispatchTable();
    InitializeManagerTableClassIDs();
    s_Time = MakeManager<TimeManager>();
    GetManagerTable().SetManager(kTimeManagerSlot, s_Time);
    MonoManager* scripts = MakeManager<MonoManager>();
    StringVector names(kMemTempAlloc);
    for (const char* name :
         {"OrvelEngine.dll", WidgetKit::kAssemblyFileName, Puppet::kAssemblyFileName, kFuzzAssembly})
        names.push_back(String(name));
    scripts->SetAssemblyNames(names);
    scripts->AfterLoad(0);
    GetManagerTable().SetManager(kMonoManagerSlot, scripts);
    ScriptMapper* shaders = MakeManager<ScriptMapper>();
    GetManagerTable().SetManager(kScriptMapperSlot, shaders);
    for (const char* name : Puppet::kModelShaderNames)
        shaders->AddShader(PPtr<Shader>(MakeManager<Shader>()->GetInstanceID()), name);
    shaders->AddShader(PPtr<Shader>(MakeManager<Shader>()->GetInstanceID()), Puppet::kMaskShaderName);
    s_Time->BeginFrame(0.0);
}

void MakeTextures()
{
    calvex::InvocationScope invocation;
    s_Textures = new calvex::Ref<calvex::Array<calvex::Ref<OrvelEngine::Texture>>>(
        calvex::Array<calvex::Ref<OrvelEngine::Texture>>::New(kTextures));
    for (int32_t t = 0; t < kTextures; ++t)
        (**s_Textures)[uint32_t(t)] = calvex::New<OrvelEngine::RenderTexture>(4, 4, 0, 0);
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    StartQuietFuzzingWithEngineClasses();
    calvex::StartRuntime(calvex::RuntimeOptions{"CALVEX Root Domain", "v2.0.50727", "", ""});
    RegisterIncludedInternalCalls();
    calvex::LoadAssembly(GetEngineAPIAssemblyEntry());
    calvex::LoadAssembly(WidgetKit::GetWidgetKitAssemblyEntry());
    calvex::LoadAssembly(Puppet::GetCharacterModelAssemblyEntry());
    calvex::LoadAssembly(calvex::AssemblyEntry{kFuzzAssembly, &RegisterFuzzAssembly});
    StartEngine();
    MakeTextures();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    {
        calvex::Ref<calvex::Array<uint8_t>> bytes = calvex::Array<uint8_t>::New(static_cast<int64_t>(size));
        if (size != 0)
            std::memcpy(bytes->Elements(), data, size);
        calvex::Ref<Puppet::PuppetModel> model = calvex::New<Puppet::PuppetModel>();
        bool raised = false;
        try
        {
            calvex::InvocationScope invocation;
            Puppet::PuppetModel::Load(model, Puppet::ByteReader::New(bytes));
        }
        catch (const calvex::ManagedThrow&)
        {
            raised = true;
        }
        // Whatever failed, by a raise or by a flag, keeps nothing of the file.
        if ((raised || model->errorFlags != 0) && !model->data.IsNull())
            __builtin_trap();
        if (!model->data.IsNull())
        {
            Random random(data, size);
            {
                calvex::InvocationScope invocation;
                Evaluate(model, random);
            }
            DrawOnDevice(bytes, Puppet::EnginePuppetModel::kImmediate, random);
            DrawOnDevice(bytes, Puppet::EnginePuppetModel::kQueued, random);
        }
    }
    calvex::ScriptingFrameSafePoint();
    return 0;
}
