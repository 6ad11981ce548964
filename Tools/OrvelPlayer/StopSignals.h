#pragma once

#include <functional>

// SIGINT and SIGTERM as requests to stop. The first one of either is only
// recorded; a StopSignalWatch hears it at the next turn of the main run loop
// and the run quits the normal way (the scripts hear that the application
// quits, preferences are written, the summary is printed). A second one ends
// the process at once with status 128 + its number, for a run that no longer
// reaches its run loop.
void InstallStopSignals();
// Puts back the default actions and forgets a recorded signal.
void RemoveStopSignals();
// The first signal received since InstallStopSignals, 0 for none.
int StopSignalReceived();

// Looks for a recorded signal at every turn of the main run loop, whether or
// not an engine frame runs in it (no frame runs while the application is
// inactive or still starting), and calls onStop once with its number. It
// queues itself on the loop from one turn to the next and stops looking when
// destroyed or when the loop is reset.
class StopSignalWatch
{
public:
    explicit StopSignalWatch(std::function<void(int)> onStop);
    ~StopSignalWatch();
    StopSignalWatch(const StopSignalWatch&) = delete;
    StopSignalWatch& operator=(const StopSignalWatch&) = delete;

private:
    void Look();

    std::function<void(int)> m_OnStop;
    bool m_Heard = false;
};
