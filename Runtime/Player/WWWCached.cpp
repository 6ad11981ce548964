/*
 * Delivers an asset bundle for a URL and version from the download cache, falling back to a web
 * transfer. At each point it works on a cache load, a download or a finished state, and it changes
 * step only when IsDownloadingDone is asked. A cache miss starts a download that stores its
 * bundle, which is then loaded from the cache; if storing or reading back fails, a plain download
 * follows. Both kinds of work hold a reference that is released when the step changes or the
 * object is destroyed.
 */
#include "Runtime/Player/WWWCached.h"

#include "Runtime/AssetBundles/AssetBundle.h"
#include "Runtime/AssetBundles/AssetBundleFromWWW.h"
#include "Runtime/AssetBundles/AssetBundleLoadOperation.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Core/Logging/ConsolePrint.h"
#include "Runtime/Core/Logging/LogString.h"
#include "Runtime/Core/Threads/Thread.h"
#include "Runtime/Core/Utilities/Format.h"
#include "Runtime/Core/Utilities/URLWithoutCredentials.h"
#include "Runtime/Loading/CachingManager.h"
#include "Runtime/Loading/PreloadManager.h"
#include "Runtime/Player/WWWStreamDecoder.h"

namespace
{
// Between the steps of a blocking wait for a cache load: a load takes milliseconds, so a longer sleep
// would be most of a cache hit's time.
constexpr double kWaitStep = 0.001;
// The preload manager's mode for a wait that must see the operation through.
constexpr int32_t kPreloadWaitingForAll = 2;

// Shared by the four data accessors, which log this and answer null or 0.
void RefuseDataAccess()
{
    ORVEL_LOG_ERROR("WWWCached data can only be accessed using the assetBundle property!");
}

AssetBundle* BundleOfInstanceID(int32_t instanceID)
{
    return static_cast<AssetBundle*>(DereferenceInstanceIDOfClass(instanceID, AssetBundle::kClassID));
}
} // namespace

WWWCached::WWWCached(const char* url, const Hash128& version, uint32_t crc)
    : WWW(false, version, crc), m_Url(url != nullptr ? url : ""), m_Version(version), m_CRC(crc)
{
    // Without a ready caching manager the cache is left out altogether: the download does not
    // store, and its bundle is taken straight from the transfer.
    if (GetCachingManager().IsReady())
        StartCacheLoad();
    else
        StartDownload(false);
}

WWWCached::~WWWCached()
{
    ReleaseCacheLoad();
    ReleaseDownload();
}

const uint8_t* WWWCached::GetData() const
{
    RefuseDataAccess();
    return nullptr;
}

const uint8_t* WWWCached::GetPartialData() const
{
    RefuseDataAccess();
    return nullptr;
}

size_t WWWCached::GetSize() const
{
    RefuseDataAccess();
    return 0;
}

size_t WWWCached::GetPartialSize() const
{
    RefuseDataAccess();
    return 0;
}

double WWWCached::GetETA() const
{
    // While the stored copy is being read back the network part is over but m_Download is already
    // null, so without the flag progress would fall back from 1 to 0.
    if (m_LoadingDownloadedCopy || CacheLoadSucceeded())
        return 0.0;
    return m_Download != nullptr ? m_Download->GetETA() : 0.0;
}

float WWWCached::GetProgress() const
{
    if (m_LoadingDownloadedCopy || CacheLoadSucceeded())
        return 1.0f;
    return m_Download != nullptr ? m_Download->GetProgress() : 0.0f;
}

const char* WWWCached::GetError()
{
    // The wrapper's own error, set by Finish, takes precedence; it remains available after the
    // download has been released.
    if (const char* own = WWW::GetError())
        return own;
    return m_Download != nullptr ? m_Download->GetError() : nullptr;
}

bool WWWCached::HasDownloadedData() const
{
    // The error text is made on first asking, so the query itself is not const.
    if (const char* error = const_cast<WWWCached*>(this)->GetError())
    {
        ORVEL_LOG_ERROR(
            Format("You are trying to load data from a www stream which had the following error when "
                   "downloading.\n%s",
                   error)
                .c_str());
        return false;
    }
    return m_Download != nullptr ? m_Download->HasDownloadedData() : true;
}

