/*
 * Steps a puppet model through a motion and an expression without drawing it, and logs what
 * becomes of its parameters. Start builds the model, motions and queues from the files the setting
 * names; Update then works on them frame by frame and does nothing while m_Model is null. The
 * model's saved parameter set carries state from one frame to the next: Start fills it, and each
 * Update loads it, changes it and saves it again before the expression is applied.
 */
#include "MotionViewer.h"

#include "Runtime/Core/Utilities/Format.h"
#include "Scripts/CharacterModel/Framework/ExpressionMotion.h"
#include "Scripts/CharacterModel/Framework/JsonModelSetting.h"
#include "Scripts/CharacterModel/Framework/ResourceLoader.h"
#include "Scripts/CharacterModel/Framework/ResourcePlatformManager.h"
#include "Scripts/CharacterModel/Runtime/ByteReader.h"
#include "Scripts/CharacterModel/Runtime/KeyframeMotion.h"
#include "Scripts/CharacterModel/Runtime/ModelClock.h"
#include "Scripts/EngineAPI/Core/Debug.h"

#include <string>

using calvex::Array;
using calvex::Ref;
using Text = calvex::Ref<calvex::String>;

namespace CharacterModelSample
{
namespace
{
void Log(const std::string& text)
{
    OrvelEngine::Debug::Log(Ref<calvex::MObject>(calvex::NewString("motion: " + text)));
}

// Null gives an empty string, so callers can compare and join texts without checking; a null text
// and an empty one therefore compare equal.
std::string Utf8(const Text& text)
{
    return text.IsNull() ? std::string() : text->ToUtf8();
}

// A null array counts as 0, so a loop over a table left unset does not run.
template <typename T> uint32_t Count(const Ref<Array<T>>& array)
{
    return array.IsNull() ? 0 : array->Length();
}

// The expression file the setting gives name, or null when it names none.
Text ExpressionFile(Puppet::JsonModelSetting& setting, const Text& name)
{
    // Compares the UTF-8 bytes, so case matters, and the first entry wins when a name occurs
    // twice.
    for (int32_t i = 0; i < setting.GetExpressionNum(); ++i)
        if (Utf8(setting.GetExpressionName(i)) == Utf8(name))
            return setting.GetExpressionFile(i);
    return nullptr;
}
} // namespace

void MotionViewer::Start()
{
    const Ref<Puppet::ResourcePlatformManager> platform = calvex::New<Puppet::ResourcePlatformManager>();
    const Ref<Puppet::JsonModelSetting> parsed =
        calvex::New<Puppet::JsonModelSetting>(platform->LoadText(setting));
    // The setting names its files relative to its own directory. inFolder puts nothing between the
    // two parts, so folder has to end with its separator.
    const std::string folder = Utf8(Puppet::ResourceLoader::DirectoryOf(setting));
    const auto inFolder = [&folder](const Text& name) { return calvex::NewString(folder + Utf8(name)); };

    const Ref<Array<uint8_t>> bytes = platform->LoadBytes(inFolder(parsed->GetModelFile()));
    m_Model = calvex::New<Puppet::PuppetModel>();
    Puppet::PuppetModel::Load(m_Model, Puppet::ByteReader::New(bytes));
    for (int32_t i = 0; i < parsed->GetInitParamNum(); ++i)
        m_Model->SetParamFloat(parsed->GetInitParamID(i), parsed->GetInitParamValue(i));
    // Update begins by loading the saved parameters, so the initial values must be saved here or
    // the first frame would drop them.
    m_Model->SaveParam();

    // The idle file is one breath: looping, it runs at full weight once faded in.
    const Ref<Puppet::KeyframeMotion> motion =
        Puppet::KeyframeMotion::Load(platform->LoadBytes(inFolder(parsed->GetMotionFile(group, 0))));
    // Loop and fades are set through the KeyframeMotion reference, before the motion is kept as
    // the PuppetMotion that StartOn takes.
    motion->SetLoop(true);
    motion->SetFadeIn(parsed->GetMotionFadeIn(group, 0));
    motion->SetFadeOut(parsed->GetMotionFadeOut(group, 0));
    m_Motion = motion;
    // An unknown expression is logged but does not stop the sample: m_Expression stays null,
    // Update skips its start and the main motion plays alone.
    const Text expressionFile = ExpressionFile(*parsed, expression);
    if (expressionFile.IsNull())
        OrvelEngine::Debug::LogError(Ref<calvex::MObject>(
            calvex::NewString("motion: the setting has no expression " + Utf8(expression))));
    else
        m_Expression = Puppet::ExpressionMotion::Load(platform->LoadBytes(inFolder(expressionFile)));

    // The queues are separate because they are updated on different sides of SaveParam: the main
    // queue's changes are saved, the expression queue's are not.
    m_MainQueue = calvex::New<Puppet::MotionQueue>();
    m_ExpressionQueue = calvex::New<Puppet::MotionQueue>();
    m_EyeBlink = calvex::New<Puppet::EyeBlinkMotion>();
}

void MotionViewer::Update()
{
    if (m_Model.IsNull())
        return;
    // Raised before it is compared, so the first update with a model is frame 1 and a start frame
    // of 0 starts nothing then.
    ++m_Frame;
    // Read once and passed on, so a start line and a parameter line of the same frame show the
    // same clock.
    const int64_t now = Puppet::ModelClock::GetTimeMillis();
    // Both starts come before the queues are updated, so a motion started in this frame already
    // takes part in it.
    if (m_Frame == expressionFrame && !m_Expression.IsNull())
        StartOn(m_ExpressionQueue, m_Expression, calvex::NewString("expression " + Utf8(expression)), now);
    if (m_Frame == motionFrame)
        StartOn(m_MainQueue, m_Motion, calvex::NewString(Utf8(group) + " 0"), now);
    // The character's order: the saved values back, the main motion (or, with none running, the blink) on
    // them, saved again, so the expressions (and what follows them) apply afresh each frame on top.
    m_Model->LoadParam();
    if (!m_MainQueue->UpdateParam(m_Model))
        m_EyeBlink->UpdateParam(m_Model);
    // Has to stay between the two queues. If a parameter is 0.5 here and an expression adds 0.2,
    // the frame shows 0.7 and the next one starts from 0.5 again; saved after the expression, it
    // would start from 0.7 and climb to 0.9.
    m_Model->SaveParam();
    m_ExpressionQueue->UpdateParam(m_Model);
    m_Model->Update();
    // Runs after the model's update, so the logged values include the expression. A frame listed
    // twice is logged twice.
    for (uint32_t i = 0; i < Count(logFrames); ++i)
        if ((*logFrames)[i] == m_Frame)
            LogParameters(now);
}

void MotionViewer::StartOn(const Ref<Puppet::MotionQueue>& queue, const Ref<Puppet::PuppetMotion>& motion,
                           const Text& what, int64_t now)
{
    queue->StartMotion(motion, false);
    Log(Format("%s starts at frame %d clock %lld", Utf8(what).c_str(), int(m_Frame),
               static_cast<long long>(now)));
}

void MotionViewer::LogParameters(int64_t now)
{
    std::string line = Format("frame %d clock %lld", int(m_Frame), static_cast<long long>(now));
    // Each entry adds to the same line, giving for instance "frame 30 clock 1000 A=0.5000"; with
    // no logParameters the frame and clock stand alone.
    for (uint32_t i = 0; i < Count(logParameters); ++i)
        line += Format(" %s=%.4f", Utf8((*logParameters)[i]).c_str(),
                       double(m_Model->GetParamFloat((*logParameters)[i])));
    Log(line);
}

// StartOn and LogParameters are plain C++ calls from Update and are not registered here.
void MotionViewer::Reflect(calvex::ClassBuilder<MotionViewer>& r)
{
    using calvex::FA::Private;
    using calvex::FA::Public;
    r.Field("setting", &MotionViewer::setting, Public);
    r.Field("group", &MotionViewer::group, Public);
    r.Field("expression", &MotionViewer::expression, Public);
    r.Field("motionFrame", &MotionViewer::motionFrame, Public);
    r.Field("expressionFrame", &MotionViewer::expressionFrame, Public);
    r.Field("logFrames", &MotionViewer::logFrames, Public);
    r.Field("logParameters", &MotionViewer::logParameters, Public);
    r.Field("m_Model", &MotionViewer::m_Model, Private);
    r.Field("m_Motion", &MotionViewer::m_Motion, Private);
    r.Field("m_Expression", &MotionViewer::m_Expression, Private);
    r.Field("m_MainQueue", &MotionViewer::m_MainQueue, Private);
    r.Field("m_ExpressionQueue", &MotionViewer::m_ExpressionQueue, Private);
    r.Field("m_EyeBlink", &MotionViewer::m_EyeBlink, Private);
    r.Field("m_Frame", &MotionViewer::m_Frame, Private);
    r.Method("Start", &MotionViewer::Start);
    r.Method("Update", &MotionViewer::Update);
}
} // namespace CharacterModelSample
