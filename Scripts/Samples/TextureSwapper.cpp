/*
 * Counts its own updates and, at one chosen count, puts a texture on a material. Nothing happens
 * before or after that update.
 */
#include "Scripts/Samples/TextureSwapper.h"

#include "Scripts/Samples/SampleLog.h"

using SampleLog::Log;
using SampleLog::Text;

void TextureSwapper::Ctor()
{
    changeFrame = 30;
    m_Frames = 0;
    OrvelEngine::MonoBehaviour::Ctor();
}

void TextureSwapper::Update()
{
    // Testing for equality makes the rest run once: with changeFrame 30 it is the 31st Update,
    // after 30 full frames.
    if (++m_Frames != changeFrame + 1)
        return;
    // The count has already moved on, so a missing reference is reported once and the swap is not
    // tried again.
    if (!material || !texture)
    {
        OrvelEngine::Debug::LogError(Text("TextureSwapper needs a material and a texture"),
                                     calvex::Ref<OrvelEngine::Object>(this));
        return;
    }
    material->SetTexture(calvex::NewString(std::string_view("_MainTex")), texture);
    Log("gave " + material->get_name()->ToUtf8() + " the texture " + texture->get_name()->ToUtf8() +
        " after frame " + std::to_string(changeFrame));
}

void TextureSwapper::Reflect(calvex::ClassBuilder<TextureSwapper>& r)
{
    r.Field("material", &TextureSwapper::material, calvex::FA::Public);
    r.Field("texture", &TextureSwapper::texture, calvex::FA::Public);
    r.Field("changeFrame", &TextureSwapper::changeFrame, calvex::FA::Public);
    r.Field("m_Frames", &TextureSwapper::m_Frames, calvex::FA::Private);
    r.Method(".ctor", &TextureSwapper::Ctor);
    r.Method("Update", &TextureSwapper::Update);
}
