#pragma once

#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Graphics/Device/Recording/RecordingGfxDevice.h"
#include "Runtime/Graphics/Device/Setup/GfxDeviceSetup.h"
#include "Runtime/Graphics/Device/Threaded/GfxDeviceClient.h"
#include "Tests/Runtime/Core/Logging/LogTestSupport.h"

#include <memory>
#include <string>

// A client over a recording back end. Serializing clients in single-thread
// tests are made with flag 32, so nobody has to acknowledge.
struct ClientOverRecording
{
    static RecordingGfxDevice::Options BackendOptions()
    {
        RecordingGfxDevice::Options options;
        options.width = 64;
        options.height = 32;
        return options;
    }

    explicit ClientOverRecording(bool serializing)
        : backend(BackendOptions()),
          client(std::make_unique<GfxDeviceClient>(
              serializing, serializing ? kGfxCreateThreaded | kGfxCreateDontMakeCurrent : 0))
    {
        client->AttachBackend(&backend);
    }

    uint32_t Written() const { return client->GetMainStream().ring.GetWritePosition(); }

    RecordingGfxDevice backend;
    std::unique_ptr<GfxDeviceClient> client;
};

// Reads what a client wrote into its main stream, from a given offset on.
struct WrittenCommands
{
    WrittenCommands(GfxDeviceClient& client, uint32_t from)
        : view(client.GetMainStream().ring.GetBuffer(), client.GetMainStream().ring.GetWritePosition()),
          reader(view)
    {
        // The view starts at 0: skip to the offset in whole words.
        for (uint32_t at = 0; at < from; at += 4)
            reader.ReadI32();
    }
    bool AtEnd() const { return view.GetReadPosition() == view.GetCurrentSize(); }

    RingStreamBuffer view;
    GfxCommandReader reader;
};

// Error messages logged while it lives.
class ScopedErrorCapture
{
public:
    ScopedErrorCapture()
    {
        LogCapture::Current() = &m_Capture;
        GetCallbackRegistry().logMessage.Register(&LogCapture::Callback);
    }
    ~ScopedErrorCapture()
    {
        GetCallbackRegistry().logMessage.Unregister(&LogCapture::Callback);
        LogCapture::Current() = nullptr;
    }
    size_t Count(const std::string& text) const
    {
        size_t count = 0;
        for (const LogCapture::Entry& entry : m_Capture.entries)
            count += entry.message.find(text) != std::string::npos ? 1 : 0;
        return count;
    }

private:
    LogCapture m_Capture;
};
