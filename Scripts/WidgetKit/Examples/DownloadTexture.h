#pragma once

#include "Platform/Calvex/Enumerator.h"
#include "Scripts/EngineAPI/Core/MonoBehaviour.h"
#include "Scripts/EngineAPI/Rendering/Texture2D.h"

namespace WidgetKit
{
// Shows an image from a URL on the object's texture widget, sized pixel-perfect if asked. The
// transfer is released when it ends, and the texture when the component goes.
class DownloadTexture : public OrvelEngine::MonoBehaviour
{
    CALVEX_CLASS(DownloadTexture, OrvelEngine::MonoBehaviour);

public:
    calvex::Ref<calvex::String> url;
    bool pixelPerfect;
    calvex::Ref<OrvelEngine::Texture2D> texture;

    void Ctor();
    calvex::Enumerator Start();
    void OnDestroy();
};
} // namespace WidgetKit
