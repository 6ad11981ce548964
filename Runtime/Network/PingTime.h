#pragma once

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <thread>

// One ping of a host by an ICMP echo request, shared by the thread that asks
// and the ping worker: the round trip in milliseconds (-1 until a reply, and
// after a failure) and whether the attempt ended with a reply or a receive
// error. Either side may drop the record last: it is reference counted.
class PingTime
{
public:
    // One reference, the caller's.
    explicit PingTime(std::string ip) : m_IP(std::move(ip)) {}
    PingTime(const PingTime&) = delete;
    PingTime& operator=(const PingTime&) = delete;

    void Retain() { m_References.fetch_add(1, std::memory_order_seq_cst); }
    // Frees the record with its last reference.
    void Release()
    {
        if (m_References.fetch_sub(1, std::memory_order_seq_cst) == 1)
            delete this;
    }

    int32_t GetTime() const;
    bool IsDone() const;
    std::string GetIP() const;
    void SetTime(int32_t milliseconds);
    void SetDone(bool done);

private:
    ~PingTime() = default;

    mutable std::mutex m_Mutex; // guards the three below
    int32_t m_Time = -1;
    int32_t m_Done = 0;
    std::string m_IP;
    std::atomic<int32_t> m_References{1};
};

constexpr size_t kEchoRequestSize = 64;
// RFC 1071: 16-bit words as they lie in memory, an odd last byte alone, the carries folded, inverted.
uint16_t InternetChecksum(const uint8_t* data, size_t size);
// Type 8, code 0, the checksum, identifier and sequence 0, then 56 bytes of 'X'.
std::array<uint8_t, kEchoRequestSize> MakeEchoRequest();

// One ping on the calling thread: one echo request to the record's IP, a
// second to wait for any reply. Releases the worker's reference to the
// record; always 0.
int PingWorker(PingTime* ping);

// The network manager's ping thread: runs the queued records one at a time;
// records still queued are released when it is destroyed.
class PingQueue
{
public:
    PingQueue() = default;
    ~PingQueue();
    PingQueue(const PingQueue&) = delete;
    PingQueue& operator=(const PingQueue&) = delete;

    // Takes over one reference of ping; starts the thread at the first record.
    void Queue(PingTime* ping);

private:
    void Run();

    std::mutex m_Mutex; // guards the three below
    std::condition_variable m_Wake;
    std::deque<PingTime*> m_Queue;
    bool m_Stopping = false;
    std::thread m_Thread;
};
