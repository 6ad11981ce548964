#pragma once

#include "Platform/Calvex/Calvex.h"
#include "Runtime/Mono/EngineValueTypes.h"

#include <cstdint>

// Low-level drawing for scripts: saving and restoring the device's matrices
// around a script's own drawing (at most 15 saves deep), and immediate-mode
// drawing with the pass the last Material.SetPass activated.
namespace OrvelEngine
{
class GL : public calvex::MObject
{
    CALVEX_CLASS(GL, calvex::MObject);

public:
    // Primitive modes of Begin.
    static constexpr int32_t LINES = 1;
    static constexpr int32_t TRIANGLES = 4;
    static constexpr int32_t TRIANGLE_STRIP = 5;
    static constexpr int32_t QUADS = 7;

    // Saves the view, world and projection matrices.
    static void PushMatrix();
    // Restores the matrices of the matching PushMatrix.
    static void PopMatrix();
    // An orthographic projection over (0, 0) to (1, 1), identity view and world.
    static void LoadOrtho();
    // Clears the depth (with the stencil) and/or the colour of the current target; depth to 1 unless given.
    static void Clear(bool clearDepth, bool clearColor, OrvelEngine::Color backgroundColor);
    static void Clear(bool clearDepth, bool clearColor, OrvelEngine::Color backgroundColor, float depth);
    // Modes other than the four above raise OrvelException "Invalid mode for GL.Begin". Without a set pass
    // the device draws with its default channels.
    static void Begin(int32_t mode);
    static void Color(OrvelEngine::Color color);
    static void Vertex3(float x, float y, float z);
    static void Vertex(Vector3 vertex);
    // Replaces the world matrix with the given one.
    static void MultMatrix(Matrix4x4 matrix);
    static void End();
    // The bare internal-call wrappers beside the members above; each shares its member's call slot.
    static void INTERNAL_CALL_Internal_Clear(bool clearDepth, bool clearColor,
                                             OrvelEngine::Color& backgroundColor, float depth);
    static void INTERNAL_CALL_Color(OrvelEngine::Color& color);
    static void INTERNAL_CALL_Vertex(Vector3& vertex);
    static void INTERNAL_CALL_MultMatrix(Matrix4x4& matrix);
};
} // namespace OrvelEngine
