#pragma once

#include "Scripts/EngineAPI/EngineAPI.h"
#include "Scripts/EngineAPI/Rendering/Material.h"
#include "Scripts/EngineAPI/Rendering/RenderTexture.h"

// The inverted Lit sample's image filter, on its camera: every frame it
// draws the camera's image (source) into destination through its material
// (set in the scene; its shader takes "_MainTex" and writes one minus each
// colour), a full-screen quad in immediate mode. Without a material the
// frame is left as it was drawn and the script says so once.
class ColourInverter : public OrvelEngine::MonoBehaviour
{
    CALVEX_CLASS(ColourInverter, OrvelEngine::MonoBehaviour);

public:
    calvex::Ref<OrvelEngine::Material> material; // set in the scene

    void Ctor();
    void OnRenderImage(calvex::Ref<OrvelEngine::RenderTexture> source,
                       calvex::Ref<OrvelEngine::RenderTexture> destination);

private:
    bool m_Reported;
};
