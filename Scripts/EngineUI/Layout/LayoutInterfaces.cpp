/*
 * Describes the layout interfaces to the managed type system, so that components can be asked by
 * interface whether they report sizes, place rects or opt out. Each Reflect lists the calls an
 * implementer has to provide, and RegisterLayoutInterfaces adds the interfaces to the assembly
 * under the shared managed namespace.
 */
#include "Scripts/EngineUI/Layout/LayoutInterfaces.h"

#include "Scripts/EngineUI/Core/EngineUIAssembly.h"

namespace OrvelEngine::UI
{
namespace
{
// Abstract as well as virtual: the interfaces carry no default bodies, matching the pure virtual
// C++ declarations.
constexpr uint16_t kAbstractMethod = calvex::MA::Public | calvex::MA::Virtual | calvex::MA::Abstract;
} // namespace

void ILayoutSizeSource::Reflect(calvex::ClassBuilder<ILayoutSizeSource>& r)
{
    r.Method("ComputeHorizontalSizes", &ILayoutSizeSource::ComputeHorizontalSizes, kAbstractMethod);
    r.Method("ComputeVerticalSizes", &ILayoutSizeSource::ComputeVerticalSizes, kAbstractMethod);
    r.Method("get_minWidth", &ILayoutSizeSource::get_minWidth, kAbstractMethod);
    r.Method("get_preferredWidth", &ILayoutSizeSource::get_preferredWidth, kAbstractMethod);
    r.Method("get_flexibleWidth", &ILayoutSizeSource::get_flexibleWidth, kAbstractMethod);
    r.Method("get_minHeight", &ILayoutSizeSource::get_minHeight, kAbstractMethod);
    r.Method("get_preferredHeight", &ILayoutSizeSource::get_preferredHeight, kAbstractMethod);
    r.Method("get_flexibleHeight", &ILayoutSizeSource::get_flexibleHeight, kAbstractMethod);
    r.Method("get_layoutPriority", &ILayoutSizeSource::get_layoutPriority, kAbstractMethod);
}

void ILayoutDriver::Reflect(calvex::ClassBuilder<ILayoutDriver>& r)
{
    r.Method("ApplyHorizontalLayout", &ILayoutDriver::ApplyHorizontalLayout, kAbstractMethod);
    r.Method("ApplyVerticalLayout", &ILayoutDriver::ApplyVerticalLayout, kAbstractMethod);
}

// Empty because this is a marker: the type itself is the information, and the placement work goes
// through ILayoutDriver, which has to be implemented beside it.
void ILayoutSelfDriver::Reflect(calvex::ClassBuilder<ILayoutSelfDriver>&)
{
}

void ILayoutGroupDriver::Reflect(calvex::ClassBuilder<ILayoutGroupDriver>&)
{
}

void ILayoutExclusion::Reflect(calvex::ClassBuilder<ILayoutExclusion>& r)
{
    r.Method("get_excludeFromLayout", &ILayoutExclusion::get_excludeFromLayout, kAbstractMethod);
}

void RegisterLayoutInterfaces(calvex::AssemblyBuilder& a)
{
    // One namespace for all five, the same one the rest of the assembly can use through the
    // constant.
    const char* ns = kManagedNamespace;
    a.Interface<ILayoutSizeSource>(ns, "ILayoutSizeSource");
    a.Interface<ILayoutDriver>(ns, "ILayoutDriver");
    a.Interface<ILayoutSelfDriver>(ns, "ILayoutSelfDriver");
    a.Interface<ILayoutGroupDriver>(ns, "ILayoutGroupDriver");
    a.Interface<ILayoutExclusion>(ns, "ILayoutExclusion");
}
} // namespace OrvelEngine::UI