void WWWCached::SetThreadPriority(int32_t priority)
{
    WWW::SetThreadPriority(priority);
    if (m_Download != nullptr)
        m_Download->SetThreadPriority(priority);
}

bool WWWCached::CacheLoadSucceeded() const
{
    // The order matters: result code and result are read only once the load is done. An ok code
    // with a result of 0 does not count as success.
    return m_CacheLoad != nullptr && m_CacheLoad->IsDone() &&
           m_CacheLoad->GetResultCode() == kAssetBundleLoadOk && m_CacheLoad->GetResult() != 0;
}

void WWWCached::StartCacheLoad()
{
    ReleaseCacheLoad();
    // Named for messages without user and password; the entry is named after the URL's last component.
    m_CacheLoad =
        new AssetBundleLoadFromCacheAsyncOperation(URLWithoutCredentials(m_Url).c_str(), m_Url.c_str());
    m_CacheLoad->SetVersion(m_Version);
    m_CacheLoad->SetExpectedCRC(m_CRC);
    m_CacheLoad->Start();
}

void WWWCached::StartDownload(bool store)
{
    // Gives up the previous transfer first, so after this call pointers obtained from it, such as
    // its decoder or error text, must not be used.
    ReleaseDownload();
    m_DownloadStores = store;
    ConsolePrintf("starting www download: %s\n", URLWithoutCredentials(m_Url).c_str());
    // The request needs the full URL, while the console line above shows it without credentials.
    m_Download = WWW::Create(m_Url.c_str(), nullptr, -1, StringMap(), store, m_Version, m_CRC);
    // Carries over a priority that was set before this download existed. A failed creation
    // finishes the wrapper with an error, so waiting on it still ends.
    if (m_Download != nullptr)
        m_Download->SetThreadPriority(GetThreadPriority());
    else
        Finish("The web transfer could not be created.");
}

void WWWCached::ReleaseDownload()
{
    if (m_Download != nullptr)
        m_Download->Release();
    m_Download = nullptr;
}

void WWWCached::ReleaseCacheLoad()
{
    if (m_CacheLoad != nullptr)
        m_CacheLoad->Release();
    m_CacheLoad = nullptr;
}

void WWWCached::Finish(const char* error)
{
    if (error != nullptr)
        SetError(String(error));
    m_Finished = true;
}

// True means the bundle can be taken from m_Download, which is therefore kept. Every other outcome
// answers false, and the next poll continues from the new state.
bool WWWCached::UpdateDownload()
{
    if (!m_Download->IsDone())
        return false;
    const char* error = m_Download->GetError();
    if (error == nullptr)
    {
        // A download that was not stored ends here. A stored one is released and its bundle loaded
        // through the cache instead, so the wrapper is not done yet.
        if (!m_Download->IsCached())
            return true;
        m_LoadingDownloadedCopy = true;
        ConsolePrintf("loading from cache: %s\n", URLWithoutCredentials(m_Url).c_str());
        ReleaseDownload();
        StartCacheLoad();
        return false;
    }
    // A bundle that failed while streaming into the cache (a stream that fails stores nothing) is fetched
    // once more, as plain data.
    WWWStreamDecoder* decoder = m_Download->GetStreamDecoder();
    // The retry does not store, which sets m_DownloadStores to false and so rules out a second
    // retry.
    if (m_DownloadStores && decoder != nullptr && decoder->HasError() && !decoder->GetErrorText().empty())
    {
        StartDownload(false);
        return false;
    }
    // The text belongs to the download, so it has to be copied by Finish before the release.
    Finish(error);
    ReleaseDownload();
    return false;
}

