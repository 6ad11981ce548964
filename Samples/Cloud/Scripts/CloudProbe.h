#pragma once

#include "Scripts/EngineAPI/CloudService.h"
#include "Scripts/EngineAPI/EngineAPI.h"

#include <string>

namespace Cloud
{
// The cloud sample's script: at Start it sets up an analytics CloudService
// for project "p1" uploading to eventsUrl, queues five events, saves and
// restores a file and, when fileUrl is set, downloads it twice into
// "remote.json", the second time with If-None-Match: "v1". Each step logs a
// "cloud: ..." line. Once the downloads called back (at once without
// fileUrl) it waits lingerSeconds on the wall clock (a headless run's engine
// clock is virtual, the uploads are not), so the dispatcher can upload in any
// build, then disposes the service and quits. With lateEventSeconds set it
// queues a sixth, high-priority event that long after, so a run always sends
// a request after the dispatcher's scans of the stored blocks.
class CloudProbe : public OrvelEngine::MonoBehaviour
{
    CALVEX_CLASS(CloudProbe, OrvelEngine::MonoBehaviour);

public:
    calvex::Ref<calvex::String> eventsUrl; // set in the scene
    calvex::Ref<calvex::String> fileUrl;   // set in the scene
    float lingerSeconds;                   // set in the scene
    float lateEventSeconds;                // set in the scene; 0: none

    void Ctor();
    void Start();
    void Update();
    void OnFileSaved(calvex::Ref<calvex::String> fileName, calvex::Ref<calvex::String> entityTag,
                     bool modified, int32_t responseCode);

private:
    void Download(bool conditional);
    void Finish();
    calvex::Ref<OrvelEngine::CloudService> m_Service;
    int32_t m_Downloads;
    int64_t m_QuitTicks; // DateTime ticks, 0 until Finish
    int64_t m_LateTicks; // DateTime ticks, 0 when none is due
};
} // namespace Cloud
