/*
 * Logs scripted runs of the kit's controls. Awake sets s_StartFrame, and both the line stamps and
 * the frame tests in Update count from it. PressLog and the Menu's button, toggle and panel
 * callbacks write through ControlsLog::Log, while the volume, steps and colour callbacks write
 * through ListsLog::Log. Callbacks that report a value take no argument: they read the kit's
 * static current, so they must be called from a control's callback list.
 */
#include "ControlsLog.h"
#include "SessionLog.h"

#include "ListsLog.h"
#include "Scripts/EngineAPI/Core/GameObject.h"
#include "Scripts/EngineAPI/Core/Time.h"
#include "Scripts/EngineAPI/Platform/Application.h"

#include "Scripts/WidgetKit/Controls/UIPopupList.h"
#include "Scripts/WidgetKit/Controls/UISlider.h"
#include "Scripts/WidgetKit/Controls/UIToggle.h"
#include "Scripts/WidgetKit/Core/UILabel.h"
#include "Scripts/WidgetKit/Core/UISpriteBase.h"
#include "Scripts/WidgetKit/Core/UIWidget.h"
#include "Scripts/WidgetKit/Core/WidgetTools.h"

#include <cmath>
#include <cstdio>
#include <string_view>

using calvex::Ref;
using OrvelEngine::GameObject;

