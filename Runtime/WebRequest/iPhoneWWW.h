#pragma once

#include "Runtime/Audio/AudioDownload.h"
#include "Runtime/Player/WWW.h"
#include "Runtime/WebRequest/StatusHelper.h"
#include "Runtime/WebRequest/WebConnection.h"
#include "Runtime/WebRequest/WebHeaderMap.h"

#include <mutex>

// The platform web transfer: one request over a shell web connection, started
// by the constructor (a body makes it a POST) and never restarted. It is done
// once the connection has ended, whether the body completed, the connection
// failed or a redirect was refused; only a completed body counts as
// downloaded data. Cancel (and the last release) ends it at once. The shell's
// reports arrive on the main thread; the partial data may be read from other
// threads under LockPartialData. Audio clips stream it as an AudioDownload.
class iPhoneWWW : public WWW
{
public:
    iPhoneWWW(const char* url, const void* postData, int64_t postLength, const StringMap& headers,
              bool storeInCache, const Hash128& cacheVersion, uint32_t crc);

    const uint8_t* GetData() const override;
    const uint8_t* GetPartialData() const override { return GetData(); }
    size_t GetSize() const override;
    size_t GetPartialSize() const override { return GetSize(); }
    double GetETA() const override;
    void LockPartialData() override { m_DataLock.lock(); }
    void UnlockPartialData() override { m_DataLock.unlock(); }
    void Cancel() override { m_Connection.Abort(); }
    bool IsDone() override;
    float GetProgress() const override;
    float GetUploadProgress() const override;
    // The connection's error first, then the base's.
    const char* GetError() override;
    const char* GetUrl() const override { return m_URL.c_str(); }
    String GetResponseHeaders() const override { return m_Headers.ToString(); }
    bool HasDownloadedData() const override;
    void BlockUntilDone() override;
    int32_t GetKind() const override { return 1; }
    bool IsDownloadingDone() override;

    // The body's announced length (or the archive's, when the server gives none).
    uint64_t GetExpectedSize() const;
    AudioDownload& GetAudioDownload() { return m_Audio; }

private:
    class UploadBuffer;
    class DownloadBuffer;
    class Audio : public AudioDownload
    {
    public:
        explicit Audio(iPhoneWWW& owner) : m_Owner(owner) {}
        const char* GetURL() const override { return m_Owner.GetUrl(); }
        void LockPartialData() override { m_Owner.LockPartialData(); }
        void UnlockPartialData() override { m_Owner.UnlockPartialData(); }
        const uint8_t* GetPartialData() const override { return m_Owner.GetPartialData(); }
        size_t GetPartialSize() const override { return m_Owner.GetPartialSize(); }
        double GetProgress() const override { return m_Owner.GetProgress(); }
        void SetAudioClip(AudioClip* clip) override { m_Owner.SetUserObject(clip); }
        void Retain() override { m_Owner.Retain(); }
        void Release() override { m_Owner.Release(); }

    private:
        iPhoneWWW& m_Owner;
    };

    ~iPhoneWWW() override;
    // A body that will not complete still ends its stream, which then fails
    // instead of waiting for the rest.
    void EndStreamWithoutBody();

    UploadBuffer* m_Upload = nullptr;
    DownloadBuffer* m_Download = nullptr;
    WebResponseTarget m_Target;
    String m_URL;
    StatusHelper m_Status;
    WebHeaderMap m_Headers;
    WebConnection m_Connection;
    double m_StartTime;
    double m_ETA = 0.0;
    double m_UploadProgress = 0.0;
    bool m_BodyStarted = false;
    bool m_StreamEnded = false;
    mutable std::mutex m_DataLock;
    Audio m_Audio{*this};
};

// WWW::Create's factory.
WWW* CreateIPhoneWWW(const char* url, const void* postData, int64_t postLength, const StringMap& headers,
                     bool storeInCache, const Hash128& cacheVersion, uint32_t crc);
