#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

// Supplies a request's body to its connection. Reference counted, so that a
// transfer and its connection can share it: the creator holds the first
// reference and the last Release deletes it. Handlers live on the engine heap
// (label "WebRequest"); the count is atomic, the rest is used on one thread.
class UploadHandler
{
public:
    // What Read answers for a handler without a body.
    static constexpr uint64_t kReadFailed = 0xFFFFFFFFu;

    static void* operator new(size_t size);
    static void operator delete(void* memory);

    UploadHandler() = default;
    UploadHandler(const UploadHandler&) = delete;
    UploadHandler& operator=(const UploadHandler&) = delete;

    void Release();

    virtual void Rewind() = 0;
    // Copies up to size x count of the next body bytes; 0 at the end.
    virtual uint64_t Read(void* destination, size_t size, size_t count) = 0;
    virtual uint64_t GetRemaining() const = 0;
    virtual const uint8_t* GetData() const = 0;
    virtual uint64_t GetPosition() const = 0;
    // The share of the body read, 1.0 for no body.
    virtual float GetProgress() const = 0;
    // The connection has written this many body bytes so far.
    virtual void OnBytesSent(uint64_t) {}

protected:
    virtual ~UploadHandler() = default;

private:
    std::atomic<int32_t> m_RefCount{1};
};

// An upload handler over its own copy of the body.
class UploadHandlerRaw : public UploadHandler
{
public:
    // Null bytes or length 0: no body (Read answers kReadFailed).
    UploadHandlerRaw(const void* bytes, uint64_t length);

    void Rewind() override { m_Position = 0; }
    uint64_t Read(void* destination, size_t size, size_t count) override;
    uint64_t GetRemaining() const override { return m_Position < m_Length ? m_Length - m_Position : 0; }
    const uint8_t* GetData() const override { return m_Body; }
    uint64_t GetPosition() const override { return m_Position; }
    float GetProgress() const override;
    uint64_t GetLength() const { return m_Length; }

protected:
    ~UploadHandlerRaw() override;

private:
    uint8_t* m_Body = nullptr;
    uint64_t m_Length = 0;
    uint64_t m_Position = 0;
};
