/*
 * Passes the engine its controllers through two replaceable function pointers; with neither set,
 * polling does nothing and the list is empty.
 */
#include "Platform/AppKitLinux/GameController.h"

namespace appkit
{
namespace
{
GameControllerSource s_Source = nullptr;
GameControllerPoll s_Poll = nullptr;
} // namespace

void SetGameControllerSource(GameControllerSource source, GameControllerPoll poll)
{
    s_Source = source;
    s_Poll = poll;
}

void PollGameControllers()
{
    if (s_Poll != nullptr)
        s_Poll();
}

std::vector<GameController*> GetGameControllers()
{
    return s_Source != nullptr ? s_Source() : std::vector<GameController*>();
}
} // namespace appkit
