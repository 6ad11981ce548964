#pragma once

#include "Platform/AppKitLinux/Touch.h"

#include <cstdint>

namespace appkit
{
class View;
}

// The shell's entry points for touches and sensors. The four touch hooks
// are alike: each hands its touches and the event's touches down to the touch
// tracker, which reads every touch's phase itself.
void IPhoneTouchesBegan(const appkit::TouchSet& touches, const appkit::TouchEvent& event);
void IPhoneTouchesMoved(const appkit::TouchSet& touches, const appkit::TouchEvent& event);
void IPhoneTouchesEnded(const appkit::TouchSet& touches, const appkit::TouchEvent& event);
void IPhoneTouchesCancelled(const appkit::TouchSet& touches, const appkit::TouchEvent& event);
// Mode 0 ignores the view's touches, 1 measures them in the main view.
void IPhoneAddTouchPassView(const appkit::View* view, int32_t mode);
void IPhoneRemoveTouchPassView(const appkit::View* view);

// From the accelerometer's thread: one sample, seconds since boot.
void IPhoneQueueAcceleration(float x, float y, float z, double timestamp);
void IPhoneSetGyroRotationRate(float x, float y, float z);
void IPhoneSetGyroRotationRateUnbiased(float x, float y, float z);
void IPhoneSetGyroGravity(float x, float y, float z);
void IPhoneSetGyroUserAcceleration(float x, float y, float z);
void IPhoneSetGyroAttitude(float x, float y, float z, float w);
// The location service's latest fix and heading; timestamps in seconds since 1970.
void IPhoneSetLastLocation(double timestamp, float latitude, float longitude, float altitude,
                           float horizontalAccuracy, float verticalAccuracy);
void IPhoneSetLastHeading(float magneticHeading, float trueHeading, float rawX, float rawY, float rawZ,
                          double timestamp);
