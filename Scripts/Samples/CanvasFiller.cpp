/*
 * Builds one mesh per element, either a single textured quad or a run of glyph quads, and hands it
 * with material, texture and colour to the canvas renderer. Both builders work in the rectangle's
 * local units with y pointing up; the anchored position is added only for the clip rectangle and
 * the logged pixel positions. The mesh is created in Start, kept in m_Mesh and destroyed in
 * OnDestroy.
 */
#include "Scripts/Samples/CanvasFiller.h"

#include "Scripts/EngineAPI/GUI/RectTransform.h"
#include "Scripts/EngineAPI/Rendering/Material.h"
#include "Scripts/EngineAPI/Text/TextGenerator.h"
#include "Scripts/Samples/SampleLog.h"

#include <string>

using calvex::Ref;
using SampleLog::Log;
using SampleLog::Text;

namespace
{
// Corners run from bottom left up and round to bottom right, with texels in the same order, so
// texel (0, 0) falls on the bottom left and (1, 1) on the top right.
void FillQuad(OrvelEngine::Mesh& mesh, const OrvelEngine::Rect& r)
{
    auto positions = OrvelEngine::Mesh::Vector3s::New(4);
    auto colors = OrvelEngine::Mesh::Colors32::New(4);
    auto uvs = OrvelEngine::Mesh::Vector2s::New(4);
    auto triangles = OrvelEngine::Mesh::Ints::New(6);
    const OrvelEngine::Vector3 corners[4] = {{r.x, r.y, 0.0f},
                                             {r.x, r.y + r.height, 0.0f},
                                             {r.x + r.width, r.y + r.height, 0.0f},
                                             {r.x + r.width, r.y, 0.0f}};
    const OrvelEngine::Vector2 texels[4] = {{0.0f, 0.0f}, {0.0f, 1.0f}, {1.0f, 1.0f}, {1.0f, 0.0f}};
    // Two triangles share the diagonal from corner 0 to corner 2.
    const int32_t at[6] = {0, 1, 2, 2, 3, 0};
    for (int32_t i = 0; i < 4; ++i)
    {
        positions->Elements()[i] = corners[i];
        // White, so that the element's colour comes only from the renderer's SetColor.
        colors->Elements()[i] = OrvelEngine::Color32{255, 255, 255, 255};
        uvs->Elements()[i] = texels[i];
    }
    for (int32_t i = 0; i < 6; ++i)
        triangles->Elements()[i] = at[i];
    mesh.set_vertices(positions);
    mesh.set_colors32(colors);
    mesh.set_uv(uvs);
    mesh.set_triangles(triangles);
}

// Glyph quads of the text, four vertices each, generated about the top-left corner of the rectangle and moved
// onto it in the mesh.
Ref<calvex::List<OrvelEngine::UIVertex>> LayOut(const Ref<OrvelEngine::Font>& font,
                                                const Ref<calvex::String>& text, const OrvelEngine::Rect& r,
                                                OrvelEngine::Mesh& mesh)
{
    const auto generator = calvex::New<OrvelEngine::TextGenerator>();
    OrvelEngine::TextGeneratorSettings s;
    s.font = font;
    s.color = OrvelEngine::Color{1.0f, 1.0f, 1.0f, 1.0f};
    s.fontSize = 24;
    s.textAnchor = OrvelEngine::TextAnchor::UpperLeft;
    s.generationExtents = OrvelEngine::Vector2{r.width, r.height};
    s.pivot = OrvelEngine::Vector2{0.0f, 1.0f};
    generator->Populate(text, s);
    const Ref<calvex::List<OrvelEngine::UIVertex>> vertices = generator->get_verts();
    const int32_t count = vertices->Count();
    auto positions = OrvelEngine::Mesh::Vector3s::New(count);
    auto colors = OrvelEngine::Mesh::Colors32::New(count);
    auto uvs = OrvelEngine::Mesh::Vector2s::New(count);
    // Six indices per quad, widened to 64 bits before the multiplication so that it cannot
    // overflow; 8 vertices give 2 quads and 12 indices.
    auto triangles = OrvelEngine::Mesh::Ints::New(int64_t(count / 4) * 6);
    for (int32_t i = 0; i < count; ++i)
    {
        const OrvelEngine::UIVertex& v = vertices->At(i);
        // r.y + r.height is the top edge. With x -50, y -20 and height 40, a generated vertex at
        // (3, -5) lands at (-47, 15). The returned list keeps the unmoved positions.
        positions->Elements()[i] =
            OrvelEngine::Vector3{v.position.x + r.x, v.position.y + r.y + r.height, 0.0f};
        colors->Elements()[i] = v.color;
        uvs->Elements()[i] = v.uv0;
    }
    for (int32_t q = 0; q < count / 4; ++q)
    {
        // Quad 1 uses vertices 4 to 7 and gets the indices 4, 5, 6, 6, 7, 4.
        const int32_t at[6] = {0, 1, 2, 2, 3, 0};
        for (int32_t k = 0; k < 6; ++k)
            triangles->Elements()[q * 6 + k] = q * 4 + at[k];
    }
    // Vertices go in before the triangles that index them.
    mesh.set_vertices(positions);
    mesh.set_colors32(colors);
    mesh.set_uv(uvs);
    mesh.set_triangles(triangles);
    generator->Dispose();
    return vertices;
}
} // namespace

