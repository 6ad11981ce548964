/*
 * Loads a character model, logs its structure, and then plays a small table of parameter changes
 * while logging the evaluated result. Start reads the bytes, logs the whole model, keeps it in
 * m_Model, and finally feeds in a shortened copy to bring out the reader's error. Update does
 * nothing until m_Model is set; after that it advances the frame, applies the matching rows,
 * updates the model and, on chosen frames, calls LogFrame. The helpers treat null ids and null
 * arrays as ordinary input, so incomplete data can still be logged.
 */
#include "ModelProbe.h"

#include "DrawOrderRecorder.h"

#include "Runtime/Core/Utilities/Format.h"
#include "Scripts/CharacterModel/Runtime/AffineDeformer.h"
#include "Scripts/CharacterModel/Runtime/DrawableState.h"
#include "Scripts/CharacterModel/Runtime/GridDeformer.h"
#include "Scripts/CharacterModel/Runtime/MeshDrawable.h"
#include "Scripts/CharacterModel/Runtime/PuppetModel.h"
#include "Scripts/CharacterModel/Runtime/PuppetState.h"
#include "Scripts/EngineAPI/Core/Debug.h"
#include "Scripts/EngineAPI/Loading/Resources.h"
#include "Scripts/EngineAPI/Loading/TextAsset.h"

#include <algorithm>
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

// Works for the different id classes, since it needs no more than a text member.
template <typename Id> std::string Name(const Ref<Id>& id)
{
    return id.IsNull() ? std::string("(null)") : id->text->ToUtf8();
}

// A null array counts as empty, so loops bounded by this need no null test of their own.
template <typename T> uint32_t Count(const Ref<Array<T>>& array)
{
    return array.IsNull() ? 0 : array->Length();
}

void LogDeformer(const Ref<Puppet::Deformer>& deformer)
{
    const std::string id = Name(deformer->id);
    const std::string target = Name(deformer->targetId);
    // The class is checked at run time before the cast. Whatever is not affine is taken for a grid
    // below, so a further kind of deformer would need its own branch before that cast.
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
    // The cast is unchecked and relies on the drawables in a part being meshes.
    const auto& mesh = static_cast<const Puppet::MeshDrawable&>(*drawable);
    Log(Format("drawable %s target %s texture %d points %d triangles %d entries %u", Name(mesh.id).c_str(),
               Name(mesh.targetId).c_str(), int(mesh.textureNumber), int(mesh.pointCount),
               int(mesh.triangleCount), Count(mesh.pointsPerKey)));
}

void LogModel(const Puppet::PuppetData& data, int version)
{
    Log(Format("version %d canvas %d x %d", version, int(data.canvasWidth), int(data.canvasHeight)));
    // Count covers a null array but not a null object around it, so the holder is tested first.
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
        // Deformers are logged before drawables, both in file order within their part, so the
        // output follows the structure of the model.
        for (uint32_t d = 0; d < Count(part.deformers); ++d)
            LogDeformer((*part.deformers)[d]);
        for (uint32_t d = 0; d < Count(part.drawables); ++d)
            LogDrawable((*part.drawables)[d]);
    }
}

// The model the bytes make, or null after logging the error they raise.
Ref<Puppet::PuppetModel> Load(const Ref<Array<uint8_t>>& bytes, const char* what)
{
    // The model is created empty and filled by the load. A raised error gives null here, but a
    // load can also return with null data and set error flags, so callers check both.
    Ref<Puppet::PuppetModel> model = calvex::New<Puppet::PuppetModel>();
    try
    {
        Puppet::PuppetModel::Load(model, Puppet::ByteReader::New(bytes));
    }
    catch (const calvex::ManagedThrow& thrown)
    {
        const auto& message = thrown.exception->_message;
        // The exception's message may be null, in which case the line ends after the label.
        OrvelEngine::Debug::LogError(
            Text(Format("model: %s: %s", what, message.IsNull() ? "" : message->ToUtf8().c_str())));
        return nullptr;
    }
    return model;
}

// The frames at which the probe logs its evaluation.
constexpr int32_t kLogFrames[] = {2, 10, 20};

std::string Numbers(const Ref<Array<float>>& values)
{
    std::string text;
    // Each value brings its own leading space, so 1 and 2.5 give " 1 2.5" and the text can follow
    // a label directly.
    for (uint32_t i = 0; i < Count(values); ++i)
        text += Format(" %.6g", double((*values)[i]));
    return text;
}
} // namespace

