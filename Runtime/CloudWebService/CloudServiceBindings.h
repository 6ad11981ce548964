#pragma once

#include "Platform/Calvex/Array.h"
#include "Platform/Calvex/MObject.h"
#include "Platform/Calvex/Ref.h"
#include "Platform/Calvex/String.h"

#include <cstdint>

namespace OrvelEngine::CloudWebService
{

// The field layout of the scripts' OrvelEngine.Cloud.Service.CloudServiceConfig,
// which the dispatcher's start reads field by field.
struct ManagedCloudServiceConfig : calvex::MObject
{
    explicit ManagedCloudServiceConfig(calvex::NoInit tag) noexcept : calvex::MObject(tag) {}

    int32_t m_MaxEventsPerDispatch;
    int32_t m_EventExpiry;
    int32_t m_DispatchesBeforePause;
    int32_t m_PauseAfterDispatches;
    calvex::Ref<calvex::String> m_HeaderKey;
    calvex::Ref<calvex::String> m_EventsKey;
    calvex::Ref<calvex::String> m_EventsUrl;
    calvex::Ref<calvex::ArrayBase> m_RetryDelays;
};

// Registers the internal calls of OrvelEngine.Cloud.Service.CloudService.
void RegisterCloudServiceBindings();

} // namespace OrvelEngine::CloudWebService
