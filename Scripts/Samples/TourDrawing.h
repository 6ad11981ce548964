#pragma once

#include "Scripts/EngineAPI/EngineAPI.h"
#include "Scripts/EngineAPI/Rendering/Material.h"
#include "Scripts/EngineAPI/Rendering/MaterialPropertyBlock.h"
#include "Scripts/EngineAPI/Rendering/Mesh.h"

// The API tour's drawing script: it makes a material of the flat shader (found by name) and, at the end of
// every frame, rebuilds a small mesh grid, sets the material's colour by property ID, queues the grid with a
// property block through Graphics.DrawMesh, clears a temporary render texture, and draws GL lines over a
// grey screen after SetPass (a green band over x 0.5 to 0.9, y 0.65 to 0.75); on the first frame it draws the
// grid once with Graphics.DrawMeshNow. It logs what it reads on the way ("drawing: ...").
class TourDrawing : public OrvelEngine::MonoBehaviour
{
    CALVEX_CLASS(TourDrawing, OrvelEngine::MonoBehaviour);

public:
    void Ctor();
    void Start();
    calvex::Enumerator DrawEveryFrame();

private:
    void RebuildGrid();
    void DrawFrame();

    calvex::Ref<OrvelEngine::Material> m_Material;
    calvex::Ref<OrvelEngine::Mesh> m_Grid;
    calvex::Ref<OrvelEngine::MaterialPropertyBlock> m_Block;
    int32_t m_ColorID;
    int32_t m_Frames;
};
