#include "Scripts/EngineUI/Core/EngineUIAssembly.h"

#include "Scripts/EngineUI/Core/BaseMeshEffect.h"
#include "Scripts/EngineUI/Core/CanvasUpdateRegistry.h"
#include "Scripts/EngineUI/Core/ColorTween.h"
#include "Scripts/EngineUI/Core/Graphic.h"
#include "Scripts/EngineUI/Core/Outline.h"
#include "Scripts/EngineUI/Core/Shadow.h"
#include "Scripts/EngineUI/Core/UIComponentBase.h"
#include "Scripts/EngineUI/Core/VertexHelper.h"

namespace OrvelEngine::UI
{
void RegisterEngineUIAssembly(calvex::AssemblyBuilder& a)
{
    const char* ns = kManagedNamespace;
    constexpr uint32_t kAbstract = calvex::TA::Public | calvex::TA::Abstract;
    a.Interface<ICanvasElement>(ns, "ICanvasElement");
    a.Interface<IMeshModifier>(ns, "IMeshModifier");
    a.Interface<IMaterialModifier>(ns, "IMaterialModifier");
    a.Class<UIComponentBase>(ns, "UIComponentBase", kAbstract);
    a.Class<ColorTweenCallback>(ns, "ColorTweenCallback");
    a.Class<FloatTweenCallback>(ns, "FloatTweenCallback");
    a.Class<Graphic::ColorTweenRunner>(ns, "ColorTweenRunner");
    a.Class<TweenRunner<FloatTween>>(ns, "FloatTweenRunner");
    a.Class<VertexHelper>(ns, "VertexHelper");
    a.Class<Graphic>(ns, "Graphic", kAbstract);
    a.Class<BaseMeshEffect>(ns, "BaseMeshEffect", kAbstract);
    a.Class<Shadow>(ns, "Shadow");
    a.Class<Outline>(ns, "Outline");
    a.Class<PositionAsUV1>(ns, "PositionAsUV1");
}

calvex::AssemblyEntry GetEngineUIAssemblyEntry()
{
    return calvex::AssemblyEntry{kAssemblyFileName, &RegisterEngineUIAssembly};
}
} // namespace OrvelEngine::UI
