#pragma once

#include <atomic>
#include <cstdint>
#include <string>

namespace OrvelEngine::CloudWebService
{

class CloudEventHandler;

// Bits of the flags queued with an event; other bits are stored and have no effect.
enum CloudEventFlags : uint32_t
{
    kCloudEventCloseBlock = 1, // close the event's block right after it
    kCloudEventSaveBlock = 2,  // save the block to disk at once
};

// One queued event: a JSON value written by scripts, shared by reference
// between the queueing job, its block and the dispatcher. Created with one
// reference; the last Release deletes it. AddRef and Release on any thread.
class CloudEvent
{
public:
    CloudEvent(std::string text, uint32_t flags, std::string group = {})
        : m_Text(std::move(text)), m_Group(std::move(group)), m_Flags(flags)
    {
    }
    CloudEvent(const CloudEvent&) = delete;
    CloudEvent& operator=(const CloudEvent&) = delete;

    void AddRef() { m_References.fetch_add(1, std::memory_order_relaxed); }
    void Release()
    {
        if (m_References.fetch_sub(1, std::memory_order_acq_rel) == 1)
            delete this;
    }

    const std::string& Text() const { return m_Text; }
    const std::string& Group() const { return m_Group; }
    uint32_t Flags() const { return m_Flags; }
    CloudEventHandler* Owner() const { return m_Owner; }
    void SetOwner(CloudEventHandler* owner) { m_Owner = owner; }

private:
    ~CloudEvent() = default;

    std::string m_Text;
    std::string m_Group;
    uint32_t m_Flags;
    CloudEventHandler* m_Owner = nullptr;
    std::atomic<int32_t> m_References{1};
};

} // namespace OrvelEngine::CloudWebService
