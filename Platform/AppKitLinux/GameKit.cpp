#include "Platform/AppKitLinux/GameKit.h"

#include <atomic>

namespace appkit
{
namespace
{
std::atomic<GameKit*> s_GameKit{nullptr};
}

GameKit* GetGameKit()
{
    return s_GameKit.load(std::memory_order_acquire);
}

void SetGameKit(GameKit* service)
{
    s_GameKit.store(service, std::memory_order_release);
}
} // namespace appkit
