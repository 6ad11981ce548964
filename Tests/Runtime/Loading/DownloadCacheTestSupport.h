#pragma once

#include "Runtime/Core/Threads/Thread.h"
#include "Runtime/Loading/CachingManager.h"

#include <string>

// The download cache opened under a scratch caching root for one test, and
// closed again (its index thread stopped) before the root goes away.
class ScratchDownloadCache
{
public:
    explicit ScratchDownloadCache(const std::string& root)
    {
        SetCachingRoot(root.c_str());
        GetCachingManager().Initialize();
    }
    ~ScratchDownloadCache()
    {
        GetCachingManager().Shutdown();
        SetCachingRoot("");
    }
    ScratchDownloadCache(const ScratchDownloadCache&) = delete;
    ScratchDownloadCache& operator=(const ScratchDownloadCache&) = delete;

    Cache& Current() { return *GetCachingManager().GetCurrentCache(); }
    // Waits (at most 10 s) for the index thread to finish; false when it does not.
    bool WaitForIndex()
    {
        for (int i = 0; i < 10000 && !Current().IsIndexReady(); ++i)
            Thread::Sleep(0.001);
        return Current().IsIndexReady();
    }
};
