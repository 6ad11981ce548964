#include "Scripts/CharacterModel/Runtime/PuppetState.h"

#include "Scripts/CharacterModel/Runtime/Deformer.h"
#include "Scripts/CharacterModel/Runtime/DeformerState.h"
#include "Scripts/CharacterModel/Runtime/PuppetModel.h"
#include "Scripts/CharacterModel/Runtime/PuppetRuntime.h"

#include <algorithm>
#include <cmath>

namespace Puppet
{
namespace
{
// A new array of the given length with the old contents at the front.
template <class T>
calvex::Ref<calvex::Array<T>> Grown(const calvex::Ref<calvex::Array<T>>& old, int32_t length)
{
    calvex::Ref<calvex::Array<T>> grown = calvex::Array<T>::New(length);
    for (uint32_t i = 0; i < old->Length(); ++i)
        (*grown)[i] = (*old)[i];
    return grown;
}
} // namespace

void PuppetState::Reflect(calvex::ClassBuilder<PuppetState>& r)
{
    r.Field("paramCount", &PuppetState::paramCount, calvex::FA::Private);
    r.Field("paramIds", &PuppetState::paramIds, calvex::FA::Private);
    r.Field("values", &PuppetState::values, calvex::FA::Private);
    r.Field("lastValues", &PuppetState::lastValues, calvex::FA::Private);
    r.Field("minimums", &PuppetState::minimums, calvex::FA::Private);
    r.Field("maximums", &PuppetState::maximums, calvex::FA::Private);
    r.Field("savedValues", &PuppetState::savedValues, calvex::FA::Private);
    r.Field("changed", &PuppetState::changed, calvex::FA::Private);
    r.Field("model", &PuppetState::model, calvex::FA::Private);
    r.Field("dirty", &PuppetState::dirty, calvex::FA::Private);
    r.Field("initCount", &PuppetState::initCount, calvex::FA::Private);
    r.Field("deformers", &PuppetState::deformers, calvex::FA::Private);
    r.Field("deformerStates", &PuppetState::deformerStates, calvex::FA::Private);
    r.Field("cornerTable", &PuppetState::cornerTable, calvex::FA::Private);
    r.Field("fractionList", &PuppetState::fractionList, calvex::FA::Private);
    using Plain = void (PuppetState::*)();
    using OfModel = void (PuppetState::*)(const calvex::Ref<PuppetModel>&);
    r.Method(".ctor", static_cast<Plain>(&PuppetState::Ctor));
    r.Method(".ctor", static_cast<OfModel>(&PuppetState::Ctor));
    r.Method("Init", &PuppetState::Init);
    r.Method("AddParam", &PuppetState::AddParam);
    r.Method("GetParamIndex", &PuppetState::GetParamIndex);
    r.Method("GetParamFloat", &PuppetState::GetParamFloat);
    r.Method("SetParamFloat", &PuppetState::SetParamFloat);
    r.Method("GetParamMin", &PuppetState::GetParamMin);
    r.Method("GetParamMax", &PuppetState::GetParamMax);
    r.Method("IsParamChanged", &PuppetState::IsParamChanged);
    r.Method("SaveParam", &PuppetState::SaveParam);
    r.Method("LoadParam", &PuppetState::LoadParam);
    r.Method("FindDeformerIndex", &PuppetState::FindDeformerIndex);
    r.Method("GetDeformer", &PuppetState::GetDeformer);
    r.Method("GetDeformerState", &PuppetState::GetDeformerState);
    r.Method("CompatibilityRule", &PuppetState::CompatibilityRule);
}

void PuppetState::Ctor()
{
    paramCount = 0;
    paramIds = Ids::New(kInitialParamCapacity);
    values = Floats::New(kInitialParamCapacity);
    lastValues = Floats::New(kInitialParamCapacity);
    minimums = Floats::New(kInitialParamCapacity);
    maximums = Floats::New(kInitialParamCapacity);
    savedValues = Floats::New(kInitialParamCapacity);
    changed = Flags::New(kInitialParamCapacity);
    dirty = true;
    initCount = -1;
    deformers = calvex::List<calvex::Ref<Deformer>>::New();
    deformerStates = calvex::List<calvex::Ref<DeformerState>>::New();
    cornerTable = calvex::Array<int16_t>::New(kCornerTableLength);
    fractionList = Floats::New(kFractionListLength);
}

void PuppetState::Ctor(const calvex::Ref<PuppetModel>& owner)
{
    Ctor();
    model = owner;
}

void PuppetState::Init()
{
    ClearParams();
    const auto& specs = *model->data->parameterSpecs->specs;
    for (uint32_t i = 0; i < specs.Length(); ++i)
    {
        const ParameterSpec& spec = *specs[i];
        AddParam(spec.id, spec.defaultValue, spec.minimum, spec.maximum);
    }
}

void PuppetState::GrowParams()
{
    const int32_t capacity = GetParamCapacity() * 2;
    paramIds = Grown(paramIds, capacity);
    values = Grown(values, capacity);
    lastValues = Grown(lastValues, capacity);
    minimums = Grown(minimums, capacity);
    maximums = Grown(maximums, capacity);
    changed = Grown(changed, capacity);
}

void PuppetState::ClearParams()
{
    paramCount = 0;
    for (uint32_t i = 0; i < paramIds->Length(); ++i)
        (*paramIds)[i] = nullptr;
}

int32_t PuppetState::AddParam(const calvex::Ref<ParameterId>& id, float value, float minimum, float maximum)
{
    if (paramCount == GetParamCapacity())
        GrowParams();
    const uint32_t i = static_cast<uint32_t>(paramCount);
    (*paramIds)[i] = id;
    (*values)[i] = value;
    (*lastValues)[i] = value;
    (*minimums)[i] = minimum;
    (*maximums)[i] = maximum;
    (*changed)[i] = true;
    return paramCount++;
}

int32_t PuppetState::GetParamIndex(const calvex::Ref<ParameterId>& id)
{
    for (int32_t i = 0; i < paramCount; ++i)
        if ((*paramIds)[static_cast<uint32_t>(i)].Get() == id.Get())
            return i;
    return AddParam(id, 0.0f, -kDefaultParamRange, kDefaultParamRange);
}

float PuppetState::GetParamFloat(int32_t index)
{
    return values->At(index);
}

void PuppetState::SetParamFloat(int32_t index, float value)
{
    float& slot = values->At(index);
    if (std::isnan(value))
        value = 0.0f;
    if (value < minimums->At(index))
        value = minimums->At(index);
    if (value > maximums->At(index))
        value = maximums->At(index);
    slot = value;
}

float PuppetState::GetParamMin(int32_t index)
{
    return minimums->At(index);
}

float PuppetState::GetParamMax(int32_t index)
{
    return maximums->At(index);
}

bool PuppetState::IsParamChanged(int32_t index)
{
    return changed->At(index);
}

void PuppetState::SaveParam()
{
    if (savedValues->Length() < values->Length())
        savedValues = Floats::New(values->GetLength());
    for (uint32_t i = 0; i < values->Length(); ++i)
        (*savedValues)[i] = (*values)[i];
}

void PuppetState::LoadParam()
{
    const uint32_t count = std::min(values->Length(), savedValues->Length());
    for (uint32_t i = 0; i < count; ++i)
        (*values)[i] = (*savedValues)[i];
}

void PuppetState::DetectParamChanges()
{
    for (uint32_t i = 0; i < values->Length(); ++i)
        if ((*values)[i] != (*lastValues)[i])
        {
            (*changed)[i] = true;
            (*lastValues)[i] = (*values)[i];
        }
}

int32_t PuppetState::FindDeformerIndex(const calvex::Ref<DeformerId>& id)
{
    for (int32_t i = deformers->Count() - 1; i >= 0; --i)
    {
        const Deformer* deformer = deformers->At(i).Get();
        if (deformer != nullptr && deformer->id.Get() == id.Get())
            return i;
    }
    return -1;
}

calvex::Ref<Deformer> PuppetState::GetDeformer(int32_t index)
{
    return deformers->At(index);
}

calvex::Ref<DeformerState> PuppetState::GetDeformerState(int32_t index)
{
    return deformerStates->At(index);
}

bool PuppetState::CompatibilityRule()
{
    const int32_t kind = model->get_ModelKind();
    switch (PuppetRuntime::GetCompatibilityMode())
    {
    case 0:
        return true;
    case 2:
        return kind != 2;
    case 3:
        return kind == 1;
    default:
        return false;
    }
}

void PuppetState::ClearParamChanges()
{
    for (uint32_t i = 0; i < changed->Length(); ++i)
        (*changed)[i] = false;
}
} // namespace Puppet
