#include "Scripts/Analytics/AnalyticsSessionHeader.h"

#include "Scripts/Analytics/AnalyticsPlatformInfo.h"
#include "Scripts/Analytics/AnalyticsTexts.h"
#include "Scripts/Analytics/ValueTexts.h"
#include "Scripts/EngineAPI/JsonText.h"

using calvex::MObject;
using calvex::Ref;
using calvex::String;

namespace OrvelEngine::Analytics
{
void AnalyticsSessionHeader::Reflect(calvex::ClassBuilder<AnalyticsSessionHeader>& r)
{
    using calvex::FA::Private;
    r.Field("m_AppId", &AnalyticsSessionHeader::m_AppId, Private);
    r.Field("m_UserId", &AnalyticsSessionHeader::m_UserId, Private);
    r.Field("m_SessionId", &AnalyticsSessionHeader::m_SessionId, Private);
    r.Field("m_SdkVersion", &AnalyticsSessionHeader::m_SdkVersion, Private);
    r.Field("m_Debug", &AnalyticsSessionHeader::m_Debug, Private);
    r.Field("m_PlatformName", &AnalyticsSessionHeader::m_PlatformName, Private);
}

void AnalyticsSessionHeader::Ctor(Ref<String> appId, Ref<String> userId, Ref<String> platformName)
{
    m_AppId = appId;
    m_UserId = userId;
    m_SessionId = 0;
    m_SdkVersion = AnalyticsSdkVersion();
    m_Debug = false;
    m_PlatformName = platformName;
}

std::string AnalyticsSessionHeader::ToJson() const
{
    Ref<JsonText::Object> header = JsonText::Object::New();
    header->Set(Text(Texts::kKeyAppId), Ref<MObject>(m_AppId));
    header->Set(Text(Texts::kKeyUserId), Ref<MObject>(m_UserId));
    header->Set(Text(Texts::kKeySessionId), BoxLong(m_SessionId));
    header->Set(Text(Texts::kKeyPlatform), Ref<MObject>(m_PlatformName));
    header->Set(Text(Texts::kKeySdkVersion), Ref<MObject>(m_SdkVersion));
    if (m_Debug)
        header->Set(Text(Texts::kKeyDebug), BoxBool(true));
    return JsonText::Write(header.Get());
}
} // namespace OrvelEngine::Analytics
