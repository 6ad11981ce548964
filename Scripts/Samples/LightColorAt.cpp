/*
 * Counts its own Update calls in m_Frames and recolours the light on the same GameObject on the
 * one call where the count reaches atFrame.
 */
#include "Scripts/Samples/LightColorAt.h"

#include "Scripts/Samples/SampleLog.h"

void LightColorAt::Ctor()
{
    atFrame = 40;
    color = OrvelEngine::Color::White();
    m_Frames = 0;
    OrvelEngine::MonoBehaviour::Ctor();
}

void LightColorAt::Update()
{
    // With atFrame 40 the first 39 calls return here and the 40th goes on. Later counts no longer
    // match, so a missing light is reported once and not looked for again.
    if (++m_Frames != atFrame)
        return;
    calvex::Ref<OrvelEngine::Light> light = GetComponent<OrvelEngine::Light>();
    if (light.IsNull())
    {
        OrvelEngine::Debug::LogError(SampleLog::Text("LightColorAt needs a light on its GameObject"),
                                     calvex::Ref<OrvelEngine::Object>(this));
        return;
    }
    light->set_color(color);
    SampleLog::Log("light colour set after frame " + std::to_string(atFrame));
}

void LightColorAt::Reflect(calvex::ClassBuilder<LightColorAt>& r)
{
    r.Field("atFrame", &LightColorAt::atFrame, calvex::FA::Public);
    r.Field("color", &LightColorAt::color, calvex::FA::Public);
    r.Field("m_Frames", &LightColorAt::m_Frames, calvex::FA::Private);
    r.Method(".ctor", &LightColorAt::Ctor);
    r.Method("Update", &LightColorAt::Update);
}
