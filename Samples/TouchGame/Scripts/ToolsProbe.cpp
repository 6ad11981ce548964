#include "ToolsProbe.h"

#include "Scripts/EngineAPI/Core/Debug.h"
#include "Scripts/EngineAPI/Core/Time.h"
#include "Scripts/EngineAPI/Platform/Application.h"
#include "Scripts/EngineAPI/Platform/PlayerPrefs.h"
#include "Scripts/Game/AssetLoader.h"
#include "Scripts/Game/KeyValueFile.h"
#include "Scripts/Game/PrefArrays.h"
#include "Scripts/WidgetKit/Core/UILabel.h"
#include "Scripts/WidgetKit/Core/UISprite.h"
#include "Scripts/WidgetKit/Core/UnscaledClock.h"

#include <cstdio>
#include <filesystem>
#include <vector>

using calvex::Ref;
using TouchGame::ScreenElementBuilder;

namespace TouchGameSample
{
namespace
{
// The callbacks that ran since the last LateUpdate (they run in their components' updates, before the
// probe's own), logged with the frame they ran in.
std::vector<std::string> s_CalledBack;

std::string Number(double value)
{
    char text[32];
    std::snprintf(text, sizeof(text), "%g", value);
    return text;
}

Ref<calvex::String> Text(const std::string& text)
{
    return calvex::String::FromUtf8(text);
}

const char* Bool(bool value)
{
    return value ? "yes" : "no";
}

std::string Position(const Ref<OrvelEngine::Transform>& transform)
{
    const OrvelEngine::Vector3 p = transform->get_localPosition();
    return Number(p.x) + " " + Number(p.y) + " " + Number(p.z);
}

template <class T> std::string Joined(const Ref<calvex::Array<T>>& values)
{
    std::string out;
    for (uint32_t i = 0; i < values->Length(); ++i)
    {
        if (i > 0)
            out += " ";
        if constexpr (std::is_same_v<T, Ref<calvex::String>>)
            out += "\"" + (*values)[i]->ToUtf8() + "\"";
        else
            out += Number((*values)[i]);
    }
    return out;
}

Ref<TouchGame::UITextMitiLineLabel> Box(const char* name)
{
    return OrvelEngine::GameObject::Find(Text(name))->GetComponent<TouchGame::UITextMitiLineLabel>();
}

Ref<WidgetKit::UILabel> BoxLabel(const char* name)
{
    return OrvelEngine::GameObject::Find(Text(std::string(name) + "/Text"))
        ->GetComponent<WidgetKit::UILabel>();
}

constexpr const char* kTyped = "Hi. [ff0000]Yo[-]!";
constexpr const char* kPages = "one\ntwo\nthree\nfour\nfive\nsix\nseven\neight\nnine";
} // namespace

void ProbeState::Reflect(calvex::ClassBuilder<ProbeState>& r)
{
    r.Field("label", &ProbeState::label, calvex::FA::Public);
    r.Field("finishAfter", &ProbeState::finishAfter, calvex::FA::Public);
    r.Field("updates", &ProbeState::updates, calvex::FA::Public);
}

void ProbeState::OnEnter(const Ref<calvex::MObject>&)
{
    updates = 0;
    ToolsProbeLog(label->ToUtf8() + " enter");
}

void ProbeState::OnExit()
{
    ToolsProbeLog(label->ToUtf8() + " exit");
}

void ProbeState::OnUpdate()
{
    ToolsProbeLog(label->ToUtf8() + " update");
    if (finishAfter > 0 && ++updates == finishAfter)
        Finish();
}

void ProbeState::SetFinished(bool value)
{
    if (value && !finished)
        ToolsProbeLog(label->ToUtf8() + " finish");
    MachineState::SetFinished(value);
}

void ToolsProbe::Reflect(calvex::ClassBuilder<ToolsProbe>& r)
{
    using calvex::FA::Private;
    r.Field("runner", &ToolsProbe::runner, Private | calvex::FA::NotSerialized);
    r.Field("countdown", &ToolsProbe::countdown, Private | calvex::FA::NotSerialized);
    r.Native(&ToolsProbe::m_Frame);
    r.Native(&ToolsProbe::m_ElementsStart);
    r.Native(&ToolsProbe::m_TextsStart);
    r.Native(&ToolsProbe::m_Typed);
    r.Native(&ToolsProbe::m_ScoreState);
    r.Native(&ToolsProbe::m_MarqueeLogged);
    r.Native(&ToolsProbe::m_MoverStart);
    r.Native(&ToolsProbe::m_MoverTime);
    r.Native(&ToolsProbe::m_MoverRealTime);
    r.Native(&ToolsProbe::m_CountdownStart);
    r.Native(&ToolsProbe::m_Expired);
    r.Native(&ToolsProbe::m_CountdownLast);
    r.Method<&ToolsProbe::Update>("Update");
    r.Method<&ToolsProbe::LateUpdate>("LateUpdate");
}

void ToolsProbeLog(const std::string& line)
{
    OrvelEngine::Debug::Log(Ref<calvex::MObject>(Text("screens: " + line).Get()));
}

void ToolsProbe::Log(const std::string& line)
{
    ToolsProbeLog(line);
}

void ToolsProbe::OnTyped()
{
    s_CalledBack.push_back("typed to the end");
}

void ToolsProbe::OnPaged()
{
    s_CalledBack.push_back("box past its last page");
}

void ToolsProbe::OnMarquee()
{
    s_CalledBack.push_back("marquee run over");
}

void ToolsProbe::RegisterPrefabs()
{
    Ref<ScreenElementBuilder> builder = ScreenElementBuilder::Instance;
    builder->defaultLabelPrefab =
        builder->RegisterPrefab(TouchGame::AssetLoader::Instance->LoadPrefab(Text("Elements/Label")));
    builder->defaultSpritePrefab =
        builder->RegisterPrefab(TouchGame::AssetLoader::Instance->LoadPrefab(Text("Elements/Sprite")));
    builder->defaultDigitsPrefab =
        builder->RegisterPrefab(TouchGame::AssetLoader::Instance->LoadPrefab(Text("Elements/Digits")));
    m_ElementsStart = OrvelEngine::Time::get_time();
}

void ToolsProbe::NameElements()
{
    Ref<ScreenElementBuilder> builder = ScreenElementBuilder::Instance;
    if (m_Frame < 230)
        builder->SetLabel(Text("score"), 20, 30, Text("Score 10"));
    if (m_Frame < 240)
    {
        builder->SetSprite(Text("icon"), 200, 30, Text("item_0"));
        builder->SetNumber(Text("timer"), 40, 100, Text("digit_"), 3, 1,
                           OrvelEngine::Time::get_time() - m_ElementsStart, 24.0f);
    }
}

void ToolsProbe::LogElements()
{
    Ref<ScreenElementBuilder> builder = ScreenElementBuilder::Instance;
    Ref<TouchGame::ScreenElement> score = builder->Find(Text("score"));
    Ref<TouchGame::ScreenElement> icon = builder->Find(Text("icon"));
    Ref<TouchGame::ScreenElement> timer = builder->Find(Text("timer"));
    if (m_Frame == 200)
        Log("elements made: score at " + Position(score->root) + " under " +
            score->root->get_parent()->get_name()->ToUtf8() + ", icon at " + Position(icon->root) +
            ", timer at " + Position(timer->root) + " with " + std::to_string(timer->digitSlots->Count()) +
            " slots");
    if (m_Frame == 220 || m_Frame == 229)
    {
        std::string slots;
        for (int32_t i = 0; i < timer->digitSlots->Count(); ++i)
        {
            Ref<OrvelEngine::GameObject> slot = timer->digitSlots->At(i)->get_gameObject();
            slots += std::string(" ") + (slot->get_activeSelf() ? "" : "-") +
                     slot->GetComponent<WidgetKit::UISprite>()->GetSpriteName()->ToUtf8();
        }
        Log("frame " + std::to_string(m_Frame) + ": " + std::to_string(builder->Count()) + " elements, " +
            std::to_string(score->root->get_parent()->get_childCount()) + " objects on their layer, timer" +
            slots);
    }
    const int32_t scoreState = score.IsNull() ? -1 : score->state;
    if (m_Frame >= 230 && scoreState != m_ScoreState)
        Log("frame " + std::to_string(m_Frame) + ": score " +
            (score.IsNull() ? std::string("removed") : "state " + std::to_string(scoreState)));
    m_ScoreState = scoreState;
    if (m_Frame == 240)
        Log(std::string("frame 240: icon removed ") + Bool(icon.IsNull()) + ", timer removed " +
            Bool(timer.IsNull()));
}

void ToolsProbe::StartTexts()
{
    m_TextsStart = OrvelEngine::Time::get_time();
    Ref<TouchGame::TypewriterText> typer =
        OrvelEngine::GameObject::Find(Text("Typer"))->GetComponent<TouchGame::TypewriterText>();
    typer->Begin(Text(kTyped), TouchGame::TypewriterText::Callback::Bind<&ToolsProbe::OnTyped>());
    Box("Box")->Play(Text(kPages), TouchGame::UITextMitiLineLabel::Callback::Bind<&ToolsProbe::OnPaged>(),
                     1.0f);
    Box("Marquee")->Play(Text("The marquee"),
                         TouchGame::UITextMitiLineLabel::Callback::Bind<&ToolsProbe::OnMarquee>(), 3.0f);
    Ref<TouchGame::UITextMitiLineLabel> box = Box("Box");
    Log("box text " + Number(box->textWidth) + " x " + Number(box->textHeight) + " in " +
        std::to_string(box->clipWidth) + " x " + Number(box->clipHeight) + ", marquee text width " +
        Number(Box("Marquee")->textWidth));
}

void ToolsProbe::LogTexts()
{
    const std::string typed =
        OrvelEngine::GameObject::Find(Text("Typer"))->GetComponent<WidgetKit::UILabel>()->GetText()->ToUtf8();
    if (typed != m_Typed)
    {
        m_Typed = typed;
        Log("frame " + std::to_string(m_Frame) + ", unscaled " + Number(WidgetKit::UnscaledClock::GetTime()) +
            ": typed \"" + typed + "\"");
    }
    const float elapsed = OrvelEngine::Time::get_time() - m_TextsStart;
    if (Box("Box")->GetState() != 0)
        Log("frame " + std::to_string(m_Frame) + ", game time " + Number(elapsed) + ": box y " +
            Number(BoxLabel("Box")->get_transform()->get_localPosition().y) + " state " +
            std::to_string(Box("Box")->GetState()));
    if (!m_MarqueeLogged && elapsed >= 1.5f - 1e-4f)
    {
        m_MarqueeLogged = true;
        Log("frame " + std::to_string(m_Frame) + ", game time " + Number(elapsed) + ": marquee x " +
            Number(BoxLabel("Marquee")->get_transform()->get_localPosition().x));
    }
}

void ToolsProbe::ReadTuning()
{
    Ref<TouchGame::KeyValueFile> file = TouchGame::KeyValueFile::New(Text("Tuning"));
    const bool loaded = file->Load();
    int32_t missing = -1;
    const bool found = file->TryGetInt(Text("missing"), missing);
    Log(std::string("tuning loaded ") + Bool(loaded) + ": " + std::to_string(file->Count()) +
        " entries, speed " + Number(file->GetFloat(Text("speed"))) + ", name \"" +
        file->GetString(Text("name"))->ToUtf8() + "\", flag " + Bool(file->GetBool(Text("flag"))) +
        ", count " + std::to_string(file->GetInt(Text("count"))) + ", missing " +
        std::to_string(file->GetInt(Text("missing"))) + " (found " + Bool(found) + ", " +
        std::to_string(missing) + "), broken \"" + file->GetString(Text("broken"))->ToUtf8() + "\"");
    const bool saved = file->Save();
    const std::string path = OrvelEngine::Application::get_persistentDataPath()->ToUtf8() + "/Tuning.txt";
    Log(std::string("tuning saved ") + Bool(saved) + ", file written " + Bool(std::filesystem::exists(path)));
}

void ToolsProbe::StoreArrays()
{
    using TouchGame::PrefArrays;
    Ref<calvex::Array<int32_t>> ints = calvex::Array<int32_t>::New(3);
    (*ints)[0] = 3;
    (*ints)[1] = 1;
    (*ints)[2] = 4;
    Ref<calvex::Array<Ref<calvex::String>>> strings = calvex::Array<Ref<calvex::String>>::New(2);
    (*strings)[0] = Text("a");
    (*strings)[1] = Text("b");
    const bool wrote = PrefArrays::WriteInts(Text("arrayInts"), ints) &&
                       PrefArrays::WriteStrings(Text("arrayStrings"), strings) &&
                       PrefArrays::WriteVector3(Text("arrayVector"), OrvelEngine::Vector3{1.0f, 2.5f, -3.0f});
    const OrvelEngine::Vector3 v = PrefArrays::ReadVector3(Text("arrayVector"));
    Log(std::string("arrays written ") + Bool(wrote) + ": ints " +
        Joined(PrefArrays::ReadInts(Text("arrayInts"))) + ", strings " +
        Joined(PrefArrays::ReadStrings(Text("arrayStrings"))) + ", vector " + Number(v.x) + " " +
        Number(v.y) + " " + Number(v.z));
    Log("arrays stored: \"" + OrvelEngine::PlayerPrefs::GetString(Text("arrayInts"))->ToUtf8() + "\", \"" +
        OrvelEngine::PlayerPrefs::GetString(Text("arrayStrings"))->ToUtf8() + "\", \"" +
        OrvelEngine::PlayerPrefs::GetString(Text("arrayVector"))->ToUtf8() + "\"");
    Ref<calvex::Array<Ref<calvex::String>>> split = calvex::Array<Ref<calvex::String>>::New(1);
    (*split)[0] = Text("x|y");
    const bool refused = !PrefArrays::WriteStrings(Text("arraySplit"), split);
    Log(std::string("an element holding the separator refused ") + Bool(refused) + ", stored " +
        Bool(OrvelEngine::PlayerPrefs::HasKey(Text("arraySplit"))));
}

void ToolsProbe::StartMachine()
{
    Ref<OrvelEngine::Component> component(get_transform().Get());
    Ref<ProbeState> idle = calvex::New<ProbeState>(Ref<calvex::MObject>(this), component);
    idle->label = Text("Idle");
    Ref<ProbeState> blink = calvex::New<ProbeState>(Ref<calvex::MObject>(this), component);
    blink->label = Text("Blink");
    blink->finishAfter = 3;
    Ref<TouchGame::StateMachine> machine =
        calvex::New<TouchGame::StateMachine>(Ref<calvex::MObject>(this), nullptr);
    machine->states->Add(Ref<TouchGame::MachineState>(idle.Get()));
    machine->states->Add(Ref<TouchGame::MachineState>(blink.Get()));
    machine->defaultState = idle;
    runner = calvex::New<TouchGame::StateMachineRunner>(machine, Ref<calvex::MObject>(this), nullptr);
    machine->pendingState = blink;
    machine->ApplyPending(nullptr);
    Ref<TouchGame::MachineEvent> event = calvex::New<TouchGame::MachineEvent>(1);
    runner->Post(event);
    Log("event posted: status " + std::to_string(event->status));
}

void ToolsProbe::Update()
{
    ++m_Frame;
    if (m_Frame == 200)
        RegisterPrefabs();
    if (m_Frame >= 200 && m_Frame < 250)
        NameElements();
    if (m_Frame == 250)
        StartTexts();
    if (m_Frame == 260)
        ReadTuning();
    if (m_Frame == 270)
        StoreArrays();
    if (m_Frame == 280)
        StartMachine();
    else if (m_Frame > 280 && m_Frame <= 286)
        runner->Update();
    if (m_Frame == 290 || m_Frame == kStillFrom)
    {
        m_MoverStart = OrvelEngine::GameObject::Find(Text("Mover"))->get_transform()->get_position();
        m_MoverTime = OrvelEngine::Time::get_time();
        m_MoverRealTime = OrvelEngine::Time::get_unscaledTime();
    }
    if (m_Frame == 290)
    {
        countdown = calvex::New<TouchGame::RealTimeCountdown>();
        countdown->Begin(0.5f);
        m_CountdownStart = OrvelEngine::Time::get_realtimeSinceStartup();
    }
    if (m_Frame == kLastFrame)
        OrvelEngine::Application::Quit();
}

void ToolsProbe::LateUpdate()
{
    if (m_Frame >= 200 && m_Frame <= 240)
        LogElements();
    if (m_Frame >= 250)
        LogTexts();
    for (const std::string& callback : s_CalledBack)
        Log("frame " + std::to_string(m_Frame) + ": " + callback);
    s_CalledBack.clear();
    if (m_Frame >= 290 && !countdown.IsNull() && !m_Expired)
    {
        const float since = OrvelEngine::Time::get_realtimeSinceStartup() - m_CountdownStart;
        m_Expired = countdown->IsExpired();
        if (m_Expired)
            Log("frame " + std::to_string(m_Frame) + ": countdown expired after " + Number(since) +
                " s of real time (not after " + Number(m_CountdownLast) + " s)");
        m_CountdownLast = since;
    }
    if (m_Frame == 320 || m_Frame == kLastFrame - 1)
        LogMover(m_Frame == 320 ? "" : "with the clock stopped, ");
}

void ToolsProbe::LogMover(const char* when)
{
    const OrvelEngine::Vector3 p =
        OrvelEngine::GameObject::Find(Text("Mover"))->get_transform()->get_position();
    const float seconds = OrvelEngine::Time::get_time() - m_MoverTime;
    const float real = OrvelEngine::Time::get_unscaledTime() - m_MoverRealTime;
    Log("frame " + std::to_string(m_Frame) + ": " + when + "mover moved " + Number(p.x - m_MoverStart.x) +
        " " + Number(p.y - m_MoverStart.y) + " " + Number(p.z - m_MoverStart.z) + " in " + Number(seconds) +
        " s of game time, " + Number(real) + " s of real time, time scale " +
        Number(OrvelEngine::Time::get_timeScale()));
}
} // namespace TouchGameSample
