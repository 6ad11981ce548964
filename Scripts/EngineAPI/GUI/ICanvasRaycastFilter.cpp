#include "Scripts/EngineAPI/GUI/ICanvasRaycastFilter.h"

namespace OrvelEngine
{
void ICanvasRaycastFilter::Reflect(calvex::ClassBuilder<ICanvasRaycastFilter>& r)
{
    using calvex::MA::Abstract;
    using calvex::MA::Public;
    using calvex::MA::Virtual;
    r.Method("IsRaycastLocationValid", &ICanvasRaycastFilter::IsRaycastLocationValid,
             Public | Virtual | Abstract);
}
} // namespace OrvelEngine
