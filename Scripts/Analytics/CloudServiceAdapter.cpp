/*
 * Forwards the analytics client's calls to one engine cloud service object and hands its answers
 * back unchanged. Ctor has to run first, because every other call goes through m_Service. The
 * adapter keeps no state of its own beside that reference, so any order the calls need is the
 * service's. Two calls do more than forward: QueueEvent converts its flags and SaveFileFromServer
 * adds the callback's name.
 */
#include "Scripts/Analytics/CloudServiceAdapter.h"

#include "Scripts/Analytics/AnalyticsTexts.h"
#include "Scripts/Analytics/ValueTexts.h"

using calvex::Ref;
using calvex::String;

namespace OrvelEngine::Analytics
{
void ICloudServiceAdapter::Reflect(calvex::ClassBuilder<ICloudServiceAdapter>&)
{
}

void CloudServiceAdapter::Reflect(calvex::ClassBuilder<CloudServiceAdapter>& r)
{
    // The interface is named here as well as in the C++ base list, so the class's reflected
    // description carries it too.
    r.Implements<ICloudServiceAdapter>();
    r.Field("m_Service", &CloudServiceAdapter::m_Service, calvex::FA::Private);
}

void CloudServiceAdapter::Ctor()
{
    m_Service = calvex::New<CloudService>(CloudServiceType::Analytics);
}

bool CloudServiceAdapter::Initialize(Ref<String> appId)
{
    return m_Service->Initialize(appId);
}

bool CloudServiceAdapter::StartEventHandler(Ref<String> sessionHeader, int32_t firstValue,
                                            int32_t secondValue)
{
    return m_Service->StartEventHandler(sessionHeader, firstValue, secondValue);
}

bool CloudServiceAdapter::PauseEventHandler(bool flush)
{
    return m_Service->PauseEventHandler(flush);
}

bool CloudServiceAdapter::StopEventHandler()
{
    return m_Service->StopEventHandler();
}

bool CloudServiceAdapter::StartEventDispatcher(Ref<CloudServiceConfig> config, Ref<Headers> headers)
{
    return m_Service->StartEventDispatcher(config, headers);
}

bool CloudServiceAdapter::PauseEventDispatcher()
{
    return m_Service->PauseEventDispatcher();
}

bool CloudServiceAdapter::StopEventDispatcher()
{
    return m_Service->StopEventDispatcher();
}

void CloudServiceAdapter::ResetNetworkRetryIndex()
{
    m_Service->ResetNetworkRetryIndex();
}

bool CloudServiceAdapter::QueueEvent(Ref<String> json, int32_t flags)
{
    // The interface takes plain integer flags; the cast keeps the number as it is and checks no
    // range.
    return m_Service->QueueEvent(json, CloudEventFlags(flags));
}

bool CloudServiceAdapter::SaveFileFromServer(Ref<String> fileName, Ref<String> url, Ref<Headers> headers,
                                             Ref<calvex::MObject> userData)
{
    // The callback name is fixed here rather than passed in, so userData must be an object with a
    // method of exactly this name. Renaming that method means changing the constant too.
    return m_Service->SaveFileFromServer(fileName, url, headers, userData, Text(Texts::kConfigSavedMethod));
}

bool CloudServiceAdapter::SaveFile(Ref<String> fileName, Ref<String> text)
{
    return m_Service->SaveFile(fileName, text);
}

Ref<String> CloudServiceAdapter::RestoreFile(Ref<String> fileName)
{
    return m_Service->RestoreFile(fileName);
}

Ref<String> CloudServiceAdapter::GetServiceFolderName()
{
    return m_Service->get_serviceFolderName();
}
} // namespace OrvelEngine::Analytics
