/*
 * Two process-wide atomic function pointers, null until the setter stores them, stand between the
 * release calls and the functions that do the work.
 */
#include "Runtime/Platform/iOS/AdvertisementReleases.h"

#include <atomic>

namespace
{
std::atomic<AdvertisementRelease> s_Banner{nullptr};
std::atomic<AdvertisementRelease> s_Interstitial{nullptr};

void Release(const std::atomic<AdvertisementRelease>& release, void* handle)
{
    // One load into a local makes the pointer tested the pointer called, even if another thread
    // stores meanwhile.
    const AdvertisementRelease function = release.load(std::memory_order_acquire);
    if (handle != nullptr && function != nullptr)
        function(handle);
}
} // namespace

void SetAdvertisementReleases(AdvertisementRelease banner, AdvertisementRelease interstitial)
{
    s_Banner.store(banner, std::memory_order_release);
    s_Interstitial.store(interstitial, std::memory_order_release);
}

void ReleaseAdBanner(void* handle)
{
    Release(s_Banner, handle);
}

void ReleaseAdInterstitial(void* handle)
{
    Release(s_Interstitial, handle);
}
