#pragma once

#include "Scripts/EngineAPI/EngineAPI.h"
#include "Scripts/EngineAPI/Loading/WWW.h"

#include <string>

namespace Web
{
// The web sample's script, on the quad it paints: one coroutine runs the
// steps whose fields are set, in this order, logging a "web: ..." line for
// each: the PNG at pngUrl put on the quad's material; the missing page at
// missingUrl, whose transfer ends with no image and no bundle; the bundle at
// bundleUrl downloaded uncached; the bundle at cachedUrl through the
// download cache at cachedVersion with the CRC crc (decimal). The first bundle it gets
// places the prefab at prefabPath. Then it logs "web: done at frame N" and
// quits 30 frames later, so a frame after the last step gets drawn.
class WebLoader : public OrvelEngine::MonoBehaviour
{
    CALVEX_CLASS(WebLoader, OrvelEngine::MonoBehaviour);

public:
    calvex::Ref<calvex::String> pngUrl;     // set in the scene
    calvex::Ref<calvex::String> missingUrl; // set in the scene
    calvex::Ref<calvex::String> bundleUrl;  // set in the scene
    calvex::Ref<calvex::String> cachedUrl;  // set in the scene
    calvex::Ref<calvex::String> prefabPath; // set in the scene
    calvex::Ref<calvex::String> crc;        // set in the scene
    int32_t cachedVersion;                  // set in the scene

    void Ctor();
    void Start();
    void Update();
    calvex::Enumerator Run();

private:
    void ShowTexture(const calvex::Ref<OrvelEngine::WWW>& www);
    void TakeBundle(const calvex::Ref<OrvelEngine::WWW>& www, const std::string& step);
    int32_t m_QuitFrame;
    bool m_Placed;
};
} // namespace Web
