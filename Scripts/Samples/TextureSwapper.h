#pragma once

#include "Scripts/EngineAPI/EngineAPI.h"
#include "Scripts/EngineAPI/Rendering/Material.h"
#include "Scripts/EngineAPI/Rendering/Texture2D.h"

// The Scene sample's script: once changeFrame frames have been updated it
// sets its material's "_MainTex" to its texture (both set in the scene) and
// logs "gave <material> the texture <texture> after frame <changeFrame>".
class TextureSwapper : public OrvelEngine::MonoBehaviour
{
    CALVEX_CLASS(TextureSwapper, OrvelEngine::MonoBehaviour);

public:
    calvex::Ref<OrvelEngine::Material> material; // set in the scene
    calvex::Ref<OrvelEngine::Texture2D> texture;
    int32_t changeFrame;

    void Ctor();
    void Update();

private:
    int32_t m_Frames;
};
