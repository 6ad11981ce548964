/*
 * Makes one fixed screen request from Start and keeps no state or handle to undo it with.
 */
#include "Scripts/Game/ResolutionSetter.h"

#include "Scripts/EngineAPI/Platform/Screen.h"

namespace TouchGame
{
void ResolutionSetter::Reflect(calvex::ClassBuilder<ResolutionSetter>& r)
{
    r.Method<&ResolutionSetter::Start>("Start");
}

void ResolutionSetter::Start()
{
    OrvelEngine::Screen::SetResolution(kWidth, kHeight, true);
}
} // namespace TouchGame
