#pragma once

#include "Runtime/Core/Services/Hash128.h"
#include "Runtime/Player/WWWStreamDecoder.h"

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>

class AssetBundleLoadFromStreamAsyncOperation;

// The bytes of a web transfer whose body is an asset-bundle archive, turned
// into a bundle while the download runs: each piece goes to a stream load
// operation, optionally writing the bundle into the download cache. Streams
// are listed in a registry from creation until the frame's poll finds their
// download complete (they are then ready) or until their last release.
//
// Reference counts and the list are guarded by the registry's mutex: the
// transfer's thread feeds and releases streams while the main thread polls.
// Byte counts are 64-bit. Installed as the transfers' stream decoder at
// static initialisation.
class WWWAssetBundleStream : public WWWStreamDecoder
{
public:
    // A listed stream with one reference, its operation made for the URL
    // (named after it without user and password, fed from a stream, checked
    // against the CRC unless 0); with storeInCache the bundle goes into the
    // current cache's entry for the URL and version.
    static WWWAssetBundleStream* Create(const char* url, const Hash128& version, uint32_t crc,
                                        bool storeInCache);

    void Retain() override;
    // The last release unlists and destroys the stream.
    void Release() override;

    // A piece of the body; last marks the end of it (also with no bytes). A
    // refused piece or a failed end sets the error with the operation's text.
    void Feed(const void* bytes, uint64_t length, bool last) override;
    // Failed, or complete and found ready by the poll.
    bool IsDone() const override;
    bool IsReady() const { return m_Ready.load(); }
    bool IsDownloadComplete() const { return m_DownloadComplete.load(); }
    bool HasError() const override { return m_Error.load(); }
    // The operation's error text; empty without an error.
    std::string GetErrorText() const override;
    bool IsStoredInCache() const override { return m_StoredInCache.load(); }
    uint64_t GetBytesReceived() const { return m_BytesReceived.load(); }
    // The archive's total size as its header gives it; 0 before that, or without an operation.
    uint64_t GetExpectedSize() const override;
    void SetPriority(int32_t priority) override;
    // Sleeps in steps of 1 ms until the download is complete, then is ready as the poll makes it.
    void WaitUntilComplete() override;
    // Main thread, once done: the bundle's instance ID (0 without one). The
    // first call makes the bundle and gives the operation up.
    int32_t GetAssetBundleInstanceID() override;

private:
    friend class WWWAssetBundleStreamRegistry;
    WWWAssetBundleStream() = default;
    ~WWWAssetBundleStream() override;
    void SetError(const std::string& text);

    // Links of the registry's list; both null when not listed.
    WWWAssetBundleStream* m_Previous = nullptr;
    WWWAssetBundleStream* m_Next = nullptr;
    int32_t m_References = 1;
    std::atomic<uint64_t> m_BytesReceived{0};
    std::atomic<bool> m_Ready{false};
    std::atomic<bool> m_DownloadComplete{false};
    std::atomic<bool> m_Error{false};
    std::atomic<bool> m_StoredInCache{false};
    mutable std::mutex m_ErrorMutex;
    std::string m_ErrorText;
    AssetBundleLoadFromStreamAsyncOperation* m_Operation = nullptr;
    int32_t m_BundleInstanceID = 0;
};

// The frame's step: every listed stream whose download is complete without
// an error becomes ready and leaves the list.
void PollWWWAssetBundleStreams();
