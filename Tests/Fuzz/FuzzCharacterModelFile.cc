// libFuzzer target for character model files: any bytes, loaded into a new
// model, give a validated model, error flags or a raised format, end-of-stream
// or invalid-cast error, never a crash, an overrun or a kept partial model.
// A model that loaded then runs three frames of random parameter values (from
// a generator seeded by the bytes), each an update and a draw pass on
// settings that read every index and point handed over: failures stay inside
// the deformer or drawable they happen in, and every index lies inside its
// points. Seeds charactermodel-*: a small model at every version, each fault
// the validator refuses, a good file cut every 97 bytes, the evaluation
// check's fixture and a generated model of the sample's size.
#include "Platform/Calvex/Calvex.h"
#include "Runtime/Scripting/Bindings/IncludedInternalCalls.h"
#include "Scripts/CharacterModel/CharacterModelAssembly.h"
#include "Scripts/CharacterModel/Runtime/DrawSettings.h"
#include "Scripts/CharacterModel/Runtime/PuppetModel.h"
#include "Scripts/CharacterModel/Runtime/PuppetState.h"
#include "Scripts/EngineAPI/EngineAPI.h"
#include "Tests/Fuzz/FuzzEngineStart.h"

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

// Three frames of every parameter set at random within a little more than its range (the setter clamps)
// and a draw pass each.
void Evaluate(const calvex::Ref<Puppet::PuppetModel>& model, Random& random)
{
    calvex::Ref<ReadingDrawSettings> settings = calvex::New<ReadingDrawSettings>();
    Puppet::PuppetState& state = *model->state;
    for (int frame = 0; frame < kFrames; ++frame)
    {
        for (int32_t p = 0; p < state.paramCount; ++p)
        {
            const float minimum = state.GetParamMin(p), maximum = state.GetParamMax(p);
            state.SetParamFloat(p, minimum + (maximum - minimum) * (1.2f * random.Next() - 0.1f));
        }
        model->Update();
        state.Draw(settings);
    }
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    StartQuietFuzzingWithEngineClasses();
    calvex::StartRuntime(calvex::RuntimeOptions{"CALVEX Root Domain", "v2.0.50727", "", ""});
    RegisterIncludedInternalCalls();
    calvex::LoadAssembly(GetEngineAPIAssemblyEntry());
    calvex::LoadAssembly(Puppet::GetCharacterModelAssemblyEntry());
    calvex::LoadAssembly(calvex::AssemblyEntry{"FuzzCharacterModel.dll", &RegisterFuzzAssembly});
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
            calvex::InvocationScope invocation;
            Evaluate(model, random);
        }
    }
    calvex::ScriptingFrameSafePoint();
    return 0;
}
