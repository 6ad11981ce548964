#pragma once

#include "Scripts/EngineAPI/Core/MonoBehaviour.h"

namespace WidgetKit
{
// The clock the kit's animation, tooltips, click timing and culling delays
// run on: the engine's unscaled clock, which keeps running while the game's
// time scale pauses or slows the game. A component without fields.
class UnscaledClock : public OrvelEngine::MonoBehaviour
{
    CALVEX_CLASS(UnscaledClock, OrvelEngine::MonoBehaviour);

    // Seconds of unscaled time.
    static float GetTime();
    // The unscaled duration of the last frame, in seconds.
    static float GetDeltaTime();
};
} // namespace WidgetKit
