#pragma once

#include "Runtime/Core/Services/Hash128.h"

#include <cstdint>
#include <string>

// What a transfer hands the body of an asset-bundle archive to while it
// arrives: the streamed bundle loader. A transfer makes at most one, when its
// first bytes read as an archive, and holds one reference to it. Feed runs on
// whatever thread delivers the body; the queries on the main thread.
class WWWStreamDecoder
{
public:
    virtual void Retain() = 0;
    virtual void Release() = 0;
    // The bytes after those fed before; last is true once, with the final piece.
    virtual void Feed(const void* bytes, uint64_t length, bool last) = 0;
    // Failed, or the last piece fed and the bundle ready.
    virtual bool IsDone() const = 0;
    virtual bool HasError() const = 0;
    virtual std::string GetErrorText() const = 0;
    virtual bool IsStoredInCache() const = 0;
    // The archive's whole size as its header tells it; 0 while unknown.
    virtual uint64_t GetExpectedSize() const = 0;
    virtual void SetPriority(int32_t priority) = 0;
    // Blocks until the last piece has been fed.
    virtual void WaitUntilComplete() = 0;
    // The instance ID of the bundle the stream made (integrated on the main
    // thread on first asking), 0 without one.
    virtual int32_t GetAssetBundleInstanceID() = 0;

protected:
    virtual ~WWWStreamDecoder() = default;
};

// Makes the decoder of a transfer (one reference, the caller's) for its URL,
// the cache version and CRC (0: none) and whether the bundle goes into the
// download cache; null when none can be made. The bundle stream installs it;
// without one, archives are not streamed and their bytes stay plain data.
using WWWStreamDecoderFactory = WWWStreamDecoder* (*)(const char* url, const Hash128& cacheVersion,
                                                      uint32_t crc, bool storeInCache);
void SetWWWStreamDecoderFactory(WWWStreamDecoderFactory factory);
WWWStreamDecoderFactory GetWWWStreamDecoderFactory();
