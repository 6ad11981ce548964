#include "Platform/AppKitLinux/GameController.h"

namespace appkit
{
namespace
{
GameControllerSource s_Source = nullptr;
}

void SetGameControllerSource(GameControllerSource source)
{
    s_Source = source;
}

std::vector<GameController*> GetGameControllers()
{
    return s_Source != nullptr ? s_Source() : std::vector<GameController*>();
}
} // namespace appkit
