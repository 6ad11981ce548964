#pragma once

#include "Scripts/EngineAPI/Core/MonoBehaviour.h"

namespace WidgetKit
{
// A bar's or slider's change callback that sets every active tween on the object and below to
// last from 2 s (value 0) down to 0.5 s (value 1). Outside a bar's callbacks it fails with the
// runtime's null-reference error as soon as there is a tween, as example code may.
class TweenDurationFromBar : public OrvelEngine::MonoBehaviour
{
    CALVEX_CLASS(TweenDurationFromBar, OrvelEngine::MonoBehaviour);

public:
    void SetDurationFromCurrentBar();
};
} // namespace WidgetKit
