#pragma once

#include "Scripts/CharacterModel/Character/CharacterModelComponent.h"
#include "Scripts/EngineAPI/EngineAPI.h"
#include "Scripts/WidgetKit/Core/UIWidget.h"

#include <cstdint>

namespace CharacterModelSample
{
// Logs the character session (Session.toml, Samples/check-character-model-session.sh). At Awake it
// gives the session services its season, turns the character's general log on and listens to the
// speech event: each line as "session: frame F speech "TEXT" from update|render", F the engine's
// frame count and the message that raised it. In each update (frame F) it logs
// "session: frame F face X Y at T tilt A B C at U": the model's face direction and filtered tilt as the
// character's last update left them, with the model clock their last steps read; the game's greeting
// pending value "session: frame F greeting pending N" when it changed; the touch
// effect's "session: frame F effect X Y width W alpha A" when one of them changed; and at the frames
// of drawnFrames the parameters and part opacities the model was last drawn with, as
// "session: frame F drawn NAME=VALUE ... parts NAME=OPACITY ...". Hit areas are drawn in the render
// of frame hitAreaFrame only. Numbers to 9 significant digits.
class SessionProbe : public OrvelEngine::MonoBehaviour
{
    CALVEX_CLASS(SessionProbe, OrvelEngine::MonoBehaviour);

public:
    using Text = calvex::Ref<calvex::String>;

    calvex::Ref<Puppet::CharacterModelComponent> character;
    calvex::Ref<WidgetKit::UIWidget> effect;
    int32_t season;
    calvex::Ref<calvex::Array<int32_t>> drawnFrames;
    calvex::Ref<calvex::Array<Text>> parameters;
    calvex::Ref<calvex::Array<Text>> parts;
    int32_t hitAreaFrame;

    void Awake();
    void OnDestroy();
    void Update();
    void OnSpeech(Text line);

private:
    void LogFace(int32_t frame, Puppet::CharacterModel& model);
    void LogEffect(int32_t frame);
    void LogDrawn(int32_t frame, Puppet::CharacterModel& model);

    float m_EffectX;
    float m_EffectY;
    int32_t m_EffectWidth;
    float m_EffectAlpha;
    int32_t m_GreetingPending;
};
} // namespace CharacterModelSample
