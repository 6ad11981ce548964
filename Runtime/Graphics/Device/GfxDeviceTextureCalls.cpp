/*
 * Keeps two pointers to call tables, set and returned as they are. The tables are not copied, so
 * they must outlive their use; both start null.
 */
#include "Runtime/Graphics/Device/GfxDeviceTextureCalls.h"

namespace
{
const GfxDeviceUploadCalls* s_UploadCalls = nullptr;
const GfxDeviceTextureCalls* s_TextureCalls = nullptr;
} // namespace

void SetGfxDeviceUploadCalls(const GfxDeviceUploadCalls* calls)
{
    s_UploadCalls = calls;
}

const GfxDeviceUploadCalls* GetGfxDeviceUploadCalls()
{
    return s_UploadCalls;
}

void SetGfxDeviceTextureCalls(const GfxDeviceTextureCalls* calls)
{
    s_TextureCalls = calls;
}

const GfxDeviceTextureCalls* GetGfxDeviceTextureCalls()
{
    return s_TextureCalls;
}