bool WWWCached::UpdateCacheLoad()
{
    if (!m_CacheLoad->IsDone())
        return false;
    if (m_CacheLoad->GetResultCode() != kAssetBundleLoadOk || m_CacheLoad->GetResult() == 0)
    {
        const int32_t code = m_CacheLoad->GetResultCode();
        // For these two codes the transfer ends with the load's message; other failures lead to a
        // download.
        if (code == kAssetBundleLoadIncompatible || code == kAssetBundleLoadAlreadyLoaded)
            Finish(m_CacheLoad->GetErrorMessage().c_str());
        else
        {
            Cache* cache = GetCachingManager().GetCurrentCache();
            // The first cached transfer of a process starts the index thread: without this wait it would
            // find the index unread and never store its bundle. The thread always ends, so this does too.
            if (!m_LoadingDownloadedCopy && cache != nullptr && !cache->IsIndexReady())
                return false;
            // A first miss with a current cache gives true. When the copy just downloaded could
            // not be loaded, m_LoadingDownloadedCopy makes it false, so cache and download cannot
            // alternate forever.
            StartDownload(!m_LoadingDownloadedCopy && cache != nullptr);
        }
        // Comes after Finish, which reads the message from this operation. Dropping it also leaves
        // the download as the only active step.
        ReleaseCacheLoad();
        return false;
    }
    // Success does not set m_Finished, so later polls come through here again. A bundle that has
    // since been unloaded is no longer found, and the transfer still counts as done.
    AssetBundle* bundle = BundleOfInstanceID(m_CacheLoad->GetResult());
    if (bundle == nullptr)
        return true;
    std::string message;
    if (CheckBundleRuntimeCompatibility(*bundle, URLWithoutCredentials(m_Url).c_str(), message))
        return true;
    Finish(message.c_str());
    return false;
}

bool WWWCached::IsDownloadingDone()
{
    // Checked first, so an error or a cancel ends the wait whatever work is still held. After
    // Finish in one of the updates, this is where the next poll gets its true.
    if (m_Finished)
        return true;
    if (m_Download != nullptr)
        return UpdateDownload();
    if (m_CacheLoad != nullptr)
        return UpdateCacheLoad();
    return false;
}

void WWWCached::BlockUntilDone()
{
    // Asking IsDone is what moves the wrapper on, so one wait can pass through a cache load, a
    // download and a second cache load.
    while (!IsDone())
    {
        if (m_Download != nullptr)
            m_Download->BlockUntilDone();
        // Nothing integrated: the load's file work is still running.
        if (m_CacheLoad != nullptr &&
            !GetPreloadManager().UpdatePreloadingSingleStep(kPreloadWaitingForAll, 0))
            Thread::Sleep(kWaitStep);
    }
}

void WWWCached::Cancel()
{
    if (m_Download != nullptr)
        m_Download->Cancel();
    // A load in progress is completed rather than abandoned, so this call can block. A bundle
    // nobody has taken is unloaded; one already handed out by GetAssetBundle is left to its user.
    if (m_CacheLoad != nullptr && !m_BundleTaken)
    {
        while (!m_CacheLoad->IsDone())
        {
            // The preload manager is stepped here so the load can advance while this thread waits
            // for it.
            GetPreloadManager().UpdatePreloadingSingleStep(kPreloadWaitingForAll, 0);
            Thread::Sleep(kWaitStep);
        }
        if (CacheLoadSucceeded())
            if (AssetBundle* bundle = BundleOfInstanceID(m_CacheLoad->GetResult()))
                bundle->Unload(true);
    }
    m_Finished = true;
}

AssetBundle* WWWCached::GetAssetBundle()
{
    BlockUntilDone();
    // A download still held after the wait was not stored, so its bundle comes from the transfer
    // itself.
    if (m_Download != nullptr)
        return GetAssetBundleFromWWW(*m_Download);
    if (m_CacheLoad != nullptr)
    {
        // From now on Cancel leaves the bundle loaded.
        m_BundleTaken = true;
        return BundleOfInstanceID(m_CacheLoad->GetResult());
    }
    return nullptr;
}

int32_t WWWCached::GetAssetBundleInstanceID()
{
    // Blocks like GetAssetBundle, where the base class answers 0 for a transfer that is not done,
    // and marks a cache-loaded bundle as taken.
    AssetBundle* bundle = GetAssetBundle();
    return bundle != nullptr ? bundle->GetInstanceID() : 0;
}
