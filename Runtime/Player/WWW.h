#pragma once

#include "Runtime/Core/Containers/StringMap.h"
#include "Runtime/Core/Services/Hash128.h"
#include "Runtime/Core/Strings/String.h"

#include <atomic>
#include <cstddef>
#include <cstdint>

class Object;
class WWWStreamDecoder;

// One web transfer: a reference-counted download of a URL's body (with an
// optional request body), its progress, time estimate, error and response
// headers. A body whose first bytes read as an asset-bundle archive is fed
// to a stream decoder while it arrives (`FeedStreamDecoder`). The creator
// holds the first reference; waiting coroutines, cached-bundle wrappers and
// audio clips hold their own, and the last `Release` deletes the transfer.
// Retain and Release may run on any thread; the rest on the main thread,
// the partial data only between LockPartialData and UnlockPartialData.
class WWW
{
public:
    // A new platform transfer (one reference) from the factory the web
    // request layer installs; null without one. postLength is -1 without a
    // body. The headers are copied, and a URL beginning "http" gets
    // "X-Orvel-Version" set to the engine version.
    static WWW* Create(const char* url, const void* postData, int64_t postLength, const StringMap& headers,
                       bool storeInCache, const Hash128& cacheVersion, uint32_t crc);

    // Transfers live on the engine heap (label "WebRequest").
    static void* operator new(size_t size);
    static void operator delete(void* memory);

    // A cached-bundle transfer (WWWCached) of the URL for that version and
    // CRC (0: no check): the bundle comes from the download cache, or is
    // downloaded and stored there. One reference.
    static WWW* CreateCached(const char* url, const Hash128& cacheVersion, uint32_t crc);

    WWW(const WWW&) = delete;
    WWW& operator=(const WWW&) = delete;

    void Retain();
    void Release();

    virtual const uint8_t* GetData() const = 0;
    virtual const uint8_t* GetPartialData() const = 0;
    virtual size_t GetSize() const = 0;
    virtual size_t GetPartialSize() const = 0;
    // Seconds until the body is expected to be complete; 0 once it is.
    virtual double GetETA() const = 0;
    virtual void LockPartialData() = 0;
    virtual void UnlockPartialData() = 0;
    virtual void Cancel() = 0;
    // With a stream decoder: it failed, or it has the whole body and the
    // bundle is ready; otherwise IsDownloadingDone.
    virtual bool IsDone();
    virtual float GetProgress() const = 0;
    virtual float GetUploadProgress() const = 0;
    // The error text, or null. A failed stream decoder's error becomes the
    // transfer's once, followed by " URL: " and the URL without credentials.
    virtual const char* GetError();
    void SetError(const String& error) { m_Error = error; }
    virtual const char* GetUrl() const = 0;
    virtual String GetResponseHeaders() const { return m_ResponseHeaders; }
    // The body is complete and can be used.
    virtual bool HasDownloadedData() const = 0;
    virtual void BlockUntilDone() = 0;
    // 1 a plain transfer, 2 a cached bundle.
    virtual int32_t GetKind() const = 0;
    // The network part ended: body complete, failed or cancelled.
    virtual bool IsDownloadingDone() = 0;
    // With a stream decoder, whether it stored the bundle in the download
    // cache; otherwise whether it is to be stored.
    virtual bool IsCached() const;
    // The bundle of a done transfer whose body was an archive, 0 otherwise.
    virtual int32_t GetAssetBundleInstanceID();

    WWWStreamDecoder* GetStreamDecoder() const { return m_StreamDecoder; }
    int32_t GetThreadPriority() const { return m_ThreadPriority; }
    // Passed on to the stream decoder (a cached transfer passes it to its download).
    virtual void SetThreadPriority(int32_t priority);
    void* GetUserObject() const { return m_UserObject; }
    void SetUserObject(void* object) { m_UserObject = object; }

    // Called by the platform transfer with each arrival of body bytes
    // (finished false) and once when the body is complete (true). The first
    // call decides, on the bytes that arrived by then, whether the body is an
    // archive; only then are the bytes streamed.
    void FeedStreamDecoder(bool finished);
    // The size the stream decoder expects from the archive header, 0 without one.
    uint64_t GetStreamExpectedSize() const;
    // The callback runs with the object and the user data once the transfer
    // is done (polled each frame by a delayed call on the object, 0 without
    // one); then the clean-up runs with the user data. Holds a reference meanwhile.
    void CallDelayedWhenDone(void (*callback)(Object*, void*), Object* object, void* userData,
                             void (*cleanup)(void*));

protected:
    WWW(bool storeInCache, const Hash128& cacheVersion, uint32_t crc);
    virtual ~WWW();

    String m_ResponseHeaders;

private:
    WWWStreamDecoder* m_StreamDecoder = nullptr;
    bool m_FormatChecked = false;
    uint64_t m_BytesFed = 0;
    void* m_UserObject = nullptr;
    String m_Error;
    bool m_StoreInCache;
    Hash128 m_CacheVersion;
    uint32_t m_CRC;
    int32_t m_ThreadPriority = 2;
    std::atomic<int32_t> m_RefCount{1};
};

// Seconds left at the rate seen since startTime (at least 0.1 s counted):
// unbounded while nothing has arrived.
double EstimateRemainingDownloadTime(uint64_t received, uint64_t expected, double startTime);

// Builds the platform transfer for WWW::Create (the headers already carry
// the version header). The web request layer installs it at start-up.
using WWWFactory = WWW* (*)(const char* url, const void* postData, int64_t postLength,
                            const StringMap& headers, bool storeInCache, const Hash128& cacheVersion,
                            uint32_t crc);
void SetWWWFactory(WWWFactory factory);
