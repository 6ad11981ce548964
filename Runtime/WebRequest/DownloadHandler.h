#pragma once

#include "Runtime/Core/Containers/dynamic_array.h"

#include <atomic>
#include <cstddef>
#include <cstdint>

// Receives a response's body from its connection. Reference counted like
// the upload handler (the creator's reference first, the last Release
// deletes; label "WebRequest"); used on one thread.
class DownloadHandler
{
public:
    static void* operator new(size_t size);
    static void operator delete(void* memory);

    DownloadHandler() = default;
    DownloadHandler(const DownloadHandler&) = delete;
    DownloadHandler& operator=(const DownloadHandler&) = delete;

    void Release();

    // A piece of the body arrived; answers the bytes taken.
    virtual uint64_t OnReceiveData(const uint8_t* bytes, size_t length) = 0;
    // The body's expected length is known.
    virtual void OnReceiveContentLength(uint64_t length) = 0;
    virtual void OnCompleteContent() { m_Complete = true; }
    virtual const uint8_t* GetData() const = 0;
    virtual uint64_t GetCapacity() const = 0;
    virtual uint64_t GetSize() const = 0;
    // 1.0 once complete; otherwise size / capacity, 0.5 with no capacity.
    virtual float GetProgress() const;

    bool IsComplete() const { return m_Complete; }

protected:
    virtual ~DownloadHandler() = default;

private:
    bool m_Complete = false;
    std::atomic<int32_t> m_RefCount{1};
};

// Collects the body in a growing array. An announced length is reserved at
// most 16 MiB beyond what has arrived, so a server's claim alone cannot take
// memory; the rest grows with the bytes, doubling, never past the announced
// length, so a long body moves a few times, not at every piece.
class DownloadHandlerBuffer : public DownloadHandler
{
public:
    static constexpr uint64_t kMaxReserveAhead = 16u << 20;

    DownloadHandlerBuffer() : m_Body(kMemWebRequest) {}

    // Grows to the larger of twice the capacity and the new size, at most to
    // an announced length the new size does not pass.
    uint64_t OnReceiveData(const uint8_t* bytes, size_t length) override;
    void OnReceiveContentLength(uint64_t length) override;
    const uint8_t* GetData() const override { return m_Body.data(); }
    uint64_t GetCapacity() const override { return m_Body.capacity(); }
    uint64_t GetSize() const override { return m_Body.size(); }

protected:
    ~DownloadHandlerBuffer() override = default;

private:
    dynamic_array<uint8_t> m_Body;
    uint64_t m_Announced = 0;
};
