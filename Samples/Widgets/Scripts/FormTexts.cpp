/*
 * Drives one run through the form scene's texts, step by step by frame number. Start records the
 * frame it runs in, and Update subtracts it to get the relative frame that selects a step: labels,
 * text list, panel clip, language switch, scene load. Objects are looked up by name at each step
 * rather than kept, so those names must exist in the scene. OnPanelShown comes from the animation
 * at a frame of its own and works out its number afresh, while the list, panel and language steps
 * log their configured one.
 */
#include "FormTexts.h"

#include "Scripts/EngineAPI/Animation/Animation.h"
#include "Scripts/EngineAPI/Core/Debug.h"
#include "Scripts/EngineAPI/Core/Time.h"
#include "Scripts/EngineAPI/Platform/Application.h"
#include "Scripts/WidgetKit/Core/ActiveAnimation.h"
#include "Scripts/WidgetKit/Core/Localization.h"
#include "Scripts/WidgetKit/Core/UILabel.h"
#include "Scripts/WidgetKit/Core/UILocalizedText.h"
#include "Scripts/WidgetKit/Core/UITextList.h"

#include <cstdio>
#include <string_view>

using calvex::Ref;
using OrvelEngine::GameObject;

namespace Widgets
{
namespace
{
Ref<calvex::String> Text(const char* text)
{
    return calvex::NewString(std::string_view(text));
}

// Null becomes the word "null", so a missing text shows in the log instead of being dereferenced.
std::string Narrow(const Ref<calvex::String>& text)
{
    return text.IsNull() ? std::string("null") : text->ToUtf8();
}

// The line breaks of a label's text as " | ", so that one log line shows it.
std::string OneLine(const Ref<calvex::String>& text)
{
    std::string lines = Narrow(text);
    // The search resumes where the replacement starts, which ends because " | " holds no line
    // break.
    for (size_t at = lines.find('\n'); at != std::string::npos; at = lines.find('\n', at))
        lines.replace(at, 1, " | ");
    return lines;
}

Ref<GameObject> Named(const char* name)
{
    return GameObject::Find(Text(name));
}

std::string Position(const Ref<GameObject>& object)
{
    const OrvelEngine::Vector3 at = object->get_transform()->get_localPosition();
    char text[64];
    std::snprintf(text, sizeof text, "(%g, %g)", static_cast<double>(at.x), static_cast<double>(at.y));
    return text;
}
} // namespace

void FormTexts::Log(const std::string& line)
{
    OrvelEngine::Debug::Log(Ref<calvex::MObject>(calvex::NewString(std::string_view("form: " + line))));
}

void FormTexts::Ctor()
{
    m_StartFrame = 0;
    OrvelEngine::MonoBehaviour::Ctor();
}

void FormTexts::Start()
{
    m_StartFrame = OrvelEngine::Time::get_frameCount();
    Log("0: language " + Narrow(WidgetKit::Localization::GetLanguage()));
    Log("0: menu.play is " + Narrow(WidgetKit::Localization::Get(Text("menu.play"))));
}

void FormTexts::Update()
{
    // Frame 0 is the one Start ran in. The steps below fire on equality, so a step whose frame has
    // passed does not run later; two steps set to the same frame both run, in the order written
    // here.
    const int32_t frame = OrvelEngine::Time::get_frameCount() - m_StartFrame;
    if (frame == 1)
        LogLabels(frame);
    if (frame == listFrame)
        FillHistory();
    if (frame == animationFrame)
        PlayPanel();
    if (frame == languageFrame)
        SwitchLanguage();
    if (frame == lastFrame)
    {
        Log(std::to_string(frame) + ": panel at " + Position(Named("Panel")) + ", current " +
            (WidgetKit::ActiveAnimation::current.IsNull() ? "none" : "set"));
        OrvelEngine::Application::LoadScene(nextScene);
    }
}

void FormTexts::FillHistory()
{
    Ref<WidgetKit::UITextList> list = Named("History")->GetComponent<WidgetKit::UITextList>();
    list->Append(Text("Welcome to the form"));
    list->Append(Text("Type your name and your PIN"));
    list->Append(Text("Press Return to submit"));
    const std::string frame = std::to_string(listFrame);
    Log(frame + ": history " + std::to_string(list->totalLines) +
        " lines: " + OneLine(list->outputLabel->GetText()));
    // The same label is read before and after the scroll, so the two log lines differ by what
    // SetScrollPosition changed.
    list->SetScrollPosition(1.0f);
    Log(frame + ": history at the end: " + OneLine(list->outputLabel->GetText()));
}

void FormTexts::PlayPanel()
{
    Ref<OrvelEngine::Animation> animation = Named("Panel")->GetComponent<OrvelEngine::Animation>();
    Ref<WidgetKit::ActiveAnimation> player =
        WidgetKit::ActiveAnimation::Play(animation, Text("PanelSlide"), 1);
    // The callback is given by name, so the string has to match the one Reflect registers for
    // OnPanelShown.
    WidgetKit::EventDelegate::Add(
        player->finishedCallbacks,
        WidgetKit::EventDelegate::New(Ref<OrvelEngine::MonoBehaviour>(this), Text("OnPanelShown")));
    Log(std::to_string(animationFrame) + ": panel plays from " + Position(Named("Panel")));
}

void FormTexts::OnPanelShown()
{
    // The running player is read inside the callback; Update reads it again at lastFrame to show
    // whether it is still set.
    Ref<WidgetKit::ActiveAnimation> current = WidgetKit::ActiveAnimation::current;
    const std::string frame = std::to_string(OrvelEngine::Time::get_frameCount() - m_StartFrame);
    Log(frame + ": panel shown at " + Position(Named("Panel")) + ", current " +
        (current.IsNull() ? std::string("none") : Narrow(current->get_gameObject()->get_name())));
}

void FormTexts::SwitchLanguage()
{
    WidgetKit::Localization::SetLanguage(Text("Deutsch"));
    const std::string frame = std::to_string(languageFrame);
    Log(frame + ": language " + Narrow(WidgetKit::Localization::GetLanguage()));
    // The labels are read within the same call, so the lines show only what SetLanguage has
    // already passed on to them.
    LogLabels(languageFrame);
}

void FormTexts::LogLabels(int32_t frame)
{
    // Each name needs an object with a UILabel, as both lookups are used directly.
    for (const char* name : {"Title", "Play Label", "Quit Label", "Help Label"})
    {
        Ref<GameObject> object = Named(name);
        Log(std::to_string(frame) + ": " + name + " shows " +
            Narrow(object->GetComponent<WidgetKit::UILabel>()->GetText()));
    }
}

void FormTexts::Reflect(calvex::ClassBuilder<FormTexts>& r)
{
    using calvex::FA::Public;
    r.Field("listFrame", &FormTexts::listFrame, Public);
    r.Field("animationFrame", &FormTexts::animationFrame, Public);
    r.Field("languageFrame", &FormTexts::languageFrame, Public);
    r.Field("lastFrame", &FormTexts::lastFrame, Public);
    r.Field("nextScene", &FormTexts::nextScene, Public);
    r.Method(".ctor", &FormTexts::Ctor);
    r.Method<&FormTexts::Start>("Start");
    r.Method<&FormTexts::Update>("Update");
    r.Method("OnPanelShown", &FormTexts::OnPanelShown);
}
} // namespace Widgets
