#pragma once

#include "Runtime/Player/WWW.h"

#include <string>

class AssetBundle;
class AssetBundleLoadFromCacheAsyncOperation;

// The transfer scripts make to get an asset bundle by URL, version and CRC
// from the download cache or, failing that, by download: it first loads the
// cache's entry; on a miss it downloads the bundle into the cache ("starting
// www download: URL") and then loads the stored copy ("loading from cache:
// URL"). A download whose stored copy will not load, or that failed while
// streaming into the cache, is fetched once more without storing. A load
// that fails for the version, the build target or files already loaded ends
// the transfer with its error. Its only product is the bundle: the data
// queries log an error and answer nothing. URLs in console lines leave out
// user and password. Main thread.
class WWWCached : public WWW
{
public:
    WWWCached(const char* url, const Hash128& version, uint32_t crc);

    const uint8_t* GetData() const override;
    const uint8_t* GetPartialData() const override;
    size_t GetSize() const override;
    size_t GetPartialSize() const override;
    double GetETA() const override;
    void LockPartialData() override {}
    void UnlockPartialData() override {}
    // Cancels the download; a cache load still running is waited for and
    // the bundle it made unloaded with its objects. The transfer is finished.
    void Cancel() override;
    float GetProgress() const override;
    float GetUploadProgress() const override { return 0.0f; }
    // Its own error, else the download's; null without one.
    const char* GetError() override;
    const char* GetUrl() const override { return m_Url.c_str(); }
    bool HasDownloadedData() const override;
    void BlockUntilDone() override;
    int32_t GetKind() const override { return 2; }
    // Kept, and passed to the current download.
    void SetThreadPriority(int32_t priority) override;
    // The update step: moves between the cache load and the downloads;
    // true once the bundle is there (or the transfer finished without one).
    bool IsDownloadingDone() override;
    int32_t GetAssetBundleInstanceID() override;

    // Waits until done: the bundle (from the download's stream, or the cache
    // load's), null without one.
    AssetBundle* GetAssetBundle();

protected:
    ~WWWCached() override;

private:
    void StartCacheLoad();
    void StartDownload(bool store);
    void ReleaseDownload();
    void ReleaseCacheLoad();
    // Done with result 0 and a bundle.
    bool CacheLoadSucceeded() const;
    bool UpdateDownload();
    bool UpdateCacheLoad();
    void Finish(const char* error);

    std::string m_Url;
    Hash128 m_Version;
    uint32_t m_CRC;
    bool m_LoadingDownloadedCopy = false;
    bool m_Finished = false;
    WWW* m_Download = nullptr;
    // The current download was asked to store the bundle in the cache.
    bool m_DownloadStores = false;
    AssetBundleLoadFromCacheAsyncOperation* m_CacheLoad = nullptr;
    bool m_BundleTaken = false;
};
