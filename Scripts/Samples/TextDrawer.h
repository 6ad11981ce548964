#pragma once

#include "Scripts/EngineAPI/EngineAPI.h"
#include "Scripts/EngineAPI/Rendering/Mesh.h"
#include "Scripts/EngineAPI/Text/Font.h"
#include "Scripts/EngineAPI/Text/TextGenerator.h"

// The Text sample's script: in Start it lays rich text out with a
// TextGenerator in its font (set in the scene), logs the vertex, line and
// visible character counts and where the 'd' of "red" lies, builds a mesh of
// the glyph quads and draws it every frame with the font's material. Then it
// asks for 600 characters at size 48, which rebuilds the font texture: its
// rebuild handler logs, invalidates the generator (the equal populate would
// return the stale layout), lays out again and rebuilds the mesh.
class TextDrawer : public OrvelEngine::MonoBehaviour
{
    CALVEX_CLASS(TextDrawer, OrvelEngine::MonoBehaviour);

public:
    calvex::Ref<OrvelEngine::Font> font; // set in the scene

    void Ctor();
    void Start();
    void Update();
    void OnDestroy();
    void OnFontRebuilt(calvex::Ref<OrvelEngine::Font> rebuilt);

private:
    void Layout(bool log);

    calvex::Ref<OrvelEngine::TextGenerator> m_Generator;
    calvex::Ref<OrvelEngine::Mesh> m_Mesh;
    int32_t m_Rebuilds;
};
