#pragma once

#include "Scripts/EngineAPI/EngineAPI.h"
#include "Scripts/EngineAPI/GUI/Canvas.h"
#include "Scripts/EngineAPI/GUI/CanvasRenderer.h"
#include "Scripts/EngineAPI/Rendering/Mesh.h"
#include "Scripts/EngineAPI/Rendering/Texture2D.h"
#include "Scripts/EngineAPI/Text/Font.h"

// The Canvas sample's script, one on each UI element (set in the scene): in Start it gives the element's
// canvas renderer a mesh, the default canvas material with a texture, and its colour. Without a font the
// mesh is one quad over the element's rectangle with its texture; with a font it is the glyph quads of
// its text laid out by a TextGenerator in the rectangle, drawn with the font's texture, and it logs
// where its first glyph lies in screen pixels from the top left ("<name> first glyph: left L top T
// right R bottom B"), for an overlay canvas of the element's parent.
class CanvasFiller : public OrvelEngine::MonoBehaviour
{
    CALVEX_CLASS(CanvasFiller, OrvelEngine::MonoBehaviour);

public:
    calvex::Ref<OrvelEngine::Texture2D> texture; // set in the scene
    calvex::Ref<OrvelEngine::Font> font;
    calvex::Ref<calvex::String> text;
    OrvelEngine::Color32 color;
    int32_t screenWidth;
    int32_t screenHeight;
    // Above 0: the element is clipped to its left clipWidth canvas units.
    float clipWidth;

    void Start();
    void OnDestroy();

private:
    calvex::Ref<OrvelEngine::Mesh> m_Mesh;
};
