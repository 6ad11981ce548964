/*
 * Exercises several drawing paths in one frame: a queued mesh, a temporary render texture and
 * immediate GL lines. Start creates the material, grid and property block and then starts a
 * coroutine, which calls DrawFrame at each end of frame. DrawFrame advances m_Frames first, and
 * that counter drives the grid's movement as well as the steps tied to frames 1 and 30.
 */
#include "Scripts/Samples/TourDrawing.h"

#include "Scripts/EngineAPI/Rendering/GL.h"
#include "Scripts/EngineAPI/Rendering/Graphics.h"
#include "Scripts/EngineAPI/Rendering/RenderTexture.h"
#include "Scripts/EngineAPI/Rendering/SortingLayer.h"
#include "Scripts/Samples/SampleLog.h"

using calvex::Ref;
using OrvelEngine::GL;
using SampleLog::Log;

namespace
{
constexpr OrvelEngine::Color kBackground{0.2f, 0.2f, 0.2f, 1.0f};
constexpr OrvelEngine::Color kGreen{0.0f, 1.0f, 0.0f, 1.0f};
constexpr int32_t kGridSide = 3; // vertices per side: 2 x 2 quads
constexpr int32_t kBandLines = 21;

Ref<calvex::String> Name(std::string_view text)
{
    return calvex::NewString(text);
}
} // namespace

void TourDrawing::Ctor()
{
    // Placeholder until Start looks up the real ID.
    m_ColorID = -1;
    m_Frames = 0;
    OrvelEngine::MonoBehaviour::Ctor();
}

void TourDrawing::Start()
{
    // Without the shader nothing else is created and the coroutine never starts, so DrawFrame can
    // use its objects without null checks.
    Ref<OrvelEngine::Shader> shader = OrvelEngine::Shader::Find(Name("Shapes/Flat"));
    if (!shader)
    {
        OrvelEngine::Debug::LogError(SampleLog::Text("TourDrawing needs the shader \"Shapes/Flat\""),
                                     Ref<OrvelEngine::Object>(this));
        return;
    }
    m_Material = calvex::New<OrvelEngine::Material>(shader);
    // Looked up once and kept, so the per-frame colour calls need no name.
    m_ColorID = OrvelEngine::Shader::PropertyToID(Name("_Color"));
    m_Grid = calvex::New<OrvelEngine::Mesh>();
    m_Block = calvex::New<OrvelEngine::MaterialPropertyBlock>();
    Log("drawing: property ID of null = " + std::to_string(OrvelEngine::Shader::PropertyToID(nullptr)));
    Log("drawing: passes = " + std::to_string(m_Material->get_passCount()));
    Log("drawing: keywords = " + std::to_string(m_Material->get_shaderKeywords()->Length()));
    Log("drawing: unknown shader found = " +
        std::string(OrvelEngine::Shader::Find(Name("Tour/None")) ? "true" : "false"));
    Log("drawing: sorting layer 0 = " + std::to_string(OrvelEngine::SortingLayer::GetLayerValueFromID(0)));
    // Comes last because DrawFrame needs the material, the grid and the block made above.
    StartCoroutine(DrawEveryFrame());
}

// The grid moves a little every frame, as a widget kit's meshes do.
void TourDrawing::RebuildGrid()
{
    // The shift runs from 0 to 0.009 and starts over every ten frames: frame 13 gives 0.003.
    const float shift = float(m_Frames % 10) * 0.001f;
    // Vertices are stored row by row, so (x, y) is at y * 3 + x: nine in all, from 0 at the lower
    // left to 8 at the upper right.
    auto vertices = OrvelEngine::Mesh::Vector3s::New(kGridSide * kGridSide);
    for (int32_t y = 0; y < kGridSide; ++y)
        for (int32_t x = 0; x < kGridSide; ++x)
            (*vertices)[uint32_t(y * kGridSide + x)] =
                OrvelEngine::Vector3{0.1f + 0.1f * float(x) + shift, 0.1f + 0.1f * float(y), 0.0f};
    // Four quads of six indices make 24.
    auto triangles = OrvelEngine::Mesh::Ints::New((kGridSide - 1) * (kGridSide - 1) * 6);
    uint32_t at = 0;
    for (int32_t y = 0; y + 1 < kGridSide; ++y)
        for (int32_t x = 0; x + 1 < kGridSide; ++x)
        {
            // The lower left vertex of a quad. Corner 0 gives the triangles 0, 3, 4 and 0, 4, 1;
            // the last corner, 4, gives 4, 7, 8 and 4, 8, 5.
            const int32_t corner = y * kGridSide + x;
            for (int32_t index : {corner, corner + kGridSide, corner + kGridSide + 1, corner,
                                  corner + kGridSide + 1, corner + 1})
                (*triangles)[at++] = index;
        }
    // The old triangles go before the vertices are replaced, and the new ones follow the vertices
    // they index.
    m_Grid->Clear();
    m_Grid->set_vertices(vertices);
    m_Grid->set_triangles(triangles);
}

