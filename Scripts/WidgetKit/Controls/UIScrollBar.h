#pragma once

#include "Scripts/WidgetKit/Controls/UISlider.h"

namespace WidgetKit
{
// A slider whose foreground is a window of barSize of the track travelling
// along it (the value places the window's middle between half a bar from
// either end), as a scroll view drives and reads it. Its foreground is never
// turned off; pressing and dragging the window drags it like a thumb.
class UIScrollBar : public UISlider
{
    CALVEX_CLASS(UIScrollBar, UISlider);

public:
    float barSize;
    // Fields of the older form, read once by Upgrade (direction 2: done).
    float legacyScrollValue;
    int32_t legacyScrollDirection;

    void Ctor();

    float GetBarSize() const { return barSize; }
    // Clamped; a change redraws at the next update; while active it runs onChange and redraws now.
    void SetBarSize(float size);

    void Upgrade() override;
    void OnStart() override;
    float LocalToValue(Vector2 local) override;
    void ForceUpdate() override;
};
} // namespace WidgetKit
