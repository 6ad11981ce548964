#pragma once

#include "Platform/Calvex/Calvex.h"
#include "Runtime/Mono/EngineValueTypes.h"
#include "Scripts/EngineAPI/Rendering/Material.h"

// Rectangle outlines in the engine's immediate-mode lines, drawn while the
// engine renders an object (the character's hit areas). Each DrawRect is one
// line draw of 8 vertices (the four edges as pairs) in half-transparent red,
// under the given matrix. The line material is made on first use from the
// library's line shader (kLineShaderName, carried in every bundle that lists
// the library) and kept for the process, hidden and never saved; without the
// shader nothing is drawn, after one error line. Main thread only.
namespace Puppet
{
class DebugLineDrawer : public calvex::MObject
{
    CALVEX_CLASS(DebugLineDrawer, calvex::MObject);

public:
    static inline calvex::Ref<OrvelEngine::Material> lineMaterial;
    static inline OrvelEngine::Color lineColor{1.0f, 0.0f, 0.0f, 0.5f};
    // The first four hold the rectangle's corners.
    static inline calvex::Ref<calvex::Array<OrvelEngine::Vector3>> vertices;
    static inline bool missingLogged = false;

    static void CreateLineMaterial();
    // Canvas coordinates, top < bottom; matrix the character's draw matrix.
    static void DrawRect(OrvelEngine::Matrix4x4 matrix, float left, float right, float top, float bottom);
};
} // namespace Puppet
