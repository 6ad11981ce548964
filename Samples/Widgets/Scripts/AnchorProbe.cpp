/*
 * Writes two "probe: " lines to the engine's debug log on the first update and then stays quiet.
 * Update reads the anchor, the stretch and the camera from the reflected fields, and m_Logged
 * makes later updates return at once.
 */
#include "AnchorProbe.h"

#include "Runtime/Core/Utilities/Format.h"
#include "Scripts/EngineAPI/Core/Debug.h"

#include <cmath>
#include <string>

namespace Widgets
{
namespace
{
void Log(const std::string& text)
{
    const std::string line = "probe: " + text;
    OrvelEngine::Debug::Log(calvex::Ref<calvex::MObject>(calvex::NewString(std::string_view(line))));
}
} // namespace

void AnchorProbe::Reflect(calvex::ClassBuilder<AnchorProbe>& r)
{
    using calvex::FA::Public;
    r.Field("anchor", &AnchorProbe::anchor, Public);
    r.Field("stretch", &AnchorProbe::stretch, Public);
    r.Field("screenCamera", &AnchorProbe::screenCamera, Public);
    r.Field("m_Logged", &AnchorProbe::m_Logged, calvex::FA::Private | calvex::FA::NotSerialized);
    r.Method<&AnchorProbe::Update>("Update");
}

void AnchorProbe::Update()
{
    if (m_Logged)
        return;
    // Set before any reference is followed, so the probe is attempted a single time, whatever the
    // lines below meet.
    m_Logged = true;
    const OrvelEngine::Vector3 at = screenCamera->WorldToScreenPoint(anchor->get_transform()->get_position());
    const OrvelEngine::Vector2 offset = anchor->pixelOffset;
    // The screen position is rounded to whole pixels, with halves going to the even neighbour in
    // the default rounding mode: 412.5 prints as 412.
    Log(Format("UIAnchor top-right, pixel offset (%g, %g): at screen (%g, %g)", offset.x, offset.y,
               std::nearbyint(at.x), std::nearbyint(at.y)));
    const calvex::Ref<WidgetKit::UIWidget> widget = stretch->GetComponent<WidgetKit::UIWidget>();
    Log(Format("UIStretch FitKeepRatio, design (%g, %g): %d x %d", stretch->initialSize.x,
               stretch->initialSize.y, widget->GetWidth(), widget->GetHeight()));
}
} // namespace Widgets