void ModelProbe::Start()
{
    Ref<OrvelEngine::TextAsset> asset = OrvelEngine::Resources::Load<OrvelEngine::TextAsset>(
        calvex::NewString("CharacterModel/character.moc"));
    if (asset.IsNull())
    {
        OrvelEngine::Debug::LogError(Text("model: no text asset at CharacterModel/character.moc"));
        return;
    }
    Ref<Array<uint8_t>> bytes = asset->get_bytes();
    Ref<Puppet::PuppetModel> model = Load(bytes, "whole");
    if (!model.IsNull() && !model->data.IsNull())
    {
        // The version is the file's fourth byte, which the reader checked before reading on.
        LogModel(*model->data, int((*bytes)[3]));
        // Kept only once its data is known to exist; Update takes a null m_Model as nothing to
        // drive.
        m_Model = model;
        // The part is optional. Its opacity is set here, ahead of the first update, so that every
        // evaluation sees it.
        if (!part.IsNull())
            m_Model->SetPartOpacity(part, partOpacity);
    }
    else if (!model.IsNull())
        OrvelEngine::Debug::LogError(
            Text(Format("model: the file loaded nothing, flags %d", int(model->errorFlags))));
    // Integer division rounds down, so 101 bytes give a copy of 50. This runs whether or not the
    // whole file loaded.
    Ref<Array<uint8_t>> half = Array<uint8_t>::New(bytes->Length() / 2);
    for (uint32_t i = 0; i < half->Length(); ++i)
        (*half)[i] = (*bytes)[i];
    // The result is dropped because the logged error is the point of this call, and m_Model keeps
    // the whole model.
    Load(half, "cut");
}

void ModelProbe::Update()
{
    if (m_Model.IsNull())
        return;
    // Raised before the table is read, so the first update is frame 1 and a row for frame 0 would
    // not be applied.
    ++m_Frame;
    // The whole table is scanned, so rows need no sorting, and rows for the same frame apply from
    // top to bottom. Rows beyond a shorter column are skipped: with frames 2, 2, 10 and two
    // values, the row for frame 10 does nothing.
    for (uint32_t i = 0; i < Count(frames); ++i)
        if ((*frames)[i] == m_Frame && i < Count(parameters) && i < Count(values))
            m_Model->SetParamFloat((*parameters)[i], (*values)[i]);
    // Comes after the parameters are set and before logging, so a row for frame 10 already shows
    // in the lines logged for frame 10.
    m_Model->Update();
    if (std::find(std::begin(kLogFrames), std::end(kLogFrames), m_Frame) != std::end(kLogFrames))
        LogFrame();
}

void ModelProbe::LogFrame()
{
    const std::string prefix = Format("frame %d", int(m_Frame));
    for (uint32_t w = 0; w < Count(watch); ++w)
    {
        const std::string id = (*watch)[w]->ToUtf8();
        // A negative index means the model has no drawable of that id; it is reported and the rest
        // of the list still gets its lines.
        const int32_t index = m_Model->GetDrawableIndex((*watch)[w]);
        if (index < 0)
        {
            Log(prefix + " drawable " + id + " missing");
            continue;
        }
        const Puppet::DrawableState& state = *m_Model->state->GetDrawableState(index);
        // The points are the transformed ones, taken after deformation, and they close the line
        // because their number varies by drawable.
        Log(prefix +
            Format(" drawable %s order %d opacity %.6g available %d points", id.c_str(), int(state.drawOrder),
                   double(state.opacity), state.IsAvailable() ? 1 : 0) +
            Numbers(m_Model->GetTransformedPoints(index)));
    }
    // A new recorder for each logged frame keeps ids from an earlier pass out of the text.
    Ref<DrawOrderRecorder> recorder = calvex::New<DrawOrderRecorder>();
    m_Model->state->Draw(recorder);
    // The recorded text begins with a space, so ids A and B read "draws A B". With no text
    // recorded the line ends after "draws".
    Log(prefix + " draws" + (recorder->order.IsNull() ? std::string() : recorder->order->ToUtf8()));
}

void ModelProbe::Reflect(calvex::ClassBuilder<ModelProbe>& r)
{
    r.Field("frames", &ModelProbe::frames, calvex::FA::Public);
    r.Field("parameters", &ModelProbe::parameters, calvex::FA::Public);
    r.Field("values", &ModelProbe::values, calvex::FA::Public);
    r.Field("watch", &ModelProbe::watch, calvex::FA::Public);
    r.Field("part", &ModelProbe::part, calvex::FA::Public);
    r.Field("partOpacity", &ModelProbe::partOpacity, calvex::FA::Public);
    r.Field("m_Model", &ModelProbe::m_Model, calvex::FA::Private);
    r.Field("m_Frame", &ModelProbe::m_Frame, calvex::FA::Private);
    r.Method("Start", &ModelProbe::Start);
    r.Method("Update", &ModelProbe::Update);
}
} // namespace CharacterModelSample
