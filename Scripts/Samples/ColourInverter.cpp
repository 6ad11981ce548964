/*
 * Draws the source image over the destination with one quad per call, after binding the target,
 * the texture and the pass in that order. The early exits leave the destination active with
 * nothing drawn by this script.
 */
#include "Scripts/Samples/ColourInverter.h"

#include "Scripts/EngineAPI/Rendering/GL.h"
#include "Scripts/Samples/SampleLog.h"

using calvex::Ref;
using OrvelEngine::GL;
using SampleLog::Text;

void ColourInverter::Ctor()
{
    m_Reported = false;
    OrvelEngine::MonoBehaviour::Ctor();
}

void ColourInverter::OnRenderImage(Ref<OrvelEngine::RenderTexture> source,
                                   Ref<OrvelEngine::RenderTexture> destination)
{
    OrvelEngine::RenderTexture::set_active(destination);
    if (!material)
    {
        if (!m_Reported)
            OrvelEngine::Debug::LogError(Text("ColourInverter needs a material"),
                                         Ref<OrvelEngine::Object>(this));
        // Set on the first failure, so later frames stay silent.
        m_Reported = true;
        return;
    }
    material->SetTexture(calvex::NewString(std::string_view("_MainTex")), source);
    if (!material->SetPass(0))
        return;
    // The shader samples where each corner lies: (0, 0) to (1, 1) over the target.
    GL::PushMatrix();
    // Maps x and y from 0 to 1 onto the whole target, whatever its size; the push and pop around
    // it restore the caller's matrices.
    GL::LoadOrtho();
    GL::Begin(GL::QUADS);
    GL::Vertex3(0.0f, 0.0f, 0.1f);
    GL::Vertex3(0.0f, 1.0f, 0.1f);
    GL::Vertex3(1.0f, 1.0f, 0.1f);
    GL::Vertex3(1.0f, 0.0f, 0.1f);
    GL::End();
    GL::PopMatrix();
}

void ColourInverter::Reflect(calvex::ClassBuilder<ColourInverter>& r)
{
    r.Field("material", &ColourInverter::material, calvex::FA::Public);
    r.Field("m_Reported", &ColourInverter::m_Reported, calvex::FA::Private);
    r.Method(".ctor", &ColourInverter::Ctor);
    r.Method("OnRenderImage", &ColourInverter::OnRenderImage);
}
