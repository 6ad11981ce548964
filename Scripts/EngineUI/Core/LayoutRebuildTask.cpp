/*
 * Accepts a rebuild request and returns at once without touching the rect.
 */
#include "Scripts/EngineUI/Core/LayoutRebuildTask.h"

namespace OrvelEngine::UI
{
void LayoutRebuildTask::RequestLayoutRebuild(const calvex::Ref<RectTransform>&)
{
}
} // namespace OrvelEngine::UI
