#pragma once

#include "Scripts/CharacterModel/Character/CharacterModelComponent.h"
#include "Scripts/EngineAPI/EngineAPI.h"
#include "Scripts/Game/TextLabels.h"
#include "Scripts/WidgetKit/Core/UILabel.h"
#include "Scripts/WidgetKit/Core/UISprite.h"

#include <string>

namespace TouchGameSample
{
// Logs what the touch game's services made of the start, one "game: " line a fact
// (Samples/check-touchgame.sh compares them with the run's expected file). It sits on an object of its own,
// active from the start. Standing in for the game's main screen, it shows each line the character speaks
// on the speech label; as it wakes it sets the settings' idle interval to its own, so that a short run
// sees the character's first idle. At its first frame it logs the system and game language, the settings the
// start-up loaded, the season and the day period; in the frame the game object shows, that frame and the
// game time since the first; before logFrame, each frame the sparkle shows another sprite, that frame, the
// sprite and the game time; at logFrame every label's text and the music's volume; and each line the
// speech label takes, as it changes. At lastFrame it saves the settings, as the game's main screen does
// on quit, and quits. In each frame of drawnFrames it logs the parameters and part opacities the character
// was last drawn with, as "session: frame F drawn NAME=VALUE ... parts NAME=OPACITY ..." (the line
// orvel-sample-check --character-model-pixels reads for frame F - 1).
class GameProbe : public OrvelEngine::MonoBehaviour
{
    CALVEX_CLASS(GameProbe, OrvelEngine::MonoBehaviour);

    template <class T> using Ref = calvex::Ref<T>;

public:
    Ref<OrvelEngine::GameObject> game;
    Ref<calvex::Array<Ref<WidgetKit::UILabel>>> labels;
    Ref<TouchGame::SpeechLabel> speechLabel;
    Ref<WidgetKit::UILabel> speech;
    Ref<WidgetKit::UISprite> sparkle;
    float idleInterval;
    int32_t logFrame;
    int32_t lastFrame;
    Ref<Puppet::CharacterModelComponent> character;
    Ref<calvex::Array<int32_t>> drawnFrames;
    Ref<calvex::Array<Ref<calvex::String>>> parameters;
    Ref<calvex::Array<Ref<calvex::String>>> parts;

    void Awake();
    void Start();
    void OnDestroy();
    void Update();
    void LateUpdate();

private:
    void OnSpeech(Ref<calvex::String> line);
    void LogStart();
    void LogLabels();
    void LogDrawn(int32_t frame);
    static void Log(const std::string& line);

    int32_t m_Frames = 0;
    float m_StartTime = 0.0f;
    bool m_Revealed = false;
    std::string m_Speech;
    std::string m_Sparkle;
};
} // namespace TouchGameSample
