#include "LayoutProbe.h"

#include "Runtime/Core/Utilities/Format.h"
#include "Scripts/EngineAPI/Core/Debug.h"
#include "Scripts/EngineAPI/Platform/Application.h"
#include "Scripts/EngineAPI/Platform/Screen.h"

namespace Widgets
{
namespace
{
void Log(const std::string& text)
{
    const std::string line = "probe: " + text;
    OrvelEngine::Debug::Log(calvex::Ref<calvex::MObject>(calvex::NewString(std::string_view(line))));
}
} // namespace

void LayoutProbe::Ctor()
{
    secondScene = false;
    m_Frames = 0;
    OrvelEngine::MonoBehaviour::Ctor();
}

void LayoutProbe::Start()
{
}

void LayoutProbe::Update()
{
    if (++m_Frames != 2)
        return;
    if (secondScene)
    {
        LogCreatedUI();
        OrvelEngine::Application::Quit();
        return;
    }
    LogLayout();
    OrvelEngine::Application::LoadScene(calvex::NewString(std::string_view("Created")));
}

void LayoutProbe::LogLayout()
{
    Log(Format("screen %d x %d", OrvelEngine::Screen::get_width(), OrvelEngine::Screen::get_height()));
}

void LayoutProbe::LogCreatedUI()
{
    Log("second scene");
}

void LayoutProbe::Reflect(calvex::ClassBuilder<LayoutProbe>& r)
{
    r.Field("secondScene", &LayoutProbe::secondScene, calvex::FA::Public);
    r.Field("m_Frames", &LayoutProbe::m_Frames, calvex::FA::Private);
    r.Method(".ctor", &LayoutProbe::Ctor);
    r.Method("Start", &LayoutProbe::Start);
    r.Method<&LayoutProbe::Update>("Update");
}
} // namespace Widgets
