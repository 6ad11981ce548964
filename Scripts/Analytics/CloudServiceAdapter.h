#pragma once

#include "Scripts/EngineAPI/CloudService.h"

namespace OrvelEngine::Analytics
{
// What the analytics client asks of the engine's cloud service; tests put a
// recording one in its place.
class ICloudServiceAdapter
{
public:
    using Headers = CloudService::Headers;

    virtual bool Initialize(calvex::Ref<calvex::String> appId) = 0;
    virtual bool StartEventHandler(calvex::Ref<calvex::String> sessionHeader, int32_t firstValue,
                                   int32_t secondValue) = 0;
    virtual bool PauseEventHandler(bool flush) = 0;
    virtual bool StopEventHandler() = 0;
    virtual bool StartEventDispatcher(calvex::Ref<CloudServiceConfig> config,
                                      calvex::Ref<Headers> headers) = 0;
    virtual bool PauseEventDispatcher() = 0;
    virtual bool StopEventDispatcher() = 0;
    virtual void ResetNetworkRetryIndex() = 0;
    virtual bool QueueEvent(calvex::Ref<calvex::String> json, int32_t flags) = 0;
    // The native side calls the fixed method name on userData when the download ended.
    virtual bool SaveFileFromServer(calvex::Ref<calvex::String> fileName, calvex::Ref<calvex::String> url,
                                    calvex::Ref<Headers> headers, calvex::Ref<calvex::MObject> userData) = 0;
    virtual bool SaveFile(calvex::Ref<calvex::String> fileName, calvex::Ref<calvex::String> text) = 0;
    // Null when the file cannot be read.
    virtual calvex::Ref<calvex::String> RestoreFile(calvex::Ref<calvex::String> fileName) = 0;
    virtual calvex::Ref<calvex::String> GetServiceFolderName() = 0;
    static void Reflect(calvex::ClassBuilder<ICloudServiceAdapter>& r);

protected:
    ~ICloudServiceAdapter() = default;
};

// The adapter over the engine's cloud service of the analytics type (1),
// which its constructor creates.
class CloudServiceAdapter : public calvex::MObject, public ICloudServiceAdapter
{
    CALVEX_CLASS(CloudServiceAdapter, calvex::MObject);

public:
    void Ctor();
    bool Initialize(calvex::Ref<calvex::String> appId) override;
    bool StartEventHandler(calvex::Ref<calvex::String> sessionHeader, int32_t firstValue,
                           int32_t secondValue) override;
    bool PauseEventHandler(bool flush) override;
    bool StopEventHandler() override;
    bool StartEventDispatcher(calvex::Ref<CloudServiceConfig> config, calvex::Ref<Headers> headers) override;
    bool PauseEventDispatcher() override;
    bool StopEventDispatcher() override;
    void ResetNetworkRetryIndex() override;
    bool QueueEvent(calvex::Ref<calvex::String> json, int32_t flags) override;
    bool SaveFileFromServer(calvex::Ref<calvex::String> fileName, calvex::Ref<calvex::String> url,
                            calvex::Ref<Headers> headers, calvex::Ref<calvex::MObject> userData) override;
    bool SaveFile(calvex::Ref<calvex::String> fileName, calvex::Ref<calvex::String> text) override;
    calvex::Ref<calvex::String> RestoreFile(calvex::Ref<calvex::String> fileName) override;
    calvex::Ref<calvex::String> GetServiceFolderName() override;

    calvex::Ref<CloudService> m_Service;
};
} // namespace OrvelEngine::Analytics
