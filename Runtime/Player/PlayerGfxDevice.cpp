#include "Runtime/Player/PlayerGfxDevice.h"

namespace
{
const PlayerGfxDeviceCalls* s_Calls = nullptr;
} // namespace

void SetPlayerGfxDeviceCalls(const PlayerGfxDeviceCalls* calls)
{
    s_Calls = calls;
}

bool InitializePlayerGfxDevice(uint32_t flags)
{
    return s_Calls != nullptr && s_Calls->initialize(flags);
}

void DestroyPlayerGfxDevice()
{
    if (s_Calls != nullptr)
        s_Calls->destroy();
}

bool HasPlayerGfxDevice()
{
    return s_Calls != nullptr && s_Calls->exists();
}

PlayerGfxDevice GetPlayerGfxDevice()
{
    return PlayerGfxDevice(*s_Calls);
}
