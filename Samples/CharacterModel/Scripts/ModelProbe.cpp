#include "ModelProbe.h"

#include "Runtime/Core/Utilities/Format.h"
#include "Scripts/CharacterModel/Runtime/AffineDeformer.h"
#include "Scripts/CharacterModel/Runtime/GridDeformer.h"
#include "Scripts/CharacterModel/Runtime/MeshDrawable.h"
#include "Scripts/CharacterModel/Runtime/PuppetModel.h"
#include "Scripts/EngineAPI/Core/Debug.h"
#include "Scripts/EngineAPI/Loading/Resources.h"
#include "Scripts/EngineAPI/Loading/TextAsset.h"

#include <string>
#include <string_view>

using calvex::Array;
using calvex::Ref;

namespace CharacterModelSample
{
namespace
{
Ref<calvex::MObject> Text(std::string_view text)
{
    return Ref<calvex::MObject>(calvex::NewString(text));
}

void Log(const std::string& text)
{
    OrvelEngine::Debug::Log(Text("model: " + text));
}

template <typename Id> std::string Name(const Ref<Id>& id)
{
    return id.IsNull() ? std::string("(null)") : id->text->ToUtf8();
}

template <typename T> uint32_t Count(const Ref<Array<T>>& array)
{
    return array.IsNull() ? 0 : array->Length();
}

void LogDeformer(const Ref<Puppet::Deformer>& deformer)
{
    const std::string id = Name(deformer->id);
    const std::string target = Name(deformer->targetId);
    if (calvex::IsInstanceOf(deformer.Get(), calvex::ClassOf<Puppet::AffineDeformer>()))
    {
        const auto& affine = static_cast<const Puppet::AffineDeformer&>(*deformer);
        Log(Format("deformer %s affine target %s entries %u", id.c_str(), target.c_str(),
                   Count(affine.frames)));
        return;
    }
    const auto& grid = static_cast<const Puppet::GridDeformer&>(*deformer);
    Log(Format("deformer %s grid %d x %d target %s entries %u", id.c_str(), int(grid.columns), int(grid.rows),
               target.c_str(), Count(grid.grids)));
}

void LogDrawable(const Ref<Puppet::Drawable>& drawable)
{
    const auto& mesh = static_cast<const Puppet::MeshDrawable&>(*drawable);
    Log(Format("drawable %s target %s texture %d points %d triangles %d entries %u", Name(mesh.id).c_str(),
               Name(mesh.targetId).c_str(), int(mesh.textureNumber), int(mesh.pointCount),
               int(mesh.triangleCount), Count(mesh.pointsPerKey)));
}

void LogModel(const Puppet::PuppetData& data, int version)
{
    Log(Format("version %d canvas %d x %d", version, int(data.canvasWidth), int(data.canvasHeight)));
    if (!data.parameterSpecs.IsNull())
        for (uint32_t i = 0; i < Count(data.parameterSpecs->specs); ++i)
        {
            const Puppet::ParameterSpec& definition = *(*data.parameterSpecs->specs)[i];
            Log(Format("parameter %s min %g max %g default %g", Name(definition.id).c_str(),
                       double(definition.minimum), double(definition.maximum),
                       double(definition.defaultValue)));
        }
    for (uint32_t i = 0; i < Count(data.parts); ++i)
    {
        const Puppet::PuppetPart& part = *(*data.parts)[i];
        Log(Format("part %s deformers %u drawables %u", Name(part.id).c_str(), Count(part.deformers),
                   Count(part.drawables)));
        for (uint32_t d = 0; d < Count(part.deformers); ++d)
            LogDeformer((*part.deformers)[d]);
        for (uint32_t d = 0; d < Count(part.drawables); ++d)
            LogDrawable((*part.drawables)[d]);
    }
}

// The model the bytes make, or null after logging the error they raise.
Ref<Puppet::PuppetModel> Load(const Ref<Array<uint8_t>>& bytes, const char* what)
{
    Ref<Puppet::PuppetModel> model = calvex::New<Puppet::PuppetModel>();
    try
    {
        Puppet::PuppetModel::Load(model, Puppet::ByteReader::New(bytes));
    }
    catch (const calvex::ManagedThrow& thrown)
    {
        const auto& message = thrown.exception->_message;
        OrvelEngine::Debug::LogError(
            Text(Format("model: %s: %s", what, message.IsNull() ? "" : message->ToUtf8().c_str())));
        return nullptr;
    }
    return model;
}
} // namespace

void ModelProbe::Start()
{
    Ref<OrvelEngine::TextAsset> asset =
        OrvelEngine::Resources::Load<OrvelEngine::TextAsset>(calvex::NewString("CharacterModel/Character"));
    if (asset.IsNull())
    {
        OrvelEngine::Debug::LogError(Text("model: no text asset at CharacterModel/Character"));
        return;
    }
    Ref<Array<uint8_t>> bytes = asset->get_bytes();
    Ref<Puppet::PuppetModel> model = Load(bytes, "whole");
    if (!model.IsNull() && !model->data.IsNull())
        // The version is the file's fourth byte, which the reader checked before reading on.
        LogModel(*model->data, int((*bytes)[3]));
    else if (!model.IsNull())
        OrvelEngine::Debug::LogError(
            Text(Format("model: the file loaded nothing, flags %d", int(model->errorFlags))));
    Ref<Array<uint8_t>> half = Array<uint8_t>::New(bytes->Length() / 2);
    for (uint32_t i = 0; i < half->Length(); ++i)
        (*half)[i] = (*bytes)[i];
    Load(half, "cut");
}

void ModelProbe::Reflect(calvex::ClassBuilder<ModelProbe>& r)
{
    r.Method("Start", &ModelProbe::Start);
}
} // namespace CharacterModelSample
