/*
 * Publishes the application's static calls to scripts and passes them on to the native engine.
 * Each method unwraps its arguments, calls its slot and wraps a returned string again, and no
 * state is kept between calls.
 */
#include "Scripts/EngineAPI/Application.h"

#include "Scripts/EngineAPI/InternalCallSlot.h"

using calvex::MA::Public;
using calvex::MA::Static;

namespace OrvelEngine
{
namespace
{
// The text names the script signature and the template argument gives the native function's type.
// The compiler cannot check one against the other, so the two have to change together.
InternalCall<void()> s_Quit{"OrvelEngine.Application::Quit()"};
InternalCall<void(calvex::String*, int32_t)> s_RequestScreenshot{
    "OrvelEngine.Application::RequestScreenshot(System.String,System.Int32)"};
InternalCall<int32_t()> s_GetInstallMode{"OrvelEngine.Application::get_installMode()"};
InternalCall<calvex::String*()> s_GetDataPath{"OrvelEngine.Application::get_dataPath()"};
InternalCall<calvex::String*()> s_GetPersistentDataPath{"OrvelEngine.Application::get_persistentDataPath()"};
} // namespace

void Application::Reflect(calvex::ClassBuilder<Application>& r)
{
    r.Method("Quit", &Application::Quit, Public | Static);
    r.Method("RequestScreenshot", &Application::RequestScreenshot, Public | Static);
    // Has no slot above: the call goes from the engine to the script side, and the body is the
    // empty one in the class.
    r.Method("CallLogCallback", &Application::CallLogCallback, Public | Static);
    r.Method("get_installMode", &Application::get_installMode, Public | Static);
    r.Method("get_dataPath", &Application::get_dataPath, Public | Static);
    r.Method("get_persistentDataPath", &Application::get_persistentDataPath, Public | Static);
}

void Application::Quit()
{
    s_Quit();
}

void Application::RequestScreenshot(calvex::Ref<calvex::String> path, int32_t superSize)
{
    s_RequestScreenshot(path.Get(), superSize);
}
} // namespace OrvelEngine

namespace OrvelEngine
{
int32_t Application::get_installMode()
{
    return s_GetInstallMode();
}

calvex::Ref<calvex::String> Application::get_dataPath()
{
    return calvex::Ref<calvex::String>(s_GetDataPath());
}

calvex::Ref<calvex::String> Application::get_persistentDataPath()
{
    return calvex::Ref<calvex::String>(s_GetPersistentDataPath());
}
} // namespace OrvelEngine
