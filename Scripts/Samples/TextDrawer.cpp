/*
 * Lays out a fixed rich text, turns the generated vertices into a mesh and draws it each frame.
 * Start does the first layout, then registers for font rebuilds and provokes one; the free
 * function FontRebuilt passes that call through s_Drawer to OnFontRebuilt, which runs Layout
 * again. Generator, mesh and handler live until OnDestroy.
 */
#include "Scripts/Samples/TextDrawer.h"

#include "Scripts/EngineAPI/Rendering/Graphics.h"
#include "Scripts/Samples/SampleLog.h"

#include <string>

using calvex::Ref;
using SampleLog::Log;
using SampleLog::Text;

namespace
{
// Indexes into this text count the tags: "Orvel " takes 0 to 5, the colour tag's 15 characters
// take 6 to 20, so r, e and d are 21, 22 and 23. Editing the text before the 'd' means changing kD
// too.
constexpr char16_t kText[] = u"Orvel <color=#ff0000>red</color> <b>bold</b>\nline two";
// The 'd' of "red": the characters before it, tags included.
constexpr int32_t kD = 23;
// Leads the plain function below to the drawer, since the bound handler carries no object. It is
// null before Start has laid out the text and after the registered drawer is destroyed.
TextDrawer* s_Drawer = nullptr;

void FontRebuilt(Ref<OrvelEngine::Font> font)
{
    if (s_Drawer != nullptr)
        s_Drawer->OnFontRebuilt(font);
}

// Both layouts use these same settings, so only the state of the font differs between them.
OrvelEngine::TextGeneratorSettings Settings(const Ref<OrvelEngine::Font>& font)
{
    OrvelEngine::TextGeneratorSettings s;
    s.font = font;
    s.color = OrvelEngine::Color{1.0f, 1.0f, 1.0f, 1.0f};
    s.fontSize = 24;
    s.richText = true;
    s.textAnchor = OrvelEngine::TextAnchor::UpperLeft;
    s.generationExtents = OrvelEngine::Vector2{300.0f, 200.0f};
    s.pivot = OrvelEngine::Vector2{0.0f, 1.0f};
    return s;
}
} // namespace

void TextDrawer::Ctor()
{
    m_Rebuilds = 0;
    OrvelEngine::MonoBehaviour::Ctor();
}

void TextDrawer::Start()
{
    // Returning here leaves the generator and mesh null, which is why Update and OnDestroy test
    // for them.
    if (!font)
    {
        OrvelEngine::Debug::LogError(Text("TextDrawer needs a font"), Ref<OrvelEngine::Object>(this));
        return;
    }
    m_Generator = calvex::New<OrvelEngine::TextGenerator>();
    // The font texture keeps its own filter: glyph quads lie on whole pixels over texel-edge rectangles,
    // so bilinear sampling at the pixel centres shows the glyphs as the font rasterised them.
    m_Mesh = calvex::New<OrvelEngine::Mesh>();
    Layout(true);
    // Set before the handler is added and before the request below, so a rebuild during that
    // request finds the drawer. The first layout is already complete by then.
    s_Drawer = this;
    OrvelEngine::Font::AddRebuildHandler(OrvelEngine::Font::RebuildHandler::Bind<&FontRebuilt>());
    std::u16string many;
    // Covers the 600 distinct code units from U+0100 to U+0357.
    for (int32_t i = 0; i < 600; ++i)
        many.push_back(char16_t(0x100 + i));
    font->RequestCharactersInTexture(calvex::String::FromUtf16(many), 48);
}

void TextDrawer::OnFontRebuilt(Ref<OrvelEngine::Font> rebuilt)
{
    // The handler is registered for fonts in general, so rebuilds of other fonts are ignored here.
    if (!OrvelEngine::Object::AreEqual(rebuilt, font) || !m_Generator)
        return;
    ++m_Rebuilds;
    Log("font texture rebuilt: laying the text out again");
    m_Generator->Invalidate();
    // Passing false keeps the counts and the glyph position logged once, from Start.
    Layout(false);
}

