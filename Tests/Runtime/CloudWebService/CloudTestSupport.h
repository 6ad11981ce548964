/*
 * Supplies the cloud service tests with a way to wait for the job scheduler, a listener that logs
 * block callbacks and a REST client that needs no network. Posting on the fake client only stores
 * a copy of the request and marks it pending; the next Update hands the scripted outcome to the
 * attached downloader, so a test decides when an upload completes. The recorded calls and requests
 * are kept under a mutex and handed out as copies, so a test can read them while a scheduler job
 * adds more.
 */
#pragma once

#include "Runtime/CloudWebService/CloudEventHandler.h"
#include "Runtime/CloudWebService/CloudJobScheduler.h"
#include "Runtime/CloudWebService/RestClient.h"
#include "Runtime/CloudWebService/RestDownloader.h"

#include <future>
#include <mutex>
#include <string>
#include <vector>

namespace CloudTest
{

using namespace OrvelEngine::CloudWebService;

// Waits until every job posted so far (and whatever they posted before this) ran.
inline void Drain(ICloudJobScheduler& scheduler)
{
    // With jobs run in posting order, one marker proves only that the jobs ahead of it ran. Three
    // rounds also cover work posted by work: job A posts B behind marker 1, B posts C behind
    // marker 2, and marker 3 comes after C.
    for (int round = 0; round < 3; ++round)
    {
        std::promise<void> done;
        std::future<void> ran = done.get_future();
        // The job holds a raw pointer to this round's promise, so the round must not end before
        // the wait returns. The scheduler has to be running, or the wait blocks forever.
        scheduler.ScheduleJob([](void* data) { static_cast<std::promise<void>*>(data)->set_value(); }, &done);
        ran.wait();
    }
}

// What a listener heard: "started <events>" or "closed <events>" per call, and the closed blocks' lines.
class RecordingListener : public IDataProducerListener
{
public:
    void OnBlockStarted(DataBlock& block) override { Record("started", block); }
    void OnBlockClosed(DataBlock& block) override
    {
        // Recorded before the block is marked as taken, so the logged count is the number of
        // events at the moment of the call.
        Record("closed", block);
        if (takeBlocks)
            block.taken = true;
    }
    std::vector<std::string> Calls()
    {
        std::lock_guard<std::mutex> lock(m_Lock);
        return m_Calls;
    }
    bool takeBlocks = false;

private:
    void Record(const char* what, DataBlock& block)
    {
        std::lock_guard<std::mutex> lock(m_Lock);
        m_Calls.push_back(std::string(what) + " " + std::to_string(block.events.size()));
    }
    std::mutex m_Lock;
    std::vector<std::string> m_Calls;
};

// A REST client that records each post and answers it, on the next Update,
// with the next status of its list (200 once the list is used up).
class RecordingRestClient : public RestClient
{
public:
    struct Request
    {
        std::string url;
        std::string body;
        WWWRestHeaderMap headers;
    };
    void Reset() override
    {
        if (m_Downloader != nullptr)
            m_Downloader->Reset();
    }
    // A Get is recorded and answered exactly like a Post; the request list does not tell them
    // apart.
    bool Get() override { return Post(); }
    bool Post() override
    {
        // Clears the downloader's earlier result before the new request becomes pending. It runs
        // ahead of the lock, so no downloader code executes while the mutex is held.
        Reset();
        std::lock_guard<std::mutex> lock(m_Lock);
        // The body is copied by its length, so it needs no terminator and stays readable after the
        // sender reuses its buffer.
        Request request{m_Url, std::string(reinterpret_cast<const char*>(m_PostData), m_PostDataLength),
                        m_RequestHeaders};
        m_Requests.push_back(request);
        m_Pending = true;
        return true;
    }
    bool IsDone() override { return !m_Pending; }
    void Cancel() override {}
    bool IsReady() override { return true; }
    void Update() override
    {
        bool pending = false;
        int32_t status = 200;
        {
            std::lock_guard<std::mutex> lock(m_Lock);
            // Takes and clears the flag in one step under the lock, so each post is answered once.
            // With statuses {500, 500}, posts one and two fail and the third gets 200.
            std::swap(pending, m_Pending);
            if (pending && m_Answered < statuses.size())
                status = statuses[m_Answered];
            m_Answered += pending ? 1 : 0;
        }
        // The lock is already released here: a downloader callback that posts again takes the same
        // non-recursive mutex and would otherwise deadlock.
        if (!pending || m_Downloader == nullptr)
            return;
        if (status >= 200 && status <= 204)
            m_Downloader->OnComplete();
        else
            m_Downloader->OnFailed();
    }
    // Stays 200 even for a scripted failure; only OnComplete or OnFailed carries the outcome.
    uint32_t GetResponseCode() override { return 200; }
    std::vector<Request> Requests()
    {
        std::lock_guard<std::mutex> lock(m_Lock);
        return m_Requests;
    }
    std::vector<int32_t> statuses;

protected:
    void ParseResponse() override {}

private:
    std::mutex m_Lock;
    std::vector<Request> m_Requests;
    bool m_Pending = false;
    size_t m_Answered = 0;
};

} // namespace CloudTest
