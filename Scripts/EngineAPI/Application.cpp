#include "Scripts/EngineAPI/Application.h"

#include "Scripts/EngineAPI/InternalCallSlot.h"

using calvex::MA::Public;
using calvex::MA::Static;

namespace OrvelEngine
{
namespace
{
InternalCall<void()> s_Quit{"OrvelEngine.Application::Quit()"};
} // namespace

void Application::Reflect(calvex::ClassBuilder<Application>& r)
{
    r.Method("Quit", &Application::Quit, Public | Static);
    r.Method("CallLogCallback", &Application::CallLogCallback, Public | Static);
}

void Application::Quit()
{
    s_Quit();
}
} // namespace OrvelEngine