// Copies the generator's vertices into separate position, colour and uv arrays and indexes them as
// quads. Start and OnFontRebuilt both come through here, and the same mesh object is refilled each
// time.
void TextDrawer::Layout(bool log)
{
    const Ref<calvex::String> text = calvex::String::FromUtf16(kText);
    m_Generator->Populate(text, Settings(font));
    const Ref<calvex::List<OrvelEngine::UIVertex>> vertices = m_Generator->get_verts();
    const int32_t count = vertices->Count();
    auto positions = OrvelEngine::Mesh::Vector3s::New(count);
    auto colors = OrvelEngine::Mesh::Colors32::New(count);
    auto uvs = OrvelEngine::Mesh::Vector2s::New(count);
    // Four vertices make a quad and a quad needs six indices: 8 vertices give 2 quads and 12
    // indices.
    auto triangles = OrvelEngine::Mesh::Ints::New(int64_t(count / 4) * 6);
    for (int32_t i = 0; i < count; ++i)
    {
        const OrvelEngine::UIVertex& v = vertices->At(i);
        positions->Elements()[i] = v.position;
        colors->Elements()[i] = v.color;
        uvs->Elements()[i] = v.uv0;
    }
    for (int32_t q = 0; q < count / 4; ++q)
    {
        // Two triangles share the diagonal from corner 0 to corner 2. The second quad, q = 1, gets
        // 4, 5, 6, 6, 7, 4.
        const int32_t at[6] = {0, 1, 2, 2, 3, 0};
        for (int32_t k = 0; k < 6; ++k)
            triangles->Elements()[q * 6 + k] = q * 4 + at[k];
    }
    // Emptying the mesh first keeps old triangles from pointing past a shorter vertex array; the
    // new triangles go in last, once the vertices they index are there.
    m_Mesh->Clear();
    m_Mesh->set_vertices(positions);
    m_Mesh->set_colors32(colors);
    m_Mesh->set_uv(uvs);
    m_Mesh->set_triangles(triangles);
    if (!log)
        return;
    Log("vertices: " + std::to_string(m_Generator->get_vertexCount()));
    Log("lines: " + std::to_string(m_Generator->get_lineCount()));
    Log("visible characters: " + std::to_string(m_Generator->GetVisibleCharacterCount()));
    // The quad of the 'd' of "red", y up: the glyph's own bitmap fills it.
    const OrvelEngine::UIVertex& topLeft = vertices->At(kD * 4);
    // Corner 2 lies opposite corner 0. For character 23 the two are vertices 92 and 94, which
    // relies on the generator giving tag characters quads as well.
    const OrvelEngine::UIVertex& bottomRight = vertices->At(kD * 4 + 2);
    // The casts cut toward zero instead of rounding: 12.7 is logged as 12 and -3.7 as -3.
    Log("glyph d: left " + std::to_string(int32_t(topLeft.position.x)) + " top " +
        std::to_string(int32_t(topLeft.position.y)) + " right " +
        std::to_string(int32_t(bottomRight.position.x)) + " bottom " +
        std::to_string(int32_t(bottomRight.position.y)));
}

void TextDrawer::Update()
{
    if (!m_Mesh || !font)
        return;
    OrvelEngine::Graphics::DrawMesh(m_Mesh, OrvelEngine::Matrix4x4::Identity(), font->get_material(), 0,
                                    nullptr, 0, nullptr);
}

void TextDrawer::OnDestroy()
{
    // Only the drawer that s_Drawer points to takes the handler away.
    if (s_Drawer == this)
    {
        OrvelEngine::Font::RemoveRebuildHandler(OrvelEngine::Font::RebuildHandler::Bind<&FontRebuilt>());
        s_Drawer = nullptr;
    }
    if (m_Generator)
        m_Generator->Dispose();
    if (m_Mesh)
        OrvelEngine::Object::Destroy(Ref<OrvelEngine::Object>(m_Mesh.Get()));
}

void TextDrawer::Reflect(calvex::ClassBuilder<TextDrawer>& r)
{
    r.Field("font", &TextDrawer::font, calvex::FA::Public);
    r.Field("m_Generator", &TextDrawer::m_Generator, calvex::FA::Private);
    r.Field("m_Mesh", &TextDrawer::m_Mesh, calvex::FA::Private);
    r.Field("m_Rebuilds", &TextDrawer::m_Rebuilds, calvex::FA::Private);
    r.Method(".ctor", &TextDrawer::Ctor);
    r.Method("Start", &TextDrawer::Start);
    r.Method("Update", &TextDrawer::Update);
    r.Method("OnDestroy", &TextDrawer::OnDestroy);
}