void CanvasFiller::Start()
{
    const Ref<OrvelEngine::CanvasRenderer> renderer = GetComponent<OrvelEngine::CanvasRenderer>();
    const Ref<OrvelEngine::RectTransform> rectTransform = GetComponent<OrvelEngine::RectTransform>();
    // Leaving here keeps m_Mesh null, which OnDestroy accepts.
    if (!renderer || !rectTransform)
    {
        OrvelEngine::Debug::LogError(Text("CanvasFiller needs a canvas renderer and a rect transform"),
                                     Ref<OrvelEngine::Object>(this));
        return;
    }
    const OrvelEngine::Rect r = rectTransform->get_rect();
    m_Mesh = calvex::New<OrvelEngine::Mesh>();
    // Stays the element's own texture unless a font is set, in which case the font's texture
    // replaces it.
    Ref<OrvelEngine::Texture> shown = texture;
    if (font)
    {
        const Ref<OrvelEngine::Texture> fontTexture =
            font->get_material()->GetTexture(calvex::NewString(std::string_view("_MainTex")));
        // Glyph quads map the font texture's texels one to one onto pixels.
        fontTexture->set_filterMode(0);
        shown = fontTexture;
        const auto vertices = LayOut(font, text, r, *m_Mesh);
        // Fewer than four vertices hold no complete glyph quad, so nothing is logged.
        if (vertices->Count() >= 4)
        {
            // Canvas units from the screen's centre: the anchored position plus the rectangle's top-left
            // corner.
            const OrvelEngine::Vector2 anchored = rectTransform->get_anchoredPosition();
            const OrvelEngine::Vector2 at{anchored.x + r.x, anchored.y + r.y + r.height};
            const OrvelEngine::UIVertex& topLeft = vertices->At(0);
            // Vertex 2 lies diagonally opposite vertex 0 in a quad.
            const OrvelEngine::UIVertex& bottomRight = vertices->At(2);
            // The origin moves from the screen's centre to its top left. With a width of 640, x
            // -47.6 is cut toward zero to -47 and logged as 273.
            const auto screenX = [&](float x) { return std::to_string(int32_t(x + at.x) + screenWidth / 2); };
            // Pixels count downward while canvas units go up, hence the subtraction: with a height
            // of 480, y 15 becomes 225.
            const auto screenY = [&](float y)
            { return std::to_string(screenHeight / 2 - int32_t(y + at.y)); };
            Log(get_gameObject()->get_name()->ToUtf8() + " first glyph: left " + screenX(topLeft.position.x) +
                " top " + screenY(topLeft.position.y) + " right " + screenX(bottomRight.position.x) +
                " bottom " + screenY(bottomRight.position.y));
        }
    }
    else
        FillQuad(*m_Mesh, r);
    if (clipWidth > 0.0f)
    {
        // Canvas units, as the vertices reach the batches: the element's rectangle moved by its anchored
        // position (its parent is the canvas, anchored at the centre).
        const OrvelEngine::Vector2 anchored = rectTransform->get_anchoredPosition();
        // The height is kept whole and only the width is limited: anchored x 10, r.x -50 and
        // clipWidth 30 leave x from -40 to -10.
        renderer->EnableRectClipping(
            OrvelEngine::Rect{anchored.x + r.x, anchored.y + r.y, clipWidth, r.height});
    }
    renderer->SetMesh(m_Mesh);
    renderer->SetMaterial(OrvelEngine::Canvas::GetDefaultCanvasMaterial(), shown);
    // Bytes become fractions of one; 51 gives 0.2.
    renderer->SetColor(
        OrvelEngine::Color{color.r / 255.0f, color.g / 255.0f, color.b / 255.0f, color.a / 255.0f});
}

void CanvasFiller::OnDestroy()
{
    if (m_Mesh)
        OrvelEngine::Object::Destroy(Ref<OrvelEngine::Object>(m_Mesh.Get()));
}

void CanvasFiller::Reflect(calvex::ClassBuilder<CanvasFiller>& r)
{
    r.Field("texture", &CanvasFiller::texture, calvex::FA::Public);
    r.Field("font", &CanvasFiller::font, calvex::FA::Public);
    r.Field("text", &CanvasFiller::text, calvex::FA::Public);
    r.Field("color", &CanvasFiller::color, calvex::FA::Public);
    r.Field("screenWidth", &CanvasFiller::screenWidth, calvex::FA::Public);
    r.Field("screenHeight", &CanvasFiller::screenHeight, calvex::FA::Public);
    r.Field("clipWidth", &CanvasFiller::clipWidth, calvex::FA::Public);
    r.Field("m_Mesh", &CanvasFiller::m_Mesh, calvex::FA::Private);
    r.Method("Start", &CanvasFiller::Start);
    r.Method("OnDestroy", &CanvasFiller::OnDestroy);
}
