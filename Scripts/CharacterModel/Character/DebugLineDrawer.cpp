/*
 * Draws a rectangle as four separate line segments with one material shared by all calls. DrawRect
 * asks CreateLineMaterial for the material when it has none, then sets the pass, the matrix and
 * the colour before sending vertices. The material, the corner array and the logged flag are
 * static, so they carry over from one call to the next.
 */
#include "Scripts/CharacterModel/Character/DebugLineDrawer.h"

#include "Scripts/CharacterModel/CharacterTexts.h"
#include "Scripts/CharacterModel/Runtime/PuppetLog.h"
#include "Scripts/EngineAPI/Rendering/GL.h"
#include "Scripts/EngineAPI/Rendering/Shader.h"

namespace Puppet
{
namespace
{
using OrvelEngine::GL;
using OrvelEngine::Vector3;

// Corner indices in pairs, two per line: 0-1 top, 1-2 right, 2-3 bottom and 3-0 left, which closes
// the outline.
constexpr int32_t kEdges[8] = {0, 1, 1, 2, 2, 3, 3, 0};
} // namespace

void DebugLineDrawer::Reflect(calvex::ClassBuilder<DebugLineDrawer>& r)
{
    using calvex::FA::Private;
    r.StaticField("lineMaterial", &DebugLineDrawer::lineMaterial, Private);
    r.StaticField("lineColor", &DebugLineDrawer::lineColor, Private);
    r.StaticField("vertices", &DebugLineDrawer::vertices, Private);
    r.StaticField("missingLogged", &DebugLineDrawer::missingLogged, Private);
    r.Method("CreateLineMaterial", &DebugLineDrawer::CreateLineMaterial);
    r.Method("DrawRect", &DebugLineDrawer::DrawRect);
}

void DebugLineDrawer::CreateLineMaterial()
{
    const calvex::Ref<OrvelEngine::Shader> shader =
        OrvelEngine::Shader::Find(calvex::NewString(kLineShaderName));
    if (shader.IsNull())
    {
        // Looked up again next time: a bundle that lacks the library's shaders draws no lines, said once.
        if (!missingLogged)
            PuppetLog::Error(kMissingShaderTemplate,
                             {calvex::Ref<calvex::MObject>(calvex::NewString(kLineShaderName))});
        missingLogged = true;
        return;
    }
    lineMaterial = calvex::New<OrvelEngine::Material>(shader);
    lineMaterial->set_hideFlags(OrvelEngine::HideFlags::HideAndDontSave);
    shader->set_hideFlags(OrvelEngine::HideFlags::HideAndDontSave);
}

void DebugLineDrawer::DrawRect(OrvelEngine::Matrix4x4 matrix, float left, float right, float top,
                               float bottom)
{
    if (!lineMaterial)
        CreateLineMaterial();
    // Still empty when the shader was not found. Leaving here keeps the matrix stack and the line
    // batch untouched.
    if (!lineMaterial)
        return;
    if (vertices.IsNull())
        vertices = calvex::Array<Vector3>::New(8);
    lineMaterial->SetPass(0);
    // Paired with PopMatrix below, so the caller's matrix is back in place for whatever is drawn
    // next.
    GL::PushMatrix();
    GL::MultMatrix(matrix);
    GL::Begin(GL::LINES);
    // The colour applies to vertices sent after it, so it has to precede the loop.
    GL::Color(lineColor);
    (*vertices)[0] = Vector3{left, top, 0.0f};
    (*vertices)[1] = Vector3{right, top, 0.0f};
    (*vertices)[2] = Vector3{right, bottom, 0.0f};
    (*vertices)[3] = Vector3{left, bottom, 0.0f};
    // For left -1, right 1, top -0.5, bottom 0.5 the first line runs from (-1, -0.5) to (1, -0.5)
    // and the last from (-1, 0.5) back to (-1, -0.5).
    for (int32_t corner : kEdges)
        GL::Vertex((*vertices)[uint32_t(corner)]);
    GL::End();
    GL::PopMatrix();
}
} // namespace Puppet