void TourDrawing::DrawFrame()
{
    // Counted before anything is drawn, so the first frame is 1.
    ++m_Frames;
    RebuildGrid();
    m_Material->SetColor(m_ColorID, kGreen);
    m_Block->SetColor(m_ColorID, kGreen);
    OrvelEngine::Graphics::DrawMesh(m_Grid, OrvelEngine::Matrix4x4::Identity(), m_Material, 0, nullptr, 0,
                                    m_Block);

    Ref<OrvelEngine::RenderTexture> target = OrvelEngine::RenderTexture::GetTemporary(64, 64, 0, 0, 0, 1);
    OrvelEngine::RenderTexture::set_active(target);
    GL::Clear(false, true, kGreen);
    // The screen must be the target again before the release and before the second clear, which
    // would otherwise go to the temporary texture.
    OrvelEngine::RenderTexture::set_active(nullptr);
    OrvelEngine::RenderTexture::ReleaseTemporary(target);

    GL::PushMatrix();
    // From here to PopMatrix coordinates run from 0 to 1 across the screen, whatever its size.
    GL::LoadOrtho();
    GL::Clear(true, true, kBackground);
    // Immediate drawing uses the pass set here, so both the lines and DrawMeshNow stay inside this
    // branch.
    if (m_Material->SetPass(0))
    {
        // Lines half a pixel apart at 90 rows: a solid band a frame check can read.
        GL::Begin(GL::LINES);
        for (int32_t line = 0; line < kBandLines; ++line)
        {
            const float y = 0.65f + 0.005f * float(line);
            GL::Vertex(OrvelEngine::Vector3{0.5f, y, 0.0f});
            GL::Vertex(OrvelEngine::Vector3{0.9f, y, 0.0f});
        }
        GL::End();
        if (m_Frames == 1)
            OrvelEngine::Graphics::DrawMeshNow(m_Grid, OrvelEngine::Matrix4x4::Identity());
    }
    // Stands outside the branch so that the push is matched even when SetPass returns false.
    GL::PopMatrix();
    if (m_Frames == 30)
        Log("drawing: frame 30 with " + std::to_string(m_Grid->get_vertices()->Length()) + " grid vertices");
}

calvex::Enumerator TourDrawing::DrawEveryFrame()
{
    for (;;)
    {
        // Waiting first puts the drawing after the frame's normal rendering, and the yield is what
        // lets this endless loop hand control back.
        co_yield calvex::New<OrvelEngine::WaitForEndOfFrame>();
        DrawFrame();
    }
}

void TourDrawing::Reflect(calvex::ClassBuilder<TourDrawing>& r)
{
    r.Field("m_Material", &TourDrawing::m_Material, calvex::FA::Private);
    r.Field("m_Grid", &TourDrawing::m_Grid, calvex::FA::Private);
    r.Field("m_Block", &TourDrawing::m_Block, calvex::FA::Private);
    r.Field("m_ColorID", &TourDrawing::m_ColorID, calvex::FA::Private);
    r.Field("m_Frames", &TourDrawing::m_Frames, calvex::FA::Private);
    r.Method(".ctor", &TourDrawing::Ctor);
    r.Method("Start", &TourDrawing::Start);
    r.Method("DrawEveryFrame", &TourDrawing::DrawEveryFrame);
}
