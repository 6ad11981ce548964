#include "Scripts/CharacterModel/Runtime/PuppetModel.h"

#include "Scripts/CharacterModel/CharacterTexts.h"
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
}

void PuppetModel::Ctor()
{
    state = calvex::New<PuppetState>(Ref<PuppetModel>(this));
}

float PuppetModel::get_CanvasWidth() const
{
    return data.IsNull() ? 0.0f : data->get_CanvasWidth();
}

float PuppetModel::get_CanvasHeight() const
{
    return data.IsNull() ? 0.0f : data->get_CanvasHeight();
}

void PuppetModel::Load(const Ref<PuppetModel>& model, const Ref<ByteReader>& input)
{
    Ref<PuppetReader> reader = calvex::New<PuppetReader>(input);
    for (char expected : kModelMagic)
        if (reader->ReadByte() != static_cast<uint8_t>(expected))
            RaiseModelFormatError("%s", kBadMagicMessage);
    const int32_t version = reader->ReadByte();
    reader->set_FormatVersion(version);
    model->formatVersion = version;
    if (version > kMaxModelVersion)
    {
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
        model->errorFlags |= kMissingEndMarker;
        PuppetLog::Log(kMissingEndMarkerMessage);
        return;
    }
    ValidateModel(root);
    Commit(*root);
    model->data = root;
    model->state->Init();
    model->skipUpdate = false;
}
} // namespace Puppet
