/*
 * Drives one parameter and two part visibilities of a loaded character and logs how its hair and
 * part opacities respond. Two counters run in Update: m_SceneFrame decides when Load is called,
 * and m_Frame counts the frames actually played and picks the sweep's row. The values are set
 * between the model's StartFrame and FinishFrame, and the log line is written after both.
 */
#include "PoseProbe.h"

#include "Runtime/Core/Utilities/Format.h"
#include "Scripts/CharacterModel/CharacterTexts.h"
#include "Scripts/CharacterModel/Framework/ModelPlatform.h"
#include "Scripts/CharacterModel/Framework/ResourcePlatformManager.h"
#include "Scripts/CharacterModel/Runtime/ModelClock.h"
#include "Scripts/CharacterModel/Runtime/PuppetId.h"
#include "Scripts/EngineAPI/Core/Debug.h"

#include <algorithm>
#include <string>

using calvex::Ref;

namespace CharacterModelSample
{
namespace
{
void LogLine(const std::string& text, bool error)
{
    const Ref<calvex::MObject> message(calvex::NewString("pose: " + text));
    if (error)
        OrvelEngine::Debug::LogError(message);
    else
        OrvelEngine::Debug::Log(message);
}
} // namespace

void PoseProbe::Reflect(calvex::ClassBuilder<PoseProbe>& r)
{
    r.Field("directory", &PoseProbe::directory, calvex::FA::Public);
    r.Field("setting", &PoseProbe::setting, calvex::FA::Public);
    r.Field("source", &PoseProbe::source, calvex::FA::Public);
    r.Field("hair", &PoseProbe::hair, calvex::FA::Public);
    r.Field("sweep", &PoseProbe::sweep, calvex::FA::Public);
    r.Field("parts", &PoseProbe::parts, calvex::FA::Public);
    r.Field("flipFrame", &PoseProbe::flipFrame, calvex::FA::Public);
    r.Field("startFrame", &PoseProbe::startFrame, calvex::FA::Public);
    r.Field("m_Model", &PoseProbe::m_Model, calvex::FA::Private);
    r.Field("m_SceneFrame", &PoseProbe::m_SceneFrame, calvex::FA::Private);
    r.Field("m_Frame", &PoseProbe::m_Frame, calvex::FA::Private);
    r.Method("Update", &PoseProbe::Update);
}

// Makes one attempt. m_Model is assigned last, so each early return leaves it null and Update goes
// on doing nothing.
void PoseProbe::Load()
{
    // The game's model manager registers the platform; the sample has none.
    if (Puppet::ModelPlatform::GetManager().IsNull())
        Puppet::ModelPlatform::SetManager(
            Ref<Puppet::IPlatformManager>(calvex::New<Puppet::ResourcePlatformManager>().Get()));
    Ref<SampleModel> model = calvex::New<SampleModel>();
    try
    {
        model->LoadSetting(directory, setting);
    }
    catch (const calvex::ManagedThrow& thrown)
    {
        // An exception may carry no message, hence the null check before the conversion.
        const auto& message = thrown.exception->_message;
        LogLine("the setting did not load: " + (message.IsNull() ? std::string() : message->ToUtf8()), true);
        return;
    }
    // Update and its helpers index parts 0 to 2 and the sweep without further checks, so the
    // tables are tested here. An empty sweep would make Length() - 1 wrap round in unsigned
    // arithmetic and the row run past the table.
    if (model->GetModelMatrix().IsNull() || model->physics.IsNull() || model->pose.IsNull() ||
        parts.IsNull() || parts->Length() != 3 || sweep.IsNull() || sweep->Length() == 0)
    {
        LogLine("the character lacks its model, physics or pose, or the probe its table", true);
        return;
    }
    m_Model = model;
}

calvex::Ref<calvex::String> PoseProbe::Visibility(uint32_t index)
{
    // The pose's visibility parameter for a part is named by the prefix followed by the part's own
    // name.
    return calvex::NewString(std::string(Puppet::kPoseVisibilityPrefix) + (*parts)[index]->ToUtf8());
}

float PoseProbe::PartOpacity(uint32_t index)
{
    Puppet::PuppetModel& model = *m_Model->GetModel();
    return model.GetPartOpacity(model.GetPartIndex(Puppet::PartId::Get((*parts)[index])));
}

void PoseProbe::Update()
{
    // Tests for equality, so a load that failed is not tried again on the next frame. With
    // startFrame 1 the load happens in the first update.
    if (++m_SceneFrame == startFrame)
        Load();
    // m_Frame is raised after this test, so updates in which the model is not ready use up no row
    // of the sweep.
    if (m_Model.IsNull() || !m_Model->StartFrame())
        return;
    ++m_Frame;
    Puppet::PuppetModel& model = *m_Model->GetModel();
    // Frame 1 reads row 0. With 5 rows, frame 5 reads row 4, and frame 9 does too, since min(8, 4)
    // is 4.
    const uint32_t row = std::min(uint32_t(m_Frame - 1), sweep->Length() - 1);
    // Must follow StartFrame, which restores the saved parameters and would overwrite a value set
    // earlier.
    model.SetParamFloat(source, (*sweep)[row]);
    // Set every frame where a motion would set them, so the saved values carry them.
    model.SetParamFloat(Visibility(0), m_Frame < flipFrame ? 1.0f : 0.0f);
    model.SetParamFloat(Visibility(1), 1.0f);
    m_Model->FinishFrame();
    // Read after FinishFrame, so the hair shows this frame's physics and the opacities this
    // frame's pose. Nine significant digits are enough to recover a float exactly.
    LogLine(Format("frame %d clock %lld source %.9g hair %.9g parts %.9g %.9g %.9g", int(m_Frame),
                   static_cast<long long>(Puppet::ModelClock::GetTimeMillis()),
                   double(model.GetParamFloat(source)), double(model.GetParamFloat(hair)),
                   double(PartOpacity(0)), double(PartOpacity(1)), double(PartOpacity(2))),
            false);
}
} // namespace CharacterModelSample
