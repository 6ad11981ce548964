#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace appkit
{
// The device's motion sensors. Only an accelerometer exists here, and only
// when the back end has samples to give (the input script's "accel" lines);
// there is no gyroscope or device motion. Samples reach the handler on a
// sample thread of the manager's own, in the order they were given.
struct AccelerometerSample
{
    double x = 0, y = 0, z = 0;
    double timestamp = 0; // seconds since boot
};

class MotionManager
{
public:
    using Handler = std::function<void(const AccelerometerSample&)>;

    static MotionManager& Shared();

    bool IsAccelerometerAvailable() const;
    bool IsGyroAvailable() const { return false; }
    bool IsDeviceMotionAvailable() const { return false; }
    // Starts the sample thread; a second start replaces the handler.
    void StartAccelerometerUpdates(Handler handler, float interval);
    // Stops the thread after the samples given so far.
    void StopAccelerometerUpdates();
    bool IsAccelerometerActive() const;
    float GetAccelerometerUpdateInterval() const;

    // The back end's side: whether samples will come, and one sample.
    void SetAccelerometerAvailable(bool available);
    void DeliverSample(const AccelerometerSample& sample);
    // Blocks until the samples given so far were handled (the headless back end, tests).
    void WaitForSamples();

private:
    void Run();

    mutable std::mutex m_Mutex;
    std::condition_variable m_Wake;
    std::condition_variable m_Idle;
    std::deque<AccelerometerSample> m_Samples;
    Handler m_Handler;
    std::thread m_Thread;
    bool m_Available = false;
    bool m_Stop = false;
    bool m_Busy = false;
    float m_Interval = 0;
};
} // namespace appkit
