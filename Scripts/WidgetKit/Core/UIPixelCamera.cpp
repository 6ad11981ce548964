/*
 * Start caches the camera and transform that Update reads each frame to refit the orthographic
 * size, so Start has to run first.
 */
#include "Scripts/WidgetKit/Core/UIPixelCamera.h"

#include "Scripts/EngineAPI/Math/Mathf.h"
#include "Scripts/EngineAPI/Platform/Screen.h"

namespace WidgetKit
{
void UIPixelCamera::Reflect(calvex::ClassBuilder<UIPixelCamera>& r)
{
    constexpr uint16_t kState = calvex::FA::Private | calvex::FA::NotSerialized;
    r.Field("cachedCamera", &UIPixelCamera::cachedCamera, kState);
    r.Field("transformCache", &UIPixelCamera::transformCache, kState);
    r.Method<&UIPixelCamera::Start>("Start");
    r.Method<&UIPixelCamera::Update>("Update");
}

void UIPixelCamera::Start()
{
    cachedCamera = GetComponent<OrvelEngine::Camera>();
    transformCache = get_transform();
    cachedCamera->set_orthographic(true);
}

void UIPixelCamera::Update()
{
    const OrvelEngine::Rect viewport = cachedCamera->get_rect();
    const float screenHeight = static_cast<float>(OrvelEngine::Screen::get_height());
    // A full viewport on a 720-pixel-high screen at scale 1 gives 720 * 0.5 = 360; a viewport from
    // 0.5 to 1 gives 180.
    const float size = (viewport.get_yMax() * screenHeight - viewport.get_yMin() * screenHeight) * 0.5f *
                       transformCache->get_lossyScale().y;
    // An approximately equal size is left alone, so the camera is written to after a real change.
    if (!OrvelEngine::Mathf::Approximately(size, cachedCamera->get_orthographicSize()))
        cachedCamera->set_orthographicSize(size);
}
} // namespace WidgetKit
