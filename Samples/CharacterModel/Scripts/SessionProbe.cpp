/*
 * Observes a running character session and writes its state to the log. Awake hands the season to
 * the installed services and subscribes to speech, and OnDestroy takes that subscription back.
 * Update polls the rest: the face line is written whenever its data exists, the greeting and
 * effect lines when a value differs from the one remembered in the m_ fields, and the drawn line
 * at listed frames. Speech arrives through its own callback, which can run during an update or a
 * render.
 */
#include "SessionProbe.h"

#include "SessionServices.h"

#include "Runtime/Core/Utilities/Format.h"
#include "Scripts/CharacterModel/Character/AccelerationFilter.h"
#include "Scripts/CharacterModel/Character/ModelDebugFlags.h"
#include "Scripts/CharacterModel/Drawing/ModelMaterials.h"
#include "Scripts/CharacterModel/Runtime/PuppetId.h"
#include "Scripts/EngineAPI/Core/Debug.h"
#include "Scripts/EngineAPI/Core/Time.h"

#include <string>
#include <utility>

using calvex::Ref;

namespace CharacterModelSample
{
namespace
{
void LogLine(int32_t frame, const std::string& text)
{
    OrvelEngine::Debug::Log(
        Ref<calvex::MObject>(calvex::NewString(Format("session: frame %d ", int(frame)) + text)));
}

// A null list is treated as empty, so the frame is not listed.
bool Listed(const Ref<calvex::Array<int32_t>>& frames, int32_t frame)
{
    for (uint32_t i = 0; !frames.IsNull() && i < frames->Length(); ++i)
        if ((*frames)[i] == frame)
            return true;
    return false;
}
} // namespace

void SessionProbe::Reflect(calvex::ClassBuilder<SessionProbe>& r)
{
    r.Field("character", &SessionProbe::character, calvex::FA::Public);
    r.Field("effect", &SessionProbe::effect, calvex::FA::Public);
    r.Field("season", &SessionProbe::season, calvex::FA::Public);
    r.Field("drawnFrames", &SessionProbe::drawnFrames, calvex::FA::Public);
    r.Field("parameters", &SessionProbe::parameters, calvex::FA::Public);
    r.Field("parts", &SessionProbe::parts, calvex::FA::Public);
    r.Field("hitAreaFrame", &SessionProbe::hitAreaFrame, calvex::FA::Public);
    r.Native(&SessionProbe::m_EffectX);
    r.Native(&SessionProbe::m_EffectY);
    r.Native(&SessionProbe::m_EffectWidth);
    r.Native(&SessionProbe::m_EffectAlpha);
    r.Native(&SessionProbe::m_GreetingPending);
    r.Method("Awake", &SessionProbe::Awake);
    r.Method("OnDestroy", &SessionProbe::OnDestroy);
    r.Method("Update", &SessionProbe::Update);
    r.Method("OnSpeech", &SessionProbe::OnSpeech);
}

void SessionProbe::Awake()
{
    // Installed gives null when no services are present or they are of another type. That is
    // logged as an error and the probe carries on, leaving the season unset.
    if (const Ref<SessionServices> services = SessionServices::Installed(); !services.IsNull())
        services->season = season;
    else
        OrvelEngine::Debug::LogError(Ref<calvex::MObject>(
            calvex::NewString(std::string("session: the session services are not installed"))));
    Puppet::ModelDebugFlags::LogEnabled = true;
    // The handler is bound to this object, so it has to be removed before the object goes away;
    // OnDestroy does that.
    Puppet::CharacterModel::AddSpeechHandler(
        Puppet::CharacterModel::SpeechHandler::Bind<&SessionProbe::OnSpeech>(this));
    // Starting values meant to differ from real ones, so that the first update logs the current
    // state: a greeting value of 1, for example, differs from -1 and is written.
    m_EffectWidth = -1;
    m_GreetingPending = -1;
}

void SessionProbe::OnDestroy()
{
    // Binds the same method and object again instead of keeping the first handler, so both Bind
    // expressions must stay alike.
    Puppet::CharacterModel::RemoveSpeechHandler(
        Puppet::CharacterModel::SpeechHandler::Bind<&SessionProbe::OnSpeech>(this));
}

void SessionProbe::OnSpeech(Text line)
{
    const char* from = Puppet::ModelMaterials::InRenderMessage() ? "render" : "update";
    // Asks the engine for the frame itself, since the event can come outside Update.
    LogLine(OrvelEngine::Time::get_frameCount(),
            "speech \"" + (line.IsNull() ? std::string() : line->ToUtf8()) + "\" from " + from);
}

void SessionProbe::Update()
{
    const int32_t frame = OrvelEngine::Time::get_frameCount();
    // Assigned in each update, so the flag also goes off again: with hitAreaFrame 20 it is true in
    // frame 20 and false in frame 21.
    Puppet::ModelDebugFlags::DrawHitAreasEnabled = frame == hitAreaFrame;
    const int32_t greeting = Puppet::CharacterServices::Get()->GetGreetingPending();
    // exchange stores the new value and returns the old one, so a change from 1 to 0 is logged
    // once and is already remembered for the next update.
    if (std::exchange(m_GreetingPending, greeting) != greeting)
        LogLine(frame, Format("greeting pending %d", int(greeting)));
    LogEffect(frame);
    // The component may be unset or have no model yet. The greeting and effect are handled above
    // this point, so they are logged even then.
    const Ref<Puppet::CharacterModel> model = character.IsNull() ? nullptr : character->GetModel();
    if (model.IsNull())
        return;
    LogFace(frame, *model);
    if (Listed(drawnFrames, frame))
        LogDrawn(frame, *model);
}

void SessionProbe::LogFace(int32_t frame, Puppet::CharacterModel& model)
{
    const Ref<Puppet::ModelTouchController>& touch = model.touchController;
    // Without a touch controller or drag target there is no step time to report, so the line is
    // left out.
    if (touch.IsNull() || touch->dragTarget.IsNull())
        return;
    // The two times come from different places: the first belongs to this model's drag target, the
    // second is a static of the filter, not of this model.
    LogLine(frame, Format("face %.9g %.9g at %lld tilt %.9g %.9g %.9g at %lld", double(model.dragX),
                          double(model.dragY), static_cast<long long>(touch->dragTarget->lastTimeMillis),
                          double(model.accelX), double(model.accelY), double(model.accelZ),
                          static_cast<long long>(Puppet::AccelerationFilter::lastTimeMillis)));
}

void SessionProbe::LogEffect(int32_t frame)
{
    if (effect.IsNull())
        return;
    const OrvelEngine::Vector3 at = effect->get_transform()->get_position();
    const int32_t width = effect->GetWidth();
    const float alpha = effect->GetAlpha();
    // Compares exactly, so even a tiny move is logged, while an effect at rest writes nothing.
    if (at.x == m_EffectX && at.y == m_EffectY && width == m_EffectWidth && alpha == m_EffectAlpha)
        return;
    // All four are stored together, so the next comparison is against the line last logged.
    m_EffectX = at.x;
    m_EffectY = at.y;
    m_EffectWidth = width;
    m_EffectAlpha = alpha;
    LogLine(frame, Format("effect %.9g %.9g width %d alpha %.9g", double(at.x), double(at.y), int(width),
                          double(alpha)));
}

void SessionProbe::LogDrawn(int32_t frame, Puppet::CharacterModel& model)
{
    const Ref<Puppet::PuppetModel> drawn = model.GetModel();
    if (drawn.IsNull())
        return;
    Puppet::PuppetModel& puppet = *drawn;
    std::string line = "drawn";
    // The null test sits in the loop condition, so a missing table leaves its section empty. With
    // one entry in each, the text reads like "drawn A=0.5 parts B=1".
    for (uint32_t i = 0; !parameters.IsNull() && i < parameters->Length(); ++i)
        line += " " + (*parameters)[i]->ToUtf8() +
                Format("=%.9g", double(puppet.GetParamFloat((*parameters)[i])));
    line += " parts";
    // Opacities are looked up by index, so each name is first turned into a part id and then into
    // the model's index for it.
    for (uint32_t i = 0; !parts.IsNull() && i < parts->Length(); ++i)
        line += " " + (*parts)[i]->ToUtf8() +
                Format("=%.9g",
                       double(puppet.GetPartOpacity(puppet.GetPartIndex(Puppet::PartId::Get((*parts)[i])))));
    LogLine(frame, line);
}
} // namespace CharacterModelSample
