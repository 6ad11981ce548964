/*
 * Start checks the shader and both materials and then starts a coroutine that draws at the end of
 * each frame. Update, apart from that, counts frames and recolours the left material once. The two
 * meet only in that material: the coroutine reads it on every pass, so the new colour shows from
 * the next draw on.
 */
#include "Scripts/Samples/ShapeDrawer.h"

#include "Scripts/EngineAPI/Rendering/GL.h"
#include "Scripts/Samples/SampleLog.h"

using calvex::Ref;
using OrvelEngine::GL;
using SampleLog::Log;
using SampleLog::Text;

namespace
{
constexpr OrvelEngine::Color kBackground{0.2f, 0.2f, 0.2f, 1.0f};
// Both quads span the middle of the screen's height.
constexpr float kBottom = 0.3f, kTop = 0.7f;
} // namespace

void ShapeDrawer::Ctor()
{
    changeFrame = 30;
    changeRed = 1.0f;
    changeGreen = 1.0f;
    changeBlue = 1.0f;
    m_Frames = 0;
    OrvelEngine::MonoBehaviour::Ctor();
}

void ShapeDrawer::Start()
{
    Ref<OrvelEngine::Shader> shader =
        OrvelEngine::Shader::Find(calvex::NewString(std::string_view("Shapes/Flat")));
    if (!shader || !left || !right)
    {
        OrvelEngine::Debug::LogError(Text("ShapeDrawer needs the shader \"Shapes/Flat\" and both materials"),
                                     Ref<OrvelEngine::Object>(this));
        return;
    }
    Log("drawing with " + left->get_name()->ToUtf8() + " and " + right->get_name()->ToUtf8());
    // Reached only when everything was found; otherwise no coroutine runs and nothing is drawn,
    // though Update goes on counting.
    StartCoroutine(DrawEveryFrame());
}

void ShapeDrawer::DrawQuad(const Ref<OrvelEngine::Material>& material, float fromX, float toX)
{
    // The pass must be set before Begin, since it decides how the vertices are drawn. If it can't
    // be set, this quad is left out and the other is still drawn.
    if (!material || !material->SetPass(0))
        return;
    // The corners go round the edge, from bottom left up, across and down; a crossed order would
    // not give a rectangle.
    GL::Begin(GL::QUADS);
    GL::Vertex3(fromX, kBottom, 0.0f);
    GL::Vertex3(fromX, kTop, 0.0f);
    GL::Vertex3(toX, kTop, 0.0f);
    GL::Vertex3(toX, kBottom, 0.0f);
    GL::End();
}

void ShapeDrawer::Update()
{
    ++m_Frames;
    // Update comes before the end-of-frame drawing, so with changeFrame 30 the 31st Update is the
    // first to follow 30 drawn frames.
    if (m_Frames == changeFrame + 1 && left)
    {
        left->SetColor(calvex::NewString(std::string_view("_Color")),
                       OrvelEngine::Color{changeRed, changeGreen, changeBlue, 1.0f});
        Log("changed the colour of " + left->get_name()->ToUtf8() + " after frame " +
            std::to_string(changeFrame));
    }
}

calvex::Enumerator ShapeDrawer::DrawEveryFrame()
{
    for (;;)
    {
        // Yielding first puts all the drawing after the wait, in the first pass as well. The loop
        // has no exit of its own.
        co_yield calvex::New<OrvelEngine::WaitForEndOfFrame>();
        GL::PushMatrix();
        // Coordinates now run from 0 to 1 across the screen, so the quads below leave a gap from
        // 0.4 to 0.6. The push and pop around this restore the earlier matrices.
        GL::LoadOrtho();
        GL::Clear(true, true, kBackground);
        DrawQuad(left, 0.1f, 0.4f);
        DrawQuad(right, 0.6f, 0.9f);
        GL::PopMatrix();
    }
}

void ShapeDrawer::Reflect(calvex::ClassBuilder<ShapeDrawer>& r)
{
    r.Field("left", &ShapeDrawer::left, calvex::FA::Public);
    r.Field("right", &ShapeDrawer::right, calvex::FA::Public);
    r.Field("changeFrame", &ShapeDrawer::changeFrame, calvex::FA::Public);
    r.Field("changeRed", &ShapeDrawer::changeRed, calvex::FA::Public);
    r.Field("changeGreen", &ShapeDrawer::changeGreen, calvex::FA::Public);
    r.Field("changeBlue", &ShapeDrawer::changeBlue, calvex::FA::Public);
    r.Field("m_Frames", &ShapeDrawer::m_Frames, calvex::FA::Private);
    r.Method(".ctor", &ShapeDrawer::Ctor);
    r.Method("Start", &ShapeDrawer::Start);
    r.Method("Update", &ShapeDrawer::Update);
    r.Method("DrawEveryFrame", &ShapeDrawer::DrawEveryFrame);
}
