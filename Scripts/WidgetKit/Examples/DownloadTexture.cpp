/*
 * Loads an image in a coroutine and puts it on the object's texture widget. Start keeps the loaded
 * texture in a field, which is how OnDestroy can find and destroy it later.
 */
#include "Scripts/WidgetKit/Examples/DownloadTexture.h"

#include "Scripts/EngineAPI/Loading/WWW.h"
#include "Scripts/WidgetKit/Core/UITexture.h"
#include "Scripts/WidgetKit/Examples/ExampleTexts.h"

using calvex::Ref;

namespace WidgetKit
{
void DownloadTexture::Reflect(calvex::ClassBuilder<DownloadTexture>& r)
{
    r.Field("url", &DownloadTexture::url, calvex::FA::Public);
    r.Field("pixelPerfect", &DownloadTexture::pixelPerfect, calvex::FA::Public);
    r.Field("mTex", &DownloadTexture::texture, calvex::FA::Private | calvex::FA::NotSerialized);
    r.Method(".ctor", &DownloadTexture::Ctor);
    r.Method("Start", &DownloadTexture::Start);
    r.Method<&DownloadTexture::OnDestroy>("OnDestroy");
}

void DownloadTexture::Ctor()
{
    url = calvex::NewString(kDownloadTextureUrl);
    pixelPerfect = true;
    OrvelEngine::MonoBehaviour::Ctor();
}

calvex::Enumerator DownloadTexture::Start()
{
    Ref<OrvelEngine::WWW> www = calvex::New<OrvelEngine::WWW>(url);
    // Hands control back to the engine until the transfer ends; the code below runs in a later
    // frame.
    co_yield www;
    texture = www->GetTexture(false);
    // Without a texture the widget keeps what it shows, and the transfer is still disposed of
    // below.
    if (!texture.IsNull())
    {
        Ref<UITexture> widget = GetComponent<UITexture>();
        if (OrvelEngine::Object::Exists(Ref<OrvelEngine::Object>(widget.Get())))
        {
            // The texture goes in before snapping because the pixel-perfect size comes from it.
            widget->SetMainTexture(texture);
            if (pixelPerfect)
                widget->SnapToPixels();
        }
    }
    www->Dispose();
}

// The texture is destroyed even if no widget ever took it.
void DownloadTexture::OnDestroy()
{
    if (!texture.IsNull())
        OrvelEngine::Object::Destroy(Ref<OrvelEngine::Object>(texture.Get()));
}
} // namespace WidgetKit
