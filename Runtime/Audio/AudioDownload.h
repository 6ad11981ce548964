#pragma once

#include <cstddef>
#include <cstdint>

class AudioClip;

// What an audio clip needs of a download in progress: its URL, the bytes that
// arrived so far with the progress (0 to 1) under the download's lock, the
// slot naming the clip that consumes it, and a reference count. The web
// request class implements it; the clip holds one reference while attached.
// The clip's kit callbacks call the data operations from the kit's threads.
class AudioDownload
{
public:
    virtual ~AudioDownload() = default;

    virtual const char* GetURL() const = 0;
    virtual void LockPartialData() = 0;
    virtual void UnlockPartialData() = 0;
    // Valid while locked.
    virtual const uint8_t* GetPartialData() const = 0;
    virtual size_t GetPartialSize() const = 0;
    virtual double GetProgress() const = 0;
    virtual void SetAudioClip(AudioClip* clip) = 0;
    virtual void Retain() = 0;
    virtual void Release() = 0;
};
