#pragma once

// How the scripting interface releases the shell's banner and interstitial
// objects it holds handles to: the shell installs its release functions at
// start-up (the objects are the shell's); until then a release does nothing.
// Main thread or finalizer thread; null handles are ignored.
using AdvertisementRelease = void (*)(void* handle);
void SetAdvertisementReleases(AdvertisementRelease banner, AdvertisementRelease interstitial);
void ReleaseAdBanner(void* handle);
void ReleaseAdInterstitial(void* handle);
