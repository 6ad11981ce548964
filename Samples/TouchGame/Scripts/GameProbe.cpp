/*
 * Watches the game from outside and turns what it sees into log lines. Update counts the probe's
 * own frames and runs the steps tied to a frame number, while LateUpdate looks for changes that
 * come after the Updates. The first Update stores the start time that LateUpdate's times are
 * measured from, so LogStart has to run before them. Speech takes two steps: OnSpeech puts a
 * spoken line on a label, and Update logs the text it finds on the speech label when that differs
 * from the last.
 */
#include "GameProbe.h"

#include "Scripts/CharacterModel/Character/CharacterModel.h"
#include "Scripts/CharacterModel/Runtime/PuppetId.h"
#include "Scripts/CharacterModel/Runtime/PuppetModel.h"
#include "Scripts/EngineAPI/Core/Debug.h"
#include "Scripts/EngineAPI/Core/Time.h"
#include "Scripts/EngineAPI/Platform/Application.h"
#include "Scripts/Game/GameSettings.h"
#include "Scripts/Game/GameSound.h"
#include "Scripts/Game/GameTexts.h"
#include "Scripts/Game/TimePeriods.h"

#include <cstdio>

using calvex::Ref;

namespace TouchGameSample
{
namespace
{
// A null string reads as empty, so callers can compare and join texts without a test of their own.
std::string Utf8(const Ref<calvex::String>& text)
{
    return text.IsNull() ? std::string() : text->ToUtf8();
}

// Line feeds of a two-line text stay on the log's one line.
std::string OneLine(std::string text)
{
    // The search can resume at the same index because the replacement, a backslash and an n, holds
    // no line feed. With a line feed between a and b, the one at index 1 becomes two characters
    // and the next search finds none.
    for (size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', at))
        text.replace(at, 1, "\\n");
    return text;
}

// Converts the reference to the base Object that Exists takes, so one test serves components and
// game objects alike.
template <class T> bool Alive(const Ref<T>& object)
{
    return OrvelEngine::Object::Exists(Ref<OrvelEngine::Object>(object.Get()));
}

// %g keeps six significant digits and drops trailing zeros: 0.50 gives "0.5" and 1.0 gives "1".
std::string Number(double value)
{
    char text[32];
    std::snprintf(text, sizeof(text), "%g", value);
    return text;
}
} // namespace

void GameProbe::Reflect(calvex::ClassBuilder<GameProbe>& r)
{
    using calvex::FA::Public;
    r.Field("game", &GameProbe::game, Public);
    r.Field("labels", &GameProbe::labels, Public);
    r.Field("speechLabel", &GameProbe::speechLabel, Public);
    r.Field("speech", &GameProbe::speech, Public);
    r.Field("sparkle", &GameProbe::sparkle, Public);
    r.Field("idleInterval", &GameProbe::idleInterval, Public);
    r.Field("logFrame", &GameProbe::logFrame, Public);
    r.Field("lastFrame", &GameProbe::lastFrame, Public);
    r.Field("character", &GameProbe::character, Public);
    r.Field("drawnFrames", &GameProbe::drawnFrames, Public);
    r.Field("parameters", &GameProbe::parameters, Public);
    r.Field("parts", &GameProbe::parts, Public);
    // The probe's own C++ state, two std::string members among it, is registered through Native
    // and without a name, unlike the fields above.
    r.Native(&GameProbe::m_Frames);
    r.Native(&GameProbe::m_StartTime);
    r.Native(&GameProbe::m_Revealed);
    r.Native(&GameProbe::m_Speech);
    r.Native(&GameProbe::m_Sparkle);
    r.Method<&GameProbe::Awake>("Awake");
    r.Method<&GameProbe::Start>("Start");
    r.Method<&GameProbe::OnDestroy>("OnDestroy");
    r.Method("OnSpeech", &GameProbe::OnSpeech);
    r.Method<&GameProbe::Update>("Update");
    r.Method<&GameProbe::LateUpdate>("LateUpdate");
}

void GameProbe::Awake()
{
    TouchGame::GameSettings::idleInterval = idleInterval;
}

void GameProbe::Start()
{
    // The handler is bound to this object, so OnDestroy has to take it out again.
    Puppet::CharacterModel::AddSpeechHandler(
        Puppet::CharacterModel::SpeechHandler::Bind<&GameProbe::OnSpeech>(this));
}

void GameProbe::OnDestroy()
{
    // Binds the same method and object as Start did, which is what names the handler to remove.
    Puppet::CharacterModel::RemoveSpeechHandler(
        Puppet::CharacterModel::SpeechHandler::Bind<&GameProbe::OnSpeech>(this));
}

void GameProbe::OnSpeech(Ref<calvex::String> line)
{
    // A line spoken while the label is missing is dropped.
    if (Alive(speechLabel))
        speechLabel->SetText(line);
}

void GameProbe::Update()
{
    // Counted before anything else, so the first Update is frame 1 and the LateUpdate that follows
    // sees the same number.
    ++m_Frames;
    if (m_Frames == 1)
        LogStart();
    if (Alive(speech))
    {
        const std::string line = OneLine(Utf8(speech->GetText()));
        // An empty text is not logged but is still remembered below, so a line that comes back
        // after a blank counts as new: "Hi", "", "Hi" gives two log lines.
        if (line != m_Speech && !line.empty())
            Log("speech at frame " + std::to_string(m_Frames) + ": " + line);
        m_Speech = line;
    }
    if (m_Frames == logFrame)
        LogLabels();
    // Takes the engine's frame count, not m_Frames: the numbers in drawnFrames are on another
    // count than logFrame and lastFrame.
    LogDrawn(OrvelEngine::Time::get_frameCount());
    // Comes last, so what Update logs for this frame is out before the settings are saved and the
    // quit is asked for.
    if (m_Frames == lastFrame)
    {
        // As the game's main screen does on quit.
        TouchGame::GameSettings::Save();
        OrvelEngine::Application::Quit();
    }
}

// The probe updates before the character, which wakes with the game object later: the model still holds
// what the last frame drew.
void GameProbe::LogDrawn(int32_t frame)
{
    // A null drawnFrames lists no frame, so nothing is logged.
    bool listed = false;
    for (uint32_t i = 0; !drawnFrames.IsNull() && i < drawnFrames->Length(); ++i)
        listed = listed || (*drawnFrames)[i] == frame;
    // An unlisted frame, a missing character and a character without a model all end as a null
    // here, and the one test below covers them.
    const Ref<Puppet::CharacterModel> model = listed && Alive(character) ? character->GetModel() : nullptr;
    const Ref<Puppet::PuppetModel> drawn = model.IsNull() ? nullptr : model->GetModel();
    if (drawn.IsNull())
        return;
    std::string line = "session: frame " + std::to_string(frame) + " drawn";
    char value[32];
    for (uint32_t i = 0; !parameters.IsNull() && i < parameters->Length(); ++i)
    {
        // Nine significant digits are enough to tell any two floats apart, so the reader gets the
        // exact value back: 0.1f is written as 0.100000001.
        std::snprintf(value, sizeof(value), "=%.9g", double(drawn->GetParamFloat((*parameters)[i])));
        line += " " + Utf8((*parameters)[i]) + value;
    }
    line += " parts";
    for (uint32_t i = 0; !parts.IsNull() && i < parts->Length(); ++i)
    {
        // Opacity is looked up by index, so the name goes first to a part id and then to the index
        // in this model.
        const int32_t part = drawn->GetPartIndex(Puppet::PartId::Get((*parts)[i]));
        std::snprintf(value, sizeof(value), "=%.9g", double(drawn->GetPartOpacity(part)));
        line += " " + Utf8((*parts)[i]) + value;
    }
    // Goes past Log, whose "game: " prefix would come before the "session:" this line has to begin
    // with.
    OrvelEngine::Debug::Log(Ref<calvex::MObject>(calvex::String::FromUtf8(line).Get()));
}

// The start-up's wait ends among the coroutines, after every Update of its frame.
void GameProbe::LateUpdate()
{
    // m_Sparkle starts empty, so the first sprite with a name is logged as a change, and a sprite
    // without one is not.
    if (m_Frames < logFrame && Alive(sparkle) && sparkle->get_isActiveAndEnabled() &&
        Utf8(sparkle->GetSpriteName()) != m_Sparkle)
    {
        m_Sparkle = Utf8(sparkle->GetSpriteName());
        Log("sparkle " + m_Sparkle + " at frame " + std::to_string(m_Frames) + ", " +
            Number(OrvelEngine::Time::get_time() - m_StartTime) + " s after the start");
    }
    // m_Revealed makes this a one-time report: hiding the game object and showing it again logs
    // nothing more.
    if (m_Revealed || !Alive(game) || !game->get_activeSelf())
        return;
    m_Revealed = true;
    // The two times enclose the moment of the reveal: seen 1.5 s after the start in a frame of
    // 0.25 s, it logs 1.5 and 1.25.
    const float since = OrvelEngine::Time::get_time() - m_StartTime;
    Log("revealed at frame " + std::to_string(m_Frames) + ", " + Number(since) + " s after the start, " +
        Number(since - OrvelEngine::Time::get_deltaTime()) + " s the frame before");
}

void GameProbe::LogStart()
{
    using TouchGame::GameSettings;
    // Set in the first Update and so ahead of the first LateUpdate, which subtracts it.
    m_StartTime = OrvelEngine::Time::get_time();
    Log("language " + std::to_string(OrvelEngine::Application::get_systemLanguage()) + " -> " +
        std::to_string(GameSettings::language));
    std::string items;
    // Each number brings its own leading space, so unlocks 1 and 0 give " items 1 0" and an empty
    // list ends the line at "items".
    for (int32_t unlock : GameSettings::itemUnlocks)
        items += " " + std::to_string(unlock);
    Log("coins " + std::to_string(GameSettings::coins) + " variant " +
        std::to_string(GameSettings::selectedVariant) + " items" + items);
    Log("bonus time " +
        Utf8(GameSettings::lastBonusTime.ToString(calvex::String::FromUtf8(TouchGame::kBonusTimeFormat))));
    Log("volumes " + Number(GameSettings::seVolume) + " " + Number(GameSettings::bgmVolume) + " greeting " +
        std::to_string(GameSettings::greetingPending));
    Log("season " + std::to_string(TouchGame::TimePeriods::GetSeason()) + " period " +
        std::to_string(TouchGame::TimePeriods::GetDayPeriod()));
}

void GameProbe::LogLabels()
{
    if (!labels.IsNull())
        for (uint32_t i = 0; i < labels->Length(); ++i)
        {
            // A missing label is skipped and the rest are still logged, so the log can hold fewer
            // lines than the array has entries.
            const Ref<WidgetKit::UILabel>& label = (*labels)[i];
            if (Alive(label))
                Log("label " + Utf8(label->get_gameObject()->get_name()) + " " +
                    OneLine(Utf8(label->GetText())));
        }
    const Ref<OrvelEngine::AudioSource>& music = TouchGame::GameSound::musicSource;
    // Without a live music source there is no music line at all, not one that says "stopped".
    if (Alive(music))
        Log(std::string("music ") + (music->get_isPlaying() ? "playing" : "stopped") + " at " +
            Number(music->get_volume()));
    Log("greeting " + std::to_string(TouchGame::GameSettings::greetingPending));
}

void GameProbe::Log(const std::string& line)
{
    OrvelEngine::Debug::Log(Ref<calvex::MObject>(calvex::String::FromUtf8("game: " + line).Get()));
}
} // namespace TouchGameSample
