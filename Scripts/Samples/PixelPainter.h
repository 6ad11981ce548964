#pragma once

#include "Scripts/EngineAPI/EngineAPI.h"
#include "Scripts/EngineAPI/Rendering/Texture2D.h"

// The Pixels sample's script: in Start it reads the pixels of two imported
// textures (a PNG and a JPEG, readable), logs the bottom-left one of each,
// paints a new texture of the PNG's size with the PNG's colours inverted
// (alpha kept), applies it and saves it as a PNG file at output, logging
// "painted W x H into <output>: N bytes".
class PixelPainter : public OrvelEngine::MonoBehaviour
{
    CALVEX_CLASS(PixelPainter, OrvelEngine::MonoBehaviour);

public:
    calvex::Ref<OrvelEngine::Texture2D> photo; // set in the scene
    calvex::Ref<OrvelEngine::Texture2D> snap;
    calvex::Ref<calvex::String> output;

    void Ctor();
    void Start();
};
