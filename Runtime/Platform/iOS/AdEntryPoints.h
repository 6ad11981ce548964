#pragma once

// What the shell's ad delegates tell the engine: each records its pending
// shell event, which the next player-loop pass raises on the script's ad
// classes. Main thread only.
void IPhoneADBannerActionFinished();
void IPhoneADBannerLoaded();
void IPhoneADBannerFailed();
void IPhoneADInterstitialLoaded();
void IPhoneADInterstitialActionBegins();
