/*
 * Turns the state of the main screen into text each frame and logs the text when it differs from
 * the frame before. Update counts the frames, logs the drawn character in the listed ones and
 * quits at the last. LateUpdate does the comparing, after the Updates have made their changes.
 * Each watched fact has a string member that holds its last logged text, and Report compares with
 * it and replaces it. The fade's alpha goes round Report and is logged in its listed frames,
 * changed or not.
 */
#include "MainProbe.h"

#include <cstdio>

#include "Scripts/CharacterModel/Character/CharacterModel.h"
#include "Scripts/CharacterModel/Runtime/PuppetId.h"
#include "Scripts/EngineAPI/Core/Debug.h"
#include "Scripts/EngineAPI/Platform/Application.h"
#include "Scripts/EngineAPI/Platform/Screen.h"
#include "Scripts/Game/GameSettings.h"
#include "Scripts/Game/GameTexts.h"

using calvex::Ref;

namespace TouchGameSample
{
namespace
{
// Null reads as empty, so it can be joined and compared like any other text.
std::string Utf8(const Ref<calvex::String>& text)
{
    return text.IsNull() ? std::string() : text->ToUtf8();
}

template <class T> bool Alive(const Ref<T>& object)
{
    return OrvelEngine::Object::Exists(Ref<OrvelEngine::Object>(object.Get()));
}

// A missing label, a null text and an empty one all give "", so a label that goes away after
// showing text is logged as a change to nothing.
std::string TextOf(const Ref<WidgetKit::UILabel>& label)
{
    return Alive(label) ? Utf8(label->GetText()) : std::string();
}

void Log(const std::string& line)
{
    OrvelEngine::Debug::Log(Ref<calvex::MObject>(calvex::String::FromUtf8("main: " + line).Get()));
}
} // namespace

void MainProbe::Reflect(calvex::ClassBuilder<MainProbe>& r)
{
    using calvex::FA::Public;
    r.Field("coinLabel", &MainProbe::coinLabel, Public);
    r.Field("speech", &MainProbe::speech, Public);
    r.Field("periodLabel", &MainProbe::periodLabel, Public);
    r.Field("timeLabel", &MainProbe::timeLabel, Public);
    r.Field("controller", &MainProbe::controller, Public);
    r.Field("watched", &MainProbe::watched, Public);
    r.Field("labels", &MainProbe::labels, Public);
    r.Field("fade", &MainProbe::fade, Public);
    r.Field("alphaFrames", &MainProbe::alphaFrames, Public);
    r.Field("settingsPanel", &MainProbe::settingsPanel, Public);
    r.Field("seSlider", &MainProbe::seSlider, Public);
    r.Field("bgmSlider", &MainProbe::bgmSlider, Public);
    r.Field("pinchCamera", &MainProbe::pinchCamera, Public);
    r.Field("bonusFill", &MainProbe::bonusFill, Public);
    r.Field("hintArrow", &MainProbe::hintArrow, Public);
    r.Field("character", &MainProbe::character, Public);
    r.Field("drawnFrames", &MainProbe::drawnFrames, Public);
    r.Field("parameters", &MainProbe::parameters, Public);
    r.Field("parts", &MainProbe::parts, Public);
    r.Field("lastFrame", &MainProbe::lastFrame, Public);
    r.Native(&MainProbe::m_Frames);
    r.Native(&MainProbe::m_Settings);
    r.Native(&MainProbe::m_Coins);
    r.Native(&MainProbe::m_Speech);
    r.Native(&MainProbe::m_Clock);
    r.Native(&MainProbe::m_InfoState);
    r.Native(&MainProbe::m_Input);
    r.Native(&MainProbe::m_Shown);
    r.Native(&MainProbe::m_Labels);
    r.Native(&MainProbe::m_Volumes);
    r.Native(&MainProbe::m_Panel);
    r.Native(&MainProbe::m_Sliders);
    r.Native(&MainProbe::m_Camera);
    r.Native(&MainProbe::m_Screen);
    r.Native(&MainProbe::m_OpenedAt);
    r.Native(&MainProbe::m_Fill);
    r.Native(&MainProbe::m_ArrowMoving);
    r.Native(&MainProbe::m_Arrow);
    r.Method<&MainProbe::Update>("Update");
    r.Method<&MainProbe::LateUpdate>("LateUpdate");
}

void MainProbe::Update()
{
    // Raised before the tests below, so frames count from 1 and LateUpdate logs under the same
    // number.
    ++m_Frames;
    if (m_Frames == 1)
        Log("bonus time " + Utf8(TouchGame::GameSettings::lastBonusTime.ToString(
                                calvex::String::FromUtf8(TouchGame::kBonusTimeFormat))));
    // Compares with the probe's own count, and a frame listed twice is logged twice.
    for (uint32_t i = 0; !drawnFrames.IsNull() && i < drawnFrames->Length(); ++i)
        if ((*drawnFrames)[i] == m_Frames)
            LogDrawn();
    if (m_Frames == lastFrame)
        OrvelEngine::Application::Quit();
}

void MainProbe::LogDrawn()
{
    // Null when the character is gone or its model is not there yet; the line is then left out for
    // this frame.
    const Ref<Puppet::CharacterModel> model = Alive(character) ? character->GetModel() : nullptr;
    const Ref<Puppet::PuppetModel> drawn = model.IsNull() ? nullptr : model->GetModel();
    if (drawn.IsNull())
        return;
    Puppet::PuppetModel& puppet = *drawn;
    std::string line = "character: frame " + std::to_string(m_Frames) + " drawn";
    char value[32];
    for (uint32_t i = 0; !parameters.IsNull() && i < parameters->Length(); ++i)
    {
        // Nine significant digits carry a float without loss: 0.1f comes out as 0.100000001.
        std::snprintf(value, sizeof value, "=%.9g", double(puppet.GetParamFloat((*parameters)[i])));
        line += " " + Utf8((*parameters)[i]) + value;
    }
    line += " parts";
    for (uint32_t i = 0; !parts.IsNull() && i < parts->Length(); ++i)
    {
        // The name leads to a part id, the id to this model's index, and the index to the opacity.
        const float opacity = puppet.GetPartOpacity(puppet.GetPartIndex(Puppet::PartId::Get((*parts)[i])));
        std::snprintf(value, sizeof value, "=%.9g", double(opacity));
        line += " " + Utf8((*parts)[i]) + value;
    }
    // Logged directly, because Log would put "main: " before "character:".
    OrvelEngine::Debug::Log(Ref<calvex::MObject>(calvex::String::FromUtf8(line).Get()));
}

void MainProbe::LateUpdate()
{
    // The remembered texts start empty, so the first LateUpdate logs the starting value of each
    // fact that has one.
    Report("settings", Settings(), m_Settings);
    char volumes[64];
    // Two decimals also decide what counts as a change: a volume going from 0.501 to 0.504 stays
    // "0.50" and logs nothing.
    std::snprintf(volumes, sizeof volumes, "se %.2f bgm %.2f", TouchGame::GameSettings::seVolume,
                  TouchGame::GameSettings::bgmVolume);
    Report("volumes", volumes, m_Volumes);
    if (Alive(settingsPanel))
    {
        // The scale is compared exactly, so 0.999 is still "moving" and the panel is "open" when x
        // reaches 1 itself.
        const float scale = settingsPanel->get_transform()->get_localScale().x;
        const char* state = scale == 0.0f ? "closed" : scale == 1.0f ? "open" : "moving";
        // What the sliders show is logged again in the frame after the panel opened, when its opening has
        // set them, changed or not.
        if (m_Panel != state && std::string(state) == "open")
            m_OpenedAt = m_Frames;
        // Clearing the remembered text makes the slider report further down log again even if the
        // values are the same. A panel that opens in frame 40 clears it in frame 41. m_OpenedAt
        // starts at -2, which matches no frame counted from 1.
        if (m_Frames == m_OpenedAt + 1)
            m_Sliders.clear();
        // Has to follow the test for "open" above, as Report overwrites m_Panel with the new
        // state.
        Report("settings panel", state, m_Panel);
    }
    if (Alive(seSlider) && Alive(bgmSlider))
    {
        char shown[64];
        std::snprintf(shown, sizeof shown, "se %.2f bgm %.2f", seSlider->GetValue(), bgmSlider->GetValue());
        Report("sliders", shown, m_Sliders);
    }
    if (Alive(pinchCamera))
    {
        // A world position, while the hint arrow further down is read in local coordinates.
        const OrvelEngine::Vector3 at = pinchCamera->get_transform()->get_position();
        char camera[96];
        std::snprintf(camera, sizeof camera, "size %.2f at (%.2f, %.2f, %.2f)",
                      pinchCamera->get_orthographicSize(), at.x, at.y, at.z);
        Report("camera", camera, m_Camera);
    }
    if (Alive(bonusFill))
    {
        char fill[32];
        std::snprintf(fill, sizeof fill, "%.3f", bonusFill->GetFillAmount());
        Report("BonusFill fill", fill, m_Fill);
    }
    if (Alive(hintArrow))
    {
        // Logged once it stands still for a frame.
        const OrvelEngine::Vector3 at = hintArrow->get_localPosition();
        char arrow[96];
        std::snprintf(arrow, sizeof arrow, "(%.0f, %.0f, %.0f)", at.x, at.y, at.z);
        // m_ArrowMoving holds the last frame's text. With x at 10, 12 and 12, the third frame
        // finds two equal texts and reports 12. Rounding to whole units lets a drift of less than
        // a unit pass as rest, and Report keeps an arrow that stays put from being logged again.
        if (m_ArrowMoving == arrow)
            Report("hint arrow at", arrow, m_Arrow);
        m_ArrowMoving = arrow;
    }
    // Size and mode share one text, so a switch that changes both in a frame gives one line.
    Report("screen",
           std::to_string(OrvelEngine::Screen::get_width()) + " x " +
               std::to_string(OrvelEngine::Screen::get_height()) +
               (OrvelEngine::Screen::get_fullScreen() ? " full screen" : " windowed"),
           m_Screen);
    Report("coin label", TextOf(coinLabel), m_Coins);
    // The two labels are joined, so a change of either logs both, and a change of both in one
    // frame logs one line.
    Report("clock", TextOf(periodLabel) + " " + TextOf(timeLabel), m_Clock);
    Report("balloon", TextOf(speech), m_Speech);
    if (Alive(controller))
        Report("information state", std::to_string(controller->infoState), m_InfoState);
    Report("input", TouchGame::GameSettings::IsPaused() ? "held" : "open", m_Input);
    const uint32_t count = watched.IsNull() ? 0 : watched->Length();
    // Keeps the texts already stored and adds empty ones for new entries. The match is by index,
    // so entry i of watched belongs to m_Shown[i].
    m_Shown.resize(count);
    for (uint32_t i = 0; i < count; ++i)
    {
        const Ref<OrvelEngine::GameObject>& object = (*watched)[i];
        // An object that is gone keeps its last stored state and logs nothing.
        if (Alive(object))
            Report(Utf8(object->get_name()), object->get_activeSelf() ? "shown" : "hidden", m_Shown[i]);
    }
    for (uint32_t i = 0; Alive(fade) && !alphaFrames.IsNull() && i < alphaFrames->Length(); ++i)
        if ((*alphaFrames)[i] == m_Frames)
        {
            char alpha[32];
            std::snprintf(alpha, sizeof alpha, "%.3f", fade->GetAlpha());
            Log("frame " + std::to_string(m_Frames) + ": fade alpha " + alpha);
        }
    const uint32_t labelCount = labels.IsNull() ? 0 : labels->Length();
    // Grows and shrinks with the labels, index for index, as m_Shown does with the watched
    // objects.
    m_Labels.resize(labelCount);
    for (uint32_t i = 0; i < labelCount; ++i)
    {
        const Ref<WidgetKit::UILabel>& label = (*labels)[i];
        if (Alive(label))
            Report(Utf8(label->get_gameObject()->get_name()) + " text", TextOf(label), m_Labels[i]);
    }
}

// Compares the formatted texts, not the values behind them. The caller passes in before, a member
// kept from frame to frame; it must be a different one for each fact, or two facts would overwrite
// each other and log every frame.
void MainProbe::Report(const std::string& what, const std::string& now, std::string& before)
{
    if (now == before)
        return;
    before = now;
    Log("frame " + std::to_string(m_Frames) + ": " + what + " " + now);
}

// Puts all the settings into one text, so a change of one logs the whole set again: coins going
// from 5 to 6 also repeats the variant, the items and the bonus time.
std::string MainProbe::Settings() const
{
    using TouchGame::GameSettings;
    std::string items;
    for (int32_t unlock : GameSettings::itemUnlocks)
        items += " " + std::to_string(unlock);
    return "coins " + std::to_string(GameSettings::coins) + " variant " +
           std::to_string(GameSettings::selectedVariant) + " items" + items + " bonus time " +
           Utf8(GameSettings::lastBonusTime.ToString(calvex::String::FromUtf8(TouchGame::kBonusTimeFormat)));
}
} // namespace TouchGameSample
