#include "Runtime/Core/Callbacks/InitializeAndCleanup.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

void InitializeAndCleanupTable::Register(InitializeFunction initialize, CleanupFunction cleanup,
                                         int32_t order, void* userData)
{
    if (m_Count >= kMaxInitializeAndCleanupEntries)
    {
        // The log may itself depend on entries of this table, so report directly.
        fprintf(stderr, "Too many initialize and cleanup registrations (at most %d).\n",
                kMaxInitializeAndCleanupEntries);
        abort();
    }
    m_Entries[m_Count++] = Entry{order, userData, initialize, cleanup, 0};
}

void InitializeAndCleanupTable::ExecuteInitializations()
{
    std::sort(m_Entries, m_Entries + m_Count,
              [](const Entry& a, const Entry& b) { return a.order < b.order; });
    for (int32_t i = 0; i < m_Count; ++i)
    {
        Entry& entry = m_Entries[i];
        if (entry.initialize == nullptr || entry.done)
            continue;
        // Marked first, so a nested run of the table cannot call it twice.
        entry.done = 1;
        entry.initialize(entry.userData);
    }
}

void InitializeAndCleanupTable::ExecuteCleanup()
{
    // Cleaned-up entries count as not run, so an engine started again after a
    // shutdown initialises them again.
    for (int32_t i = m_Count - 1; i >= 0; --i)
    {
        Entry& entry = m_Entries[i];
        if (entry.cleanup != nullptr)
            entry.cleanup(entry.userData);
        entry.done = 0;
    }
}

static constinit InitializeAndCleanupTable s_InitializeAndCleanupTable;

InitializeAndCleanupTable& GetInitializeAndCleanupTable()
{
    return s_InitializeAndCleanupTable;
}

void RegisterInitializeAndCleanup(InitializeFunction initialize, CleanupFunction cleanup, int32_t order,
                                  void* userData)
{
    s_InitializeAndCleanupTable.Register(initialize, cleanup, order, userData);
}

void ExecuteInitializations()
{
    s_InitializeAndCleanupTable.ExecuteInitializations();
}

void ExecuteCleanup()
{
    s_InitializeAndCleanupTable.ExecuteCleanup();
}
