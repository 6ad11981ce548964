/*
 * Script components that write a text line to one shared log when layout calls them, so tests can
 * compare the order of the passes. The size probes also supply sizes from plain fields, and one of
 * them can run a test's hook in the middle of a pass. The log outlives each test, so it has to be
 * cleared before the part being measured.
 */
#include "Tests/Scripts/EngineUI/LayoutTestScripts.h"

#include "Scripts/EngineAPI/Core/GameObject.h"
#include "Tests/Scripts/EngineUI/UITestScripts.h"

namespace UITest
{
namespace
{
// Lines carry the object's name, not the component's, so two probes on one object log identical
// lines.
std::string NameOf(OrvelEngine::Component& component)
{
    return component.get_gameObject()->get_name()->ToUtf8();
}
} // namespace

std::vector<std::string>& LayoutLog()
{
    static std::vector<std::string> log;
    return log;
}

void SizeProbe::Reflect(calvex::ClassBuilder<SizeProbe>& r)
{
    r.Implements<OrvelEngine::UI::ILayoutSizeSource>();
    r.Native(&SizeProbe::minWidth);
    r.Native(&SizeProbe::preferredWidth);
    r.Native(&SizeProbe::flexibleWidth);
    r.Native(&SizeProbe::minHeight);
    r.Native(&SizeProbe::preferredHeight);
    r.Native(&SizeProbe::flexibleHeight);
    r.Native(&SizeProbe::layoutPriority);
    r.Method(".ctor", &SizeProbe::Ctor);
}

void SizeProbe::Ctor()
{
    // A negative size means no value, so a new probe takes part in the passes without affecting
    // the resolved sizes.
    minWidth = preferredWidth = flexibleWidth = minHeight = preferredHeight = flexibleHeight = -1;
    layoutPriority = 1;
}

void SizeProbe::ComputeHorizontalSizes()
{
    Log("sizeH");
}

void SizeProbe::ComputeVerticalSizes()
{
    Log("sizeV");
}

void SizeProbe::Log(const char* what)
{
    LayoutLog().push_back(std::string(what) + " " + NameOf(*this));
}

void GroupProbe::Reflect(calvex::ClassBuilder<GroupProbe>& r)
{
    r.Implements<OrvelEngine::UI::ILayoutDriver>();
    r.Implements<OrvelEngine::UI::ILayoutGroupDriver>();
    r.Method(".ctor", &GroupProbe::Ctor);
}

void GroupProbe::Ctor()
{
    // The base sets the priority to 1, so it has to run before the 0 below.
    SizeProbe::Ctor();
    layoutPriority = 0;
}

void SelfProbe::Reflect(calvex::ClassBuilder<SelfProbe>& r)
{
    // Without a size source here, an object holding just this probe ends the size passes, yet
    // still gets placed.
    r.Implements<OrvelEngine::UI::ILayoutDriver>();
    r.Implements<OrvelEngine::UI::ILayoutSelfDriver>();
}

void SelfProbe::ApplyHorizontalLayout()
{
    LayoutLog().push_back("selfH " + NameOf(*this));
}

void SelfProbe::ApplyVerticalLayout()
{
    LayoutLog().push_back("selfV " + NameOf(*this));
}

void ChangingProbe::Reflect(calvex::ClassBuilder<ChangingProbe>& r)
{
    (void)r;
}

void ChangingProbe::ComputeVerticalSizes()
{
    // Logged first, so lines caused by the hook come after this one. A hook that rebuilds this
    // object re-enters here and must guard itself.
    SizeProbe::ComputeVerticalSizes();
    if (onComputeVertical)
        onComputeVertical();
}

void OldGroupData::Reflect(calvex::ClassBuilder<OldGroupData>& r)
{
    r.Field("m_Alignment", &OldGroupData::m_Alignment, calvex::FA::Public);
}

void RegisterLayoutTestScripts(calvex::AssemblyBuilder& a)
{
    a.Class<SizeProbe>(kNamespace, "SizeProbe");
    a.Class<GroupProbe>(kNamespace, "GroupProbe");
    a.Class<SelfProbe>(kNamespace, "SelfProbe");
    a.Class<ChangingProbe>(kNamespace, "ChangingProbe");
    a.Class<OldGroupData>(kNamespace, "OldGroupData");
}
} // namespace UITest
