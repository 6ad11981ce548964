#pragma once

#include "Scripts/EngineAPI/EngineAPI.h"
#include "Scripts/WidgetKit/Core/UIAnchor.h"
#include "Scripts/WidgetKit/Core/UIStretch.h"
#include "Scripts/WidgetKit/Core/UIWidget.h"

namespace Widgets
{
// In the layout scene, at its first update (after every component started):
// logs where the scene's screen anchor put its object, as the camera sees
// it, and the size the scene's screen stretch gave its widget, one "probe: "
// line each (Samples/Widgets/expected-*.txt).
class AnchorProbe : public OrvelEngine::MonoBehaviour
{
    CALVEX_CLASS(AnchorProbe, OrvelEngine::MonoBehaviour);

public:
    calvex::Ref<WidgetKit::UIAnchor> anchor;
    calvex::Ref<WidgetKit::UIStretch> stretch;
    calvex::Ref<OrvelEngine::Camera> screenCamera;

    void Update();

private:
    bool m_Logged;
};
} // namespace Widgets
