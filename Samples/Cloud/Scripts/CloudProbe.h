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
// fileUrl) it waits lingerFrames frames, so the dispatcher can upload, then
// disposes the service and quits.
class CloudProbe : public OrvelEngine::MonoBehaviour
{
    CALVEX_CLASS(CloudProbe, OrvelEngine::MonoBehaviour);

public:
    calvex::Ref<calvex::String> eventsUrl; // set in the scene
    calvex::Ref<calvex::String> fileUrl;   // set in the scene
    int32_t lingerFrames;                  // set in the scene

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
    int32_t m_QuitFrame;
};
} // namespace Cloud
