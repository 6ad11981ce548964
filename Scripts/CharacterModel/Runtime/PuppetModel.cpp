/*
 * Loads a model file into a data record and a state, and gives the application access to
 * parameters, parts and drawables. Load checks the header, reads the root, validates it and only
 * then installs it. The accessors forward to the state; those that take a name first turn it into
 * an index. Weighted changes read the current value, combine it and write it back through the
 * plain setter.
 */
#include "Scripts/CharacterModel/Runtime/PuppetModel.h"

#include "Scripts/CharacterModel/CharacterTexts.h"
#include "Scripts/CharacterModel/Runtime/MeshDrawableState.h"
#include "Scripts/CharacterModel/Runtime/ModelFormatException.h"
#include "Scripts/CharacterModel/Runtime/ModelLimits.h"
#include "Scripts/CharacterModel/Runtime/ModelValidator.h"
#include "Scripts/CharacterModel/Runtime/PuppetLog.h"
#include "Scripts/CharacterModel/Runtime/PuppetReader.h"
#include "Scripts/CharacterModel/Runtime/PuppetState.h"

using calvex::Ref;

namespace Puppet
{
namespace
{
// Runs what a validated file changes beyond its own records: the drawables'
// process-wide draw-order range and their 16-bit indices.
void Commit(const PuppetData& data)
{
    // Relies on ValidateModel having accepted the data: the arrays and their entries are used
    // without null tests.
    for (uint32_t p = 0; p < data.parts->Length(); ++p)
    {
        const PuppetPart& part = *(*data.parts)[p];
        for (uint32_t d = 0; d < part.drawables->Length(); ++d)
            (*part.drawables)[d]->Commit();
    }
}
} // namespace

void PuppetModel::Reflect(calvex::ClassBuilder<PuppetModel>& r)
{
    using calvex::FA::Public;
    r.Field("data", &PuppetModel::data, Public);
    r.Field("state", &PuppetModel::state, Public);
    r.Field("errorFlags", &PuppetModel::errorFlags, Public);
    r.Field("skipUpdate", &PuppetModel::skipUpdate, Public);
    r.Field("modelKind", &PuppetModel::modelKind, Public);
    r.Field("formatVersion", &PuppetModel::formatVersion, Public);
    r.Method(".ctor", &PuppetModel::Ctor);
    r.Method("Load", &PuppetModel::Load);
    r.Property("Data", &PuppetModel::get_Data, &PuppetModel::set_Data);
    r.Property("State", &PuppetModel::get_State);
    r.Property("ModelKind", &PuppetModel::get_ModelKind);
    r.Property("ErrorFlags", &PuppetModel::get_ErrorFlags);
    r.Property("FormatVersion", &PuppetModel::get_FormatVersion);
    r.Property("CanvasWidth", &PuppetModel::get_CanvasWidth);
    r.Property("CanvasHeight", &PuppetModel::get_CanvasHeight);
    using ByName = void (PuppetModel::*)(const Name&, float);
    using ByIndex = void (PuppetModel::*)(int32_t, float);
    using WeightedByName = void (PuppetModel::*)(const Name&, float, float);
    using WeightedByIndex = void (PuppetModel::*)(int32_t, float, float);
    r.Method("GetParamIndex", &PuppetModel::GetParamIndex);
    r.Method("GetParamFloat", static_cast<float (PuppetModel::*)(const Name&)>(&PuppetModel::GetParamFloat));
    r.Method("GetParamFloat", static_cast<float (PuppetModel::*)(int32_t)>(&PuppetModel::GetParamFloat));
    r.Method("SetParamFloat", static_cast<ByName>(&PuppetModel::SetParamFloat));
    r.Method("SetParamFloat", static_cast<ByIndex>(&PuppetModel::SetParamFloat));
    r.Method("SetParamFloat", static_cast<WeightedByName>(&PuppetModel::SetParamFloat));
    r.Method("SetParamFloat", static_cast<WeightedByIndex>(&PuppetModel::SetParamFloat));
    r.Method("AddToParamFloat", static_cast<WeightedByName>(&PuppetModel::AddToParamFloat));
    r.Method("AddToParamFloat", static_cast<WeightedByIndex>(&PuppetModel::AddToParamFloat));
    r.Method("MultParamFloat", static_cast<WeightedByName>(&PuppetModel::MultParamFloat));
    r.Method("MultParamFloat", static_cast<WeightedByIndex>(&PuppetModel::MultParamFloat));
    r.Method("SaveParam", &PuppetModel::SaveParam);
    r.Method("LoadParam", &PuppetModel::LoadParam);
    r.Method("SetPartOpacity", static_cast<ByName>(&PuppetModel::SetPartOpacity));
    r.Method("SetPartOpacity", static_cast<ByIndex>(&PuppetModel::SetPartOpacity));
    r.Method("GetPartOpacity", &PuppetModel::GetPartOpacity);
    r.Method("GetPartIndex", &PuppetModel::GetPartIndex);
    r.Method("GetDrawableIndex", &PuppetModel::GetDrawableIndex);
    r.Method("GetTransformedPoints", &PuppetModel::GetTransformedPoints);
    r.Method("Update", &PuppetModel::Update, calvex::MA::Public | calvex::MA::Virtual);
    r.Method("Draw", &PuppetModel::Draw, calvex::MA::Public | calvex::MA::Virtual);
}

void PuppetModel::Ctor()
{
    // The state exists from construction on, before any file is loaded, so the accessors use it
    // without a null test.
    state = calvex::New<PuppetState>(Ref<PuppetModel>(this));
}

float PuppetModel::get_CanvasWidth() const
{
    // Before a successful load the size is 0, not the default canvas size of the data record.
    return data.IsNull() ? 0.0f : data->get_CanvasWidth();
}

float PuppetModel::get_CanvasHeight() const
{
    return data.IsNull() ? 0.0f : data->get_CanvasHeight();
}

void PuppetModel::Load(const Ref<PuppetModel>& model, const Ref<ByteReader>& input)
{
    Ref<PuppetReader> reader = calvex::New<PuppetReader>(input);
    // Stops at the first byte that differs, before anything in the model has changed.
    for (char expected : kModelMagic)
        if (reader->ReadByte() != static_cast<uint8_t>(expected))
            RaiseModelFormatError("%s", kBadMagicMessage);
    const int32_t version = reader->ReadByte();
    // The reader must know the version before the root is read, and the model keeps it even when
    // the load ends early below.
    reader->set_FormatVersion(version);
    model->formatVersion = version;
    if (version > kMaxModelVersion)
    {
        // Too new a version is reported by flag and log, not raised. The return leaves data, state
        // and skipUpdate as they were, so callers must look at errorFlags.
        model->errorFlags |= kUnsupportedVersion;
        PuppetLog::Log(kUnsupportedVersionTemplate,
                       {calvex::Boxed<int32_t>::New(kMaxModelVersion), calvex::Boxed<int32_t>::New(version)});
        return;
    }
    Ref<PuppetData> root = reader->ReadObjectOf<PuppetData>();
    // A file cut right after its root lacks the marker: flagged as missing, not raised.
    if (version >= kFirstVersionWithEndMarker &&
        (reader->Remaining() < 4 || static_cast<uint32_t>(reader->ReadInt()) != kEndMarker))
    {
        // The remaining length is tested before ReadInt, so a file with fewer than four bytes left
        // ends here too. The root just read is dropped.
        model->errorFlags |= kMissingEndMarker;
        PuppetLog::Log(kMissingEndMarkerMessage);
        return;
    }
    // Validation must come before Commit, whose effects reach beyond this file's records. Up to
    // here the model itself has changed in nothing but its version and error flags.
    ValidateModel(root);
    Commit(*root);
    // Set before Init, which takes no argument and has to reach the new root through the model.
    model->data = root;
    model->state->Init();
    // Reached only by a complete load, which lets Update run again.
    model->skipUpdate = false;
}

int32_t PuppetModel::GetParamIndex(const Name& name)
{
    // Interning the name gives the object that the state's table is searched for. Each call by
    // name repeats this search, so code that touches a parameter often should keep the index, as
    // long as the table is not refilled.
    return state->GetParamIndex(ParameterId::Get(name));
}

float PuppetModel::GetParamFloat(const Name& name)
{
    return GetParamFloat(GetParamIndex(name));
}

float PuppetModel::GetParamFloat(int32_t index)
{
    return state->GetParamFloat(index);
}

void PuppetModel::SetParamFloat(const Name& name, float value)
{
    SetParamFloat(GetParamIndex(name), value);
}

void PuppetModel::SetParamFloat(int32_t index, float value)
{
    state->SetParamFloat(index, value);
}

void PuppetModel::SetParamFloat(const Name& name, float value, float weight)
{
    SetParamFloat(GetParamIndex(name), value, weight);
}

void PuppetModel::SetParamFloat(int32_t index, float value, float weight)
{
    // A blend from the current value to the new one: 10 toward 30 with weight 0.25 gives 7.5 + 7.5
    // = 15. Weight 0 keeps the current value and weight 1 sets the new one. The hair's targets are
    // written this way.
    SetParamFloat(index, GetParamFloat(index) * (1.0f - weight) + value * weight);
}

void PuppetModel::AddToParamFloat(const Name& name, float value, float weight)
{
    AddToParamFloat(GetParamIndex(name), value, weight);
}

void PuppetModel::AddToParamFloat(int32_t index, float value, float weight)
{
    // The weight scales the amount added: 10 with value 4 and weight 0.5 gives 12. Repeated calls
    // accumulate.
    SetParamFloat(index, GetParamFloat(index) + value * weight);
}

void PuppetModel::MultParamFloat(const Name& name, float value, float weight)
{
    MultParamFloat(GetParamIndex(name), value, weight);
}

void PuppetModel::MultParamFloat(int32_t index, float value, float weight)
{
    // The weight fades the factor toward 1, not toward 0: 10 with value 3 and weight 0.5 is
    // multiplied by 2 and gives 20, while weight 0 changes nothing.
    SetParamFloat(index, GetParamFloat(index) * ((value - 1.0f) * weight + 1.0f));
}

void PuppetModel::SaveParam()
{
    state->SaveParam();
}

void PuppetModel::LoadParam()
{
    state->LoadParam();
}

void PuppetModel::SetPartOpacity(const Name& name, float opacity)
{
    // A name without a part yields a negative index and the call does nothing, though the name
    // stays in the identifier registry.
    const int32_t index = GetPartIndex(PartId::Get(name));
    if (index >= 0)
        SetPartOpacity(index, opacity);
}

void PuppetModel::SetPartOpacity(int32_t index, float opacity)
{
    // Tested here as well, since callers may pass on a failed look-up directly.
    if (index >= 0)
        state->SetPartOpacity(index, opacity);
}

float PuppetModel::GetPartOpacity(int32_t index)
{
    // A negative index reads as fully transparent, the same value that a hidden part could have.
    return index < 0 ? 0.0f : state->GetPartOpacity(index);
}

int32_t PuppetModel::GetPartIndex(const Ref<PartId>& id)
{
    return state->FindPartIndex(id);
}

int32_t PuppetModel::GetDrawableIndex(const Name& name)
{
    return state->FindDrawableIndex(DrawableId::Get(name));
}

Ref<calvex::Array<float>> PuppetModel::GetTransformedPoints(int32_t index)
{
    if (index < 0)
        return nullptr;
    Ref<DrawableState> own = state->GetDrawableState(index);
    // The static_cast below checks nothing itself, so the class is tested first; a drawable of
    // another class gives null.
    if (!calvex::IsInstanceOf(own.Get(), calvex::ClassOf<MeshDrawableState>()))
        return nullptr;
    return static_cast<MeshDrawableState&>(*own).GetTransformedPoints();
}

void PuppetModel::Update()
{
    // While skipUpdate is set, the state keeps the results of its last update.
    if (!skipUpdate)
        state->Update();
}

// Draws nothing at this level; Reflect registers it as virtual, like Update.
void PuppetModel::Draw()
{
}
} // namespace Puppet