namespace Widgets
{
namespace
{
// The frame count the log's frames count from: the controls scene's first.
int32_t s_StartFrame = 0;

Ref<GameObject> Find(const char* name)
{
    return GameObject::Find(calvex::NewString(std::string_view(name)));
}

// Three significant digits, so small float noise drops out: 1.04999 becomes "1.05" and 0.5 stays
// "0.5".
std::string Number(float value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.3g", static_cast<double>(value));
    return text;
}

// Three decimals at any size, unlike Number: 0.5 becomes "0.500".
std::string Fixed(float value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.3f", static_cast<double>(value));
    return text;
}

// An absent object gives an empty reference, so callers need a single test before they read the
// widget.
Ref<WidgetKit::UIWidget> WidgetOf(const char* name)
{
    const Ref<GameObject> object = Find(name);
    return object ? object->GetComponent<WidgetKit::UIWidget>() : Ref<WidgetKit::UIWidget>();
}

std::string Colour(const char* name)
{
    const Ref<WidgetKit::UIWidget> widget = WidgetOf(name);
    if (!widget)
        return "none";
    const OrvelEngine::Color c = widget->color;
    // Scales a channel from 0..1 to 0..255 and rounds to nearest, halves away from zero: 0.5 gives
    // 127.5 and logs as 128. Nothing is clamped, so a channel above 1 logs above 255.
    auto byte = [](float v) { return std::to_string(static_cast<int>(std::lround(v * 255.0f))); };
    return byte(c.r) + " " + byte(c.g) + " " + byte(c.b);
}

// Reads x alone, which describes the whole scale as long as the object is scaled evenly.
std::string Scale(const char* name)
{
    const Ref<GameObject> object = Find(name);
    return object ? Number(object->get_transform()->get_localScale().x) : "none";
}

std::string Alpha(const char* name)
{
    const Ref<WidgetKit::UIWidget> widget = WidgetOf(name);
    return widget ? Number(widget->color.a) : "none";
}
} // namespace

// Static, so the other components can log without holding a reference to this one.
void ControlsLog::Log(const std::string& line)
{
    WriteSessionLine("controls", OrvelEngine::Time::get_frameCount() - s_StartFrame, line);
}

void ControlsLog::Reflect(calvex::ClassBuilder<ControlsLog>& r)
{
    using calvex::FA::Public;
    r.Field("probeFrames", &ControlsLog::probeFrames, Public);
    r.Field("lastFrame", &ControlsLog::lastFrame, Public);
    r.Field("nextScene", &ControlsLog::nextScene, Public);
    r.Method(".ctor", &ControlsLog::Ctor);
    r.Method<&ControlsLog::Awake>("Awake");
    r.Method<&ControlsLog::Update>("Update");
}

void ControlsLog::Ctor()
{
    // 0 matches the frame Awake runs in, so a scene has to set a later frame for the session to
    // have any length.
    lastFrame = 0;
    OrvelEngine::MonoBehaviour::Ctor();
}

void ControlsLog::Awake()
{
    // The click's level is this squared (the button's sound plays at the kit's volume, scaled by it again).
    WidgetKit::WidgetTools::SetSoundVolume(0.5f);
    // Must come before the first Log, which subtracts it: the opening line is then stamped 0.
    s_StartFrame = OrvelEngine::Time::get_frameCount();
    Log("session starts");
}

void ControlsLog::Update()
{
    const int32_t frame = OrvelEngine::Time::get_frameCount() - s_StartFrame;
    // An unset array means no probes. A frame listed twice is probed twice.
    for (uint32_t i = 0; probeFrames && i < probeFrames->Length(); ++i)
        if ((*probeFrames)[i] == frame)
            Probe();
    // Tested after the probes, so a frame that is both a probe frame and the last one still gets
    // its line before the load is requested. Equality makes the request on that one frame and not
    // on later ones.
    if (frame == lastFrame)
        OrvelEngine::Application::LoadScene(nextScene);
}

// Looks each object up by name again at every probe, so the line shows the state of that moment.
// Absent widgets and objects log as "none"; an absent HardOptions logs as "off", the same as an
// inactive one.
void ControlsLog::Probe()
{
    const Ref<GameObject> options = Find("HardOptions");
    Log("Play colour " + Colour("Play") + " scale " + Scale("Play") + "; Quit colour " + Colour("Quit") +
        "; checks " + Alpha("EasyCheck") + " " + Alpha("HardCheck") + "; HardOptions " +
        (options && options->get_activeSelf() ? "on" : "off") + "; MenuPanel scale " + Scale("MenuPanel"));
}

void PressLog::Reflect(calvex::ClassBuilder<PressLog>& r)
{
    r.Method("OnPress", &PressLog::OnPress);
    r.Method("OnClick", &PressLog::OnClick);
}

void PressLog::OnPress(bool pressed)
{
    ControlsLog::Log(get_name()->ToUtf8() + (pressed ? " OnPress true" : " OnPress false"));
}

void PressLog::OnClick()
{
    ControlsLog::Log(get_name()->ToUtf8() + " OnClick");
}

void Menu::Reflect(calvex::ClassBuilder<Menu>& r)
{
    r.Method("OnPlay", &Menu::OnPlay);
    r.Method("OnQuit", &Menu::OnQuit);
    r.Method("OnEasy", &Menu::OnEasy);
    r.Method("OnHard", &Menu::OnHard);
    r.Method("OnPanelFinished", &Menu::OnPanelFinished);
    r.Method("OnVolume", &Menu::OnVolume);
    r.Method("OnSteps", &Menu::OnSteps);
    r.Method("OnColour", &Menu::OnColour);
}

void Menu::OnPlay()
{
    ControlsLog::Log("Menu.OnPlay");
}

void Menu::OnQuit()
{
    ControlsLog::Log("Menu.OnQuit");
}

void Menu::OnEasy()
{
    // The state comes from the toggle the kit holds as current, not from a lookup by name.
    ControlsLog::Log(std::string("Menu.OnEasy ") +
                     (WidgetKit::UIToggle::current->get_value() ? "true" : "false"));
}

void Menu::OnHard()
{
    ControlsLog::Log(std::string("Menu.OnHard ") +
                     (WidgetKit::UIToggle::current->get_value() ? "true" : "false"));
}

void Menu::OnPanelFinished()
{
    ControlsLog::Log("Menu.OnPanelFinished");
}

void Menu::OnVolume()
{
    const Ref<WidgetKit::UIProgressBar> slider = WidgetKit::UIProgressBar::current;
    const float value = slider->GetValue();
    // Set first and read back for the line, so the log shows the volume the kit holds beside the
    // value that was asked for.
    WidgetKit::WidgetTools::SetSoundVolume(value);
    std::string line =
        "Menu.OnVolume " + Fixed(value) + "; kit volume " + Fixed(WidgetKit::WidgetTools::GetSoundVolume());
    const Ref<WidgetKit::UIWidget> foreground = slider->GetForegroundWidget();
    // The static_cast below does no check of its own, so the class is tested first. A foreground
    // of another class, or none, leaves the fill out of the line.
    if (foreground && calvex::IsInstanceOf(foreground.Get(), calvex::ClassOf<WidgetKit::UISpriteBase>()))
        line += "; fill " + Fixed(static_cast<WidgetKit::UISpriteBase*>(foreground.Get())->GetFillAmount());
    if (slider->thumb)
        line += "; thumb x " + Number(slider->thumb->get_localPosition().x);
    ListsLog::Log(line);
}

// Copies the slider's value to the "Progress" bar, then logs three readings side by side: the
// slider's value, the bar's value read back after the set, and the percent label's text. A missing
// bar or label logs as "none" and doesn't stop the others.
void Menu::OnSteps()
{
    const float value = WidgetKit::UIProgressBar::current->GetValue();
    const Ref<GameObject> bar = Find("Progress");
    const Ref<WidgetKit::UIProgressBar> progress =
        bar ? bar->GetComponent<WidgetKit::UIProgressBar>() : Ref<WidgetKit::UIProgressBar>();
    // Has to precede the log line, which reads the bar again.
    if (progress)
        progress->SetValue(value);
    // The percent label, earlier in the slider's list, already shows the value.
    const Ref<GameObject> percent = Find("Percent");
    const Ref<WidgetKit::UILabel> label =
        percent ? percent->GetComponent<WidgetKit::UILabel>() : Ref<WidgetKit::UILabel>();
    ListsLog::Log("Menu.OnSteps " + Number(value) + "; progress " +
                  (progress ? Fixed(progress->GetValue()) : std::string("none")) + "; percent \"" +
                  (label ? label->GetText()->ToUtf8() : std::string("none")) + "\"");
}

void Menu::OnColour()
{
    // The value can be null, and is then logged as the word null, which keeps it apart from an
    // empty string.
    const Ref<calvex::String> value = WidgetKit::UIPopupList::current->get_value();
    // The selection label, earlier in the list's callbacks, already shows it.
    const Ref<GameObject> shown = Find("Colour Label");
    const Ref<WidgetKit::UILabel> label =
        shown ? shown->GetComponent<WidgetKit::UILabel>() : Ref<WidgetKit::UILabel>();
    ListsLog::Log("Menu.OnColour " + (value ? value->ToUtf8() : std::string("null")) + "; label \"" +
                  (label ? label->GetText()->ToUtf8() : std::string("none")) + "\"");
}
} // namespace Widgets
