#pragma once

// What scene loading tells the time manager. The time manager installs
// itself; until it does, a default that does nothing answers.
class TimeManagerInterface
{
public:
    virtual ~TimeManagerInterface() = default;
    // End of a single-scene activation: the time since level load starts again, the next frame is a first.
    virtual void OnLevelLoaded() {}
};

TimeManagerInterface& GetTimeManager();
// Null restores the default.
void SetTimeManager(TimeManagerInterface* manager);
