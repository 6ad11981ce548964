#pragma once

#include <cstdint>

// The table of start-up and shutdown functions that static objects fill during
// static initialisation. The player runs the initialise functions once each in
// ascending order and, at shutdown, every clean-up function in reverse order.
// Used only on the main thread.
using InitializeFunction = void (*)(void* userData);
using CleanupFunction = void (*)(void* userData);

constexpr int32_t kMaxInitializeAndCleanupEntries = 350;

class InitializeAndCleanupTable
{
public:
    // Appends an entry; either function may be null. A full table stops the
    // process: registrations come from static constructors, so it is a build limit.
    void Register(InitializeFunction initialize, CleanupFunction cleanup, int32_t order, void* userData);

    // Sorts by ascending order (equal orders in no defined relative order) and
    // runs every initialise function that has not run yet, including entries
    // that the functions themselves append.
    void ExecuteInitializations();

    // Calls every clean-up function, last entry first, whether or not its
    // initialise function ran. The table is left as it is.
    void ExecuteCleanup();

    int32_t GetCount() const { return m_Count; }

private:
    struct Entry
    {
        int32_t order;
        void* userData;
        InitializeFunction initialize;
        CleanupFunction cleanup;
        uint8_t done;
    };

    Entry m_Entries[kMaxInitializeAndCleanupEntries] = {};
    int32_t m_Count = 0;
};

// The process-wide table, constant-initialised before any static constructor.
InitializeAndCleanupTable& GetInitializeAndCleanupTable();

void RegisterInitializeAndCleanup(InitializeFunction initialize, CleanupFunction cleanup, int32_t order = 0,
                                  void* userData = nullptr);
void ExecuteInitializations();
void ExecuteCleanup();

// The form used by static objects: registering from a static constructor.
struct InitializeAndCleanupRegistration
{
    InitializeAndCleanupRegistration(InitializeFunction initialize, CleanupFunction cleanup,
                                     int32_t order = 0, void* userData = nullptr)
    {
        RegisterInitializeAndCleanup(initialize, cleanup, order, userData);
    }
};
