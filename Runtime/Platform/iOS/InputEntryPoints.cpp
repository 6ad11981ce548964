/*
 * Passes touches, view settings and sensor values from the shell straight to the touch tracker's
 * functions. Nothing is stored, converted or checked here, and each call runs on the thread that
 * made it, so units, ranges and locking are left to the functions called.
 */
#include "Runtime/Platform/iOS/InputEntryPoints.h"

#include "Runtime/Platform/iOS/TouchTracker.h"

void IPhoneTouchesBegan(const appkit::TouchSet& touches, const appkit::TouchEvent& event)
{
    // Both sets are needed: the touches this event reports and all those the event knows of.
    HandleTouchEvent(touches, event.allTouches);
}

void IPhoneTouchesMoved(const appkit::TouchSet& touches, const appkit::TouchEvent& event)
{
    HandleTouchEvent(touches, event.allTouches);
}

void IPhoneTouchesEnded(const appkit::TouchSet& touches, const appkit::TouchEvent& event)
{
    HandleTouchEvent(touches, event.allTouches);
}

void IPhoneTouchesCancelled(const appkit::TouchSet& touches, const appkit::TouchEvent& event)
{
    HandleTouchEvent(touches, event.allTouches);
}

void IPhoneAddTouchPassView(const appkit::View* view, int32_t mode)
{
    SetViewTouchProcessing(view, mode);
}

void IPhoneRemoveTouchPassView(const appkit::View* view)
{
    ClearViewTouchProcessing(view);
}

void IPhoneQueueAcceleration(float x, float y, float z, double timestamp)
{
    QueueAccelerationEvent(x, y, z, timestamp);
}

void IPhoneSetGyroRotationRate(float x, float y, float z)
{
    SetGyroRotationRate(x, y, z);
}

void IPhoneSetGyroRotationRateUnbiased(float x, float y, float z)
{
    SetGyroRotationRateUnbiased(x, y, z);
}

void IPhoneSetGyroGravity(float x, float y, float z)
{
    SetGyroGravity(x, y, z);
}

void IPhoneSetGyroUserAcceleration(float x, float y, float z)
{
    SetGyroUserAcceleration(x, y, z);
}

void IPhoneSetGyroAttitude(float x, float y, float z, float w)
{
    // The scalar part w comes last, after x, y and z.
    SetGyroAttitude(x, y, z, w);
}

void IPhoneSetLastLocation(double timestamp, float latitude, float longitude, float altitude,
                           float horizontalAccuracy, float verticalAccuracy)
{
    // Five neighbouring arguments are floats, so a swapped pair would still compile; latitude goes
    // before longitude, and horizontal before vertical accuracy.
    SetLastLocation(timestamp, latitude, longitude, altitude, horizontalAccuracy, verticalAccuracy);
}

void IPhoneSetLastHeading(float magneticHeading, float trueHeading, float rawX, float rawY, float rawZ,
                          double timestamp)
{
    // The timestamp is last here but first in IPhoneSetLastLocation.
    SetLastHeading(magneticHeading, trueHeading, rawX, rawY, rawZ, timestamp);
}
