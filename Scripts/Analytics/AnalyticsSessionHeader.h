#pragma once

#include "Platform/Calvex/Calvex.h"

#include <cstdint>
#include <string>

namespace OrvelEngine::Analytics
{
// What identifies application, user, session and platform beside the events
// the cloud service uploads; its JSON goes to the event handler whenever a
// session starts or continues.
class AnalyticsSessionHeader : public calvex::MObject
{
    CALVEX_CLASS(AnalyticsSessionHeader, calvex::MObject);

public:
    void Ctor(calvex::Ref<calvex::String> appId, calvex::Ref<calvex::String> userId,
              calvex::Ref<calvex::String> platformName);
    // The debug member only while the debug flag is set.
    std::string ToJson() const;

    calvex::Ref<calvex::String> m_AppId;
    calvex::Ref<calvex::String> m_UserId;
    int64_t m_SessionId;
    calvex::Ref<calvex::String> m_SdkVersion;
    bool m_Debug;
    calvex::Ref<calvex::String> m_PlatformName;
};
} // namespace OrvelEngine::Analytics
