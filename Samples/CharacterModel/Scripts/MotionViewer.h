#pragma once

#include "Scripts/CharacterModel/Framework/EyeBlinkMotion.h"
#include "Scripts/CharacterModel/Runtime/MotionQueue.h"
#include "Scripts/CharacterModel/Runtime/PuppetModel.h"
#include "Scripts/EngineAPI/EngineAPI.h"

namespace CharacterModelSample
{
// Plays the sample character's idle motion and one expression on a model of
// its own (never drawn), as the character does: it reads the setting (a
// resource path) and the files it names through the character library's
// resource platform, applies the setting's initial parameters, and loads
// the first motion of group (looping, with the setting's fades) and the
// expression named expression. Each frame (counted from 1 at its first
// update) it starts the expression at expressionFrame and the motion at
// motionFrame on their own queues, then restores the saved parameters,
// updates the main queue or, while that changes nothing, the eye blink,
// saves the parameters, applies the expression queue and updates the
// model. It logs "motion: <what> starts at frame F clock C" for both starts
// and, at each of logFrames, "motion: frame F clock C P=V ..." for
// logParameters (four decimals; C is the model clock in milliseconds).
// Samples/CharacterModel/expected.txt holds those lines.
class MotionViewer : public OrvelEngine::MonoBehaviour
{
    CALVEX_CLASS(MotionViewer, OrvelEngine::MonoBehaviour);

public:
    calvex::Ref<calvex::String> setting;
    calvex::Ref<calvex::String> group;
    calvex::Ref<calvex::String> expression;
    int32_t motionFrame;
    int32_t expressionFrame;
    calvex::Ref<calvex::Array<int32_t>> logFrames;
    calvex::Ref<calvex::Array<calvex::Ref<calvex::String>>> logParameters;

    void Start();
    void Update();

private:
    void StartOn(const calvex::Ref<Puppet::MotionQueue>& queue,
                 const calvex::Ref<Puppet::PuppetMotion>& motion, const calvex::Ref<calvex::String>& what,
                 int64_t now);
    void LogParameters(int64_t now);

    calvex::Ref<Puppet::PuppetModel> m_Model;
    calvex::Ref<Puppet::PuppetMotion> m_Motion;
    calvex::Ref<Puppet::PuppetMotion> m_Expression;
    calvex::Ref<Puppet::MotionQueue> m_MainQueue;
    calvex::Ref<Puppet::MotionQueue> m_ExpressionQueue;
    calvex::Ref<Puppet::EyeBlinkMotion> m_EyeBlink;
    int32_t m_Frame;
};
} // namespace CharacterModelSample
