#pragma once

#include <atomic>
#include <cstdint>

// The procedural-material system as the loading code sees it: loads count
// themselves in, and scene integration waits while generation runs. The
// player never creates one, so GetSubstanceSystem answers null there; tests
// and content modules install a system derived from this one.
class SubstanceSystem
{
public:
    virtual ~SubstanceSystem() = default;

    // Any thread; every load operation's threaded part increments it.
    void IncrementLoadCounter() { m_LoadCounter.fetch_add(1, std::memory_order_relaxed); }
    uint32_t GetLoadCounter() const { return m_LoadCounter.load(std::memory_order_relaxed); }
    // True while any generation is queued or running.
    virtual bool IsProcessing() const { return false; }
    // Main thread: hands requests to the worker and integrates finished outputs.
    virtual void Update(bool /*skipAnimation*/) {}
    // Until nothing is queued or running; the main thread's share runs here too.
    virtual void WaitForAllProcessing() {}

private:
    std::atomic<uint32_t> m_LoadCounter{0};
};

// The installed system or null.
SubstanceSystem* GetSubstanceSystem();
// Installs (or with null removes) the process's system; the caller owns it.
void SetSubstanceSystem(SubstanceSystem* system);
