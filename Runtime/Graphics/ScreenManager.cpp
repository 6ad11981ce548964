#include "Runtime/Graphics/ScreenManager.h"

#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Platform/iOS/ScreenManagerIPhone.h"

namespace
{
ScreenManager* s_ScreenManager = nullptr;
} // namespace

void ScreenManager::SetAllowedOrientationBits(int32_t mask, bool enable)
{
    m_AllowedOrientations = enable ? (m_AllowedOrientations | mask) : (m_AllowedOrientations & ~mask);
}

bool ScreenManager::ApplyPendingResolution()
{
    return false;
}

void CreateScreenManager()
{
    if (s_ScreenManager == nullptr)
        s_ScreenManager = OrvelNew<ScreenManagerIPhone>(kMemManager);
}

void DestroyScreenManager()
{
    OrvelDelete(s_ScreenManager, kMemManager);
    s_ScreenManager = nullptr;
}

ScreenManager* GetScreenManagerPtr()
{
    return s_ScreenManager;
}

ScreenManager& GetScreenManager()
{
    return *s_ScreenManager;
}
