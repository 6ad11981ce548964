#include "Runtime/CloudWebService/CloudEventHandler.h"

#include "Platform/ElapsedTime.h"
#include "Runtime/CloudWebService/CloudEvent.h"
#include "Runtime/CloudWebService/CloudJobScheduler.h"
#include "Runtime/Core/Logging/LogString.h"

#include <cstdio>

namespace OrvelEngine::CloudWebService
{

struct CloudEventHandler::TimerJob
{
    CloudEventHandler* handler;
    uint32_t slot;
};

namespace
{

uint64_t MakeTimerKey(const DataBlock& block)
{
    return (uint64_t(block.slotIndex) << 32) | block.createdTime;
}

} // namespace

bool CloudEventHandler::Initialize(const std::string& archivePath, ICloudJobScheduler* scheduler)
{
    if (m_State.load() != kUninitialized)
        return false;
    m_Scheduler = scheduler;
    m_CurrentIndex = kNoBlock;
    for (uint32_t i = 0; i < kBlockCount; ++i)
    {
        m_Blocks[i].Reset();
        m_Blocks[i].slotIndex = uint16_t(i);
        m_Blocks[i].owner = this;
        m_Blocks[i].archivePath = archivePath;
    }
    m_State = kStopped;
    return true;
}

bool CloudEventHandler::Uninitialize()
{
    if (m_State.load() == kUninitialized)
        return false;
    ReportDropped();
    m_State = kUninitialized;
    return true;
}

bool CloudEventHandler::Start(const std::string& sessionInfo, int32_t maxEventsPerBlock,
                              int32_t flushIntervalSeconds)
{
    uint32_t state = m_State.load();
    if (state == kUninitialized)
        return false;
    if (state == kStarted)
        return true;
    {
        std::lock_guard<std::mutex> lock(m_SessionLock);
        m_SessionInfo = sessionInfo;
    }
    m_MaxEventsPerBlock = maxEventsPerBlock;
    m_FlushIntervalSeconds = flushIntervalSeconds;
    m_FlushPending = 0;
    m_ArmedKey = 0;
    m_SeenKey = 0;
    m_Dropped = 0;
    m_DropReported = false;
    m_State = kStarted;
    return true;
}

bool CloudEventHandler::Pause(bool closeCurrent)
{
    if (m_State.load() != kStarted)
        return false;
    m_State = kPaused;
    if (closeCurrent)
        m_Scheduler->ScheduleJob(&CloseCurrentJob, this);
    return true;
}

bool CloudEventHandler::Stop()
{
    if (!IsRunning())
        return false;
    m_State = kStopped;
    m_FlushPending = 0;
    ReportDropped();
    // The worker closes the open block, after the jobs queued before this stop: a pause's close may
    // be running there now, and two threads closing one block saved it with an emptied header.
    if (!m_Scheduler->ScheduleJob(&CloseCurrentJob, this) && m_CurrentIndex.load() != kNoBlock)
        CloseBlock(m_Blocks[m_CurrentIndex.load()]);
    return true;
}

bool CloudEventHandler::QueueEvent(CloudEvent* event)
{
    if (!IsRunning() || event->Text().find('\n') != std::string::npos)
        return false;
    event->SetOwner(this);
    event->AddRef();
    // One job takes every event queued before it runs: a job (and a wake of
    // the worker) per event cost more than the event's own work. Events and
    // the other jobs keep their order: a job scheduled after this call runs
    // after the job that takes this event.
    std::lock_guard<std::mutex> lock(m_QueueLock);
    if (m_Queued.empty() && !m_Scheduler->ScheduleJob(&AddQueuedEventsJob, this))
    {
        event->Release();
        return false;
    }
    m_Queued.push_back(event);
    return true;
}

void CloudEventHandler::AddQueuedEventsJob(void* data)
{
    auto* handler = static_cast<CloudEventHandler*>(data);
    std::vector<CloudEvent*> events;
    for (;;)
    {
        {
            std::lock_guard<std::mutex> lock(handler->m_QueueLock);
            events.swap(handler->m_Queued);
        }
        if (events.empty())
            return;
        for (CloudEvent* event : events)
        {
            handler->AddEvent(event);
            event->Release();
        }
        events.clear();
    }
}

void CloudEventHandler::CloseCurrentJob(void* data)
{
    auto* handler = static_cast<CloudEventHandler*>(data);
    uint32_t current = handler->m_CurrentIndex.load();
    if (current == kNoBlock)
        return;
    handler->m_FlushPending = 0;
    handler->CloseBlock(handler->m_Blocks[current]);
}

void CloudEventHandler::TimerCloseJob(void* data)
{
    auto* job = static_cast<TimerJob*>(data);
    CloudEventHandler* handler = job->handler;
    DataBlock& block = handler->m_Blocks[job->slot];
    delete job;
    if (block.timerArmed && block.timerExpired && handler->IsRunning())
        handler->CloseBlock(block);
}

DataBlock* CloudEventHandler::AcquireBlock()
{
    for (uint32_t i = 0; i < kBlockCount; ++i)
    {
        DataBlock& block = m_Blocks[i];
        if (block.inUse)
            continue;
        block.inUse = true;
        {
            std::lock_guard<std::mutex> lock(m_SessionLock);
            block.sessionHeader = m_SessionInfo;
        }
        m_CurrentIndex = i;
        return &block;
    }
    return nullptr;
}

void CloudEventHandler::AddEvent(CloudEvent* event)
{
    uint32_t current = m_CurrentIndex.load();
    DataBlock* block = current != kNoBlock ? &m_Blocks[current] : AcquireBlock();
    if (block != nullptr && !event->Group().empty())
    {
        if (block->group.empty())
            block->group = event->Group();
        else if (block->group != event->Group())
        {
            m_FlushPending = 0;
            CloseBlock(*block);
            block = AcquireBlock();
            if (block != nullptr)
                block->group = event->Group();
        }
    }
    if (block == nullptr)
    {
        m_Dropped.fetch_add(1);
        return;
    }
    block->AddEvent(event);
    // Once stopped, the close job the stop scheduled after this one closes the block.
    bool close = false;
    if (IsRunning())
    {
        close = (event->Flags() & kCloudEventCloseBlock) != 0;
        if (!close && (event->Flags() & kCloudEventSaveBlock) != 0)
        {
            block->Save();
            if (block->events.size() == 1 && m_Listener != nullptr)
                m_Listener->OnBlockStarted(*block);
        }
        if (!close && !block->timerArmed)
        {
            m_ArmedKey = MakeTimerKey(*block);
            block->timerArmed = true;
            block->timerExpired = false;
            m_FlushPending = 1;
        }
    }
    int32_t maxEvents = m_MaxEventsPerBlock.load();
    if (close || (maxEvents > 0 && block->events.size() >= size_t(maxEvents)))
    {
        m_FlushPending = 0;
        CloseBlock(*block);
    }
}

void CloudEventHandler::CloseBlock(DataBlock& block)
{
    uint32_t index = block.slotIndex;
    m_CurrentIndex.compare_exchange_strong(index, kNoBlock);
    block.timerArmed = false;
    block.timerExpired = false;
    if (block.dirty)
        block.Save();
    if (IsRunning() && m_Listener != nullptr)
        m_Listener->OnBlockClosed(block);
    if (!block.taken)
        block.Reset();
}

void CloudEventHandler::Update()
{
    if (m_State.load() != kStarted || m_FlushPending.load() == 0)
        return;
    double now = GetElapsedSeconds();
    uint64_t armed = m_ArmedKey.load();
    if (armed != m_SeenKey)
    {
        m_SeenKey = armed;
        m_SeenTime = now;
    }
    if (int64_t(now - m_SeenTime) < m_FlushIntervalSeconds.load())
        return;
    m_FlushPending = 0;
    uint32_t slot = uint32_t(armed >> 32);
    if (slot >= kBlockCount)
        return;
    m_Blocks[slot].timerExpired = true;
    m_Scheduler->ScheduleJob(&TimerCloseJob, new TimerJob{this, slot});
}

void CloudEventHandler::ReportDropped()
{
    int32_t dropped = m_Dropped.load();
    if (dropped == 0 || m_DropReported)
        return;
    m_DropReported = true;
    char message[96];
    snprintf(message, sizeof(message), "Cloud service dropped %d events: every event block is in use",
             dropped);
    ORVEL_LOG_WARNING(message);
}

} // namespace OrvelEngine::CloudWebService
