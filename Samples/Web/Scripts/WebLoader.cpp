#include "WebLoader.h"

#include "Runtime/Core/Utilities/Format.h"
#include "Scripts/EngineAPI/Core/Debug.h"
#include "Scripts/EngineAPI/Core/Time.h"
#include "Scripts/EngineAPI/Loading/AssetBundle.h"
#include "Scripts/EngineAPI/Loading/WWW.h"
#include "Scripts/EngineAPI/Platform/Application.h"
#include "Scripts/EngineAPI/Rendering/Material.h"
#include "Scripts/EngineAPI/Rendering/Renderer.h"
#include "Scripts/EngineAPI/Rendering/Texture2D.h"

#include <cstdlib>
#include <string_view>

using calvex::Ref;
using OrvelEngine::WWW;

namespace
{
std::string Utf8(const Ref<calvex::String>& text)
{
    return text.IsNull() ? std::string() : text->ToUtf8();
}

void Log(const std::string& text)
{
    OrvelEngine::Debug::Log(Ref<calvex::MObject>(calvex::NewString(std::string_view(text))));
}

void LogError(const std::string& text)
{
    OrvelEngine::Debug::LogError(Ref<calvex::MObject>(calvex::NewString(std::string_view(text))));
}

const char* Flag(bool value)
{
    return value ? "true" : "false";
}

// Headless frames take microseconds while a transfer takes milliseconds: a
// quit this many frames after the last step leaves the check a drawn frame.
constexpr int32_t kFramesAfterDone = 30;
constexpr int32_t kPointFilter = 0;
} // namespace

namespace Web
{
void WebLoader::Ctor()
{
    cachedVersion = 0;
    m_QuitFrame = 0;
    m_Placed = false;
    OrvelEngine::MonoBehaviour::Ctor();
}

void WebLoader::Start()
{
    StartCoroutine(Run());
}

void WebLoader::Update()
{
    if (m_QuitFrame != 0 && OrvelEngine::Time::get_frameCount() >= m_QuitFrame)
        OrvelEngine::Application::Quit();
}

void WebLoader::ShowTexture(const Ref<WWW>& www)
{
    Ref<OrvelEngine::Texture2D> texture = www->GetTexture(false);
    if (texture.IsNull())
    {
        LogError("web: no texture from " + Utf8(pngUrl));
        return;
    }
    // Point filtering: the frame shows each texel as it is, which the check compares.
    texture->set_filterMode(kPointFilter);
    GetComponent<OrvelEngine::Renderer>()->get_material()->SetTexture(
        calvex::NewString(std::string_view("_MainTex")), Ref<OrvelEngine::Texture>(texture.Get()));
    Log(Format("web: png %dx%d", texture->get_width(), texture->get_height()));
}

void WebLoader::TakeBundle(const Ref<WWW>& www, const std::string& step)
{
    Ref<OrvelEngine::AssetBundle> bundle = www->get_assetBundle();
    if (bundle.IsNull())
    {
        // The engine logged why where it failed.
        Log("web: " + step + " bundle null");
        return;
    }
    Ref<OrvelEngine::Object> prefab = bundle->LoadAsset(
        prefabPath, Ref<calvex::MObject>(calvex::TypeObjectOf(calvex::ClassOf<OrvelEngine::GameObject>())));
    if (prefab.IsNull())
        LogError("web: no prefab " + Utf8(prefabPath) + " in the " + step + " bundle");
    else if (!m_Placed)
    {
        OrvelEngine::Object::CloneSingle(
            Ref<OrvelEngine::GameObject>(static_cast<OrvelEngine::GameObject*>(prefab.Get())));
        m_Placed = true;
    }
    Log("web: " + step + " bundle loaded");
    bundle->Unload(false);
}

calvex::Enumerator WebLoader::Run()
{
    if (!Utf8(pngUrl).empty())
    {
        Ref<WWW> www = calvex::New<WWW>(pngUrl);
        co_yield www;
        ShowTexture(www);
        www->Dispose();
    }
    if (!Utf8(missingUrl).empty())
    {
        Ref<WWW> www = calvex::New<WWW>(missingUrl);
        co_yield www;
        Ref<OrvelEngine::Texture2D> texture = www->GetTexture(false);
        Log(Format("web: missing done %s, texture %dx%d, bundle null %s", Flag(www->get_isDone()),
                   texture.IsNull() ? 0 : texture->get_width(), texture.IsNull() ? 0 : texture->get_height(),
                   Flag(www->get_assetBundle().IsNull())));
        www->Dispose();
    }
    if (!Utf8(bundleUrl).empty())
    {
        Ref<WWW> www = calvex::New<WWW>(bundleUrl);
        co_yield www;
        TakeBundle(www, "streamed");
        www->Dispose();
    }
    if (!Utf8(cachedUrl).empty())
    {
        const uint32_t expected = uint32_t(std::strtoul(Utf8(crc).c_str(), nullptr, 10));
        Ref<WWW> www = WWW::LoadCachedWithCrc(cachedUrl, cachedVersion, expected);
        co_yield www;
        TakeBundle(www, Format("cached version %d", cachedVersion));
        www->Dispose();
    }
    const int32_t frame = OrvelEngine::Time::get_frameCount();
    Log(Format("web: done at frame %d", frame));
    m_QuitFrame = frame + kFramesAfterDone;
}

void WebLoader::Reflect(calvex::ClassBuilder<WebLoader>& r)
{
    r.Field("pngUrl", &WebLoader::pngUrl, calvex::FA::Public);
    r.Field("missingUrl", &WebLoader::missingUrl, calvex::FA::Public);
    r.Field("bundleUrl", &WebLoader::bundleUrl, calvex::FA::Public);
    r.Field("cachedUrl", &WebLoader::cachedUrl, calvex::FA::Public);
    r.Field("prefabPath", &WebLoader::prefabPath, calvex::FA::Public);
    r.Field("crc", &WebLoader::crc, calvex::FA::Public);
    r.Field("cachedVersion", &WebLoader::cachedVersion, calvex::FA::Public);
    r.Method(".ctor", &WebLoader::Ctor);
    r.Method("Start", &WebLoader::Start);
    r.Method("Update", &WebLoader::Update);
    r.Method("Run", &WebLoader::Run);
}
} // namespace Web
