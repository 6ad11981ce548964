/*
 * Fits a camera's viewport to the area between two markers. Start finds the cameras, and
 * LateUpdate projects the markers through the reference camera, turns the pixels into fractions of
 * the screen and writes the viewport and the orthographic size where they differ.
 */
#include "Scripts/WidgetKit/Core/UIViewport.h"

#include "Scripts/EngineAPI/Platform/Screen.h"

using calvex::Ref;
using OrvelEngine::Rect;
using OrvelEngine::Vector3;

namespace WidgetKit
{
void UIViewport::Reflect(calvex::ClassBuilder<UIViewport>& r)
{
    using calvex::FA::Public;
    r.Field("referenceCamera", &UIViewport::referenceCamera, Public);
    r.Field("markerTopLeft", &UIViewport::markerTopLeft, Public);
    r.Field("markerBottomRight", &UIViewport::markerBottomRight, Public);
    r.Field("fullHeightSize", &UIViewport::fullHeightSize, Public);
    r.Field("cachedCamera", &UIViewport::cachedCamera, calvex::FA::Private | calvex::FA::NotSerialized);
    r.Method(".ctor", &UIViewport::Ctor);
    r.Method<&UIViewport::Start>("Start");
    r.Method<&UIViewport::LateUpdate>("LateUpdate");
}

void UIViewport::Ctor()
{
    fullHeightSize = 1.0f;
    OrvelEngine::MonoBehaviour::Ctor();
}

void UIViewport::Start()
{
    cachedCamera = GetComponent<OrvelEngine::Camera>();
    // The main camera is looked up only here; if there is none, LateUpdate stays idle until
    // referenceCamera is set.
    if (referenceCamera.IsNull())
        referenceCamera = OrvelEngine::Camera::get_main();
}

void UIViewport::LateUpdate()
{
    if (markerTopLeft.IsNull() || markerBottomRight.IsNull() || cachedCamera.IsNull() ||
        referenceCamera.IsNull())
        return;
    const Vector3 tl = referenceCamera->WorldToScreenPoint(markerTopLeft->get_position());
    const Vector3 br = referenceCamera->WorldToScreenPoint(markerBottomRight->get_position());
    const float width = static_cast<float>(OrvelEngine::Screen::get_width());
    const float height = static_cast<float>(OrvelEngine::Screen::get_height());
    // Viewports start at the lower left, so x comes from one marker and y from the other. On a
    // 1000 by 500 screen, markers at (250, 400) and (750, 100) give 0.25, 0.2, 0.5, 0.6.
    const Rect rect{tl.x / width, br.y / height, (br.x - tl.x) / width, (tl.y - br.y) / height};
    const Rect current = cachedCamera->get_rect();
    if (rect.x != current.x || rect.y != current.y || rect.width != current.width ||
        rect.height != current.height)
        cachedCamera->set_rect(rect);
    // Size and viewport height shrink together, so a world unit covers as many pixels as in a
    // full-height view.
    const float size = fullHeightSize * rect.height;
    if (cachedCamera->get_orthographicSize() != size)
        cachedCamera->set_orthographicSize(size);
}
} // namespace WidgetKit
