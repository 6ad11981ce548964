/*
 * Forwards scripts' immediate-mode drawing calls to the engine through typed slots, each
 * identified by the full signature of a managed method. A public member takes its structs by value
 * and hands the slot the address of that copy, while an INTERNAL_CALL_ member passes on the
 * address of the caller's own object. Reflect registers both kinds with the runtime. No drawing
 * state is kept here and no call order is checked, so pairing PushMatrix with PopMatrix and Begin
 * with End is up to the calling script.
 */
#include "Scripts/EngineAPI/Rendering/GL.h"

#include "Scripts/EngineAPI/Core/InternalCallSlot.h"

using calvex::MA::Private;
using calvex::MA::Public;
using calvex::MA::Static;

namespace OrvelEngine
{
namespace
{
InternalCall<void()> s_PushMatrix{"OrvelEngine.GL::PushMatrix()"};
InternalCall<void()> s_PopMatrix{"OrvelEngine.GL::PopMatrix()"};
InternalCall<void()> s_LoadOrtho{"OrvelEngine.GL::LoadOrtho()"};
InternalCall<void(bool, bool, OrvelEngine::Color*, float)> s_Clear{
    "OrvelEngine.GL::INTERNAL_CALL_Internal_Clear(System.Boolean,System.Boolean,OrvelEngine.Color&,System."
    "Single)"};
InternalCall<void(int32_t)> s_Begin{"OrvelEngine.GL::Begin(System.Int32)"};
InternalCall<void(OrvelEngine::Color*)> s_Color{"OrvelEngine.GL::INTERNAL_CALL_Color(OrvelEngine.Color&)"};
InternalCall<void(float, float, float)> s_Vertex3{
    "OrvelEngine.GL::Vertex3(System.Single,System.Single,System.Single)"};
InternalCall<void()> s_End{"OrvelEngine.GL::End()"};
InternalCall<void(Vector3*)> s_Vertex{"OrvelEngine.GL::INTERNAL_CALL_Vertex(OrvelEngine.Vector3&)"};
InternalCall<void(Matrix4x4*)> s_MultMatrix{
    "OrvelEngine.GL::INTERNAL_CALL_MultMatrix(OrvelEngine.Matrix4x4&)"};
} // namespace

void GL::Reflect(calvex::ClassBuilder<GL>& r)
{
    r.Method("PushMatrix", &GL::PushMatrix, Public | Static);
    r.Method("PopMatrix", &GL::PopMatrix, Public | Static);
    r.Method("LoadOrtho", &GL::LoadOrtho, Public | Static);
    // Clear has two overloads, so the cast picks the one whose address is taken; a bare &GL::Clear
    // would be ambiguous.
    r.Method("Clear", static_cast<void (*)(bool, bool, OrvelEngine::Color)>(&GL::Clear), Public | Static);
    r.Method("Clear", static_cast<void (*)(bool, bool, OrvelEngine::Color, float)>(&GL::Clear),
             Public | Static);
    r.Method("Begin", &GL::Begin, Public | Static);
    r.Method("Color", &GL::Color, Public | Static);
    r.Method("Vertex3", &GL::Vertex3, Public | Static);
    r.Method("End", &GL::End, Public | Static);
    r.Method("Vertex", &GL::Vertex, Public | Static);
    r.Method("MultMatrix", &GL::MultMatrix, Public | Static);
    r.Method("INTERNAL_CALL_Internal_Clear", &GL::INTERNAL_CALL_Internal_Clear, Private | Static);
    r.Method("INTERNAL_CALL_Color", &GL::INTERNAL_CALL_Color, Private | Static);
    r.Method("INTERNAL_CALL_Vertex", &GL::INTERNAL_CALL_Vertex, Private | Static);
    r.Method("INTERNAL_CALL_MultMatrix", &GL::INTERNAL_CALL_MultMatrix, Private | Static);
}

void GL::PushMatrix()
{
    s_PushMatrix();
}

void GL::PopMatrix()
{
    s_PopMatrix();
}

void GL::LoadOrtho()
{
    s_LoadOrtho();
}

void GL::Clear(bool clearDepth, bool clearColor, OrvelEngine::Color backgroundColor)
{
    s_Clear(clearDepth, clearColor, &backgroundColor, 1.0f);
}

void GL::Clear(bool clearDepth, bool clearColor, OrvelEngine::Color backgroundColor, float depth)
{
    s_Clear(clearDepth, clearColor, &backgroundColor, depth);
}

void GL::Begin(int32_t mode)
{
    s_Begin(mode);
}

// Inside GL the name Color means this method, so the struct needs its OrvelEngine:: prefix here
// and in Clear.
void GL::Color(OrvelEngine::Color color)
{
    s_Color(&color);
}

void GL::Vertex3(float x, float y, float z)
{
    s_Vertex3(x, y, z);
}

void GL::End()
{
    s_End();
}

void GL::Vertex(Vector3 vertex)
{
    s_Vertex(&vertex);
}

void GL::MultMatrix(Matrix4x4 matrix)
{
    s_MultMatrix(&matrix);
}

// Unlike Clear's own copy, backgroundColor is the caller's object, so it must stay alive until the
// slot returns.
void GL::INTERNAL_CALL_Internal_Clear(bool clearDepth, bool clearColor, OrvelEngine::Color& backgroundColor,
                                      float depth)
{
    s_Clear(clearDepth, clearColor, &backgroundColor, depth);
}

void GL::INTERNAL_CALL_Color(OrvelEngine::Color& color)
{
    s_Color(&color);
}

void GL::INTERNAL_CALL_Vertex(Vector3& vertex)
{
    s_Vertex(&vertex);
}

void GL::INTERNAL_CALL_MultMatrix(Matrix4x4& matrix)
{
    s_MultMatrix(&matrix);
}
} // namespace OrvelEngine
