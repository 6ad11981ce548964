#pragma once

#include <atomic>
#include <cstdint>

// The procedural-material system as the loading code sees it: loads count
// themselves in, and scene integration waits while generation runs. This
// build has no procedural materials, so GetSubstanceSystem answers null.
class SubstanceSystem
{
public:
    // Any thread; every load operation's threaded part increments it.
    void IncrementLoadCounter() { m_LoadCounter.fetch_add(1, std::memory_order_relaxed); }
    uint32_t GetLoadCounter() const { return m_LoadCounter.load(std::memory_order_relaxed); }
    // True while any generation is queued or running.
    bool IsProcessing() const { return false; }
    // Main thread: hands requests to the worker and integrates finished outputs.
    void Update(bool /*forced*/) {}

private:
    std::atomic<uint32_t> m_LoadCounter{0};
};

SubstanceSystem* GetSubstanceSystem();
