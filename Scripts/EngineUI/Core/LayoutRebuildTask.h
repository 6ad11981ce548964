#pragma once

#include "Scripts/EngineAPI/GUI/RectTransform.h"

// The layout's entry for components whose size or place changed: it queues the nearest layout root
// above the rect for the canvas update pass. Until the layout components exist no rect has one, so it
// queues nothing.
namespace OrvelEngine::UI
{
class LayoutRebuildTask
{
public:
    static void RequestLayoutRebuild(const calvex::Ref<RectTransform>& rect);
};
} // namespace OrvelEngine::UI
