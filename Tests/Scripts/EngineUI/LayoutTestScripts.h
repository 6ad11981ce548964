#pragma once

#include "Scripts/EngineAPI/Core/MonoBehaviour.h"
#include "Scripts/EngineUI/Layout/LayoutInterfaces.h"

#include <functional>
#include <string>
#include <vector>

// Script classes of the test library that take part in layout as a game's classes do, logging each call
// as "what object" into LayoutLog (process-wide; tests clear it).
namespace UITest
{
std::vector<std::string>& LayoutLog();

// A size source with settable values (all -1, priority 1 at first).
class SizeProbe : public OrvelEngine::MonoBehaviour, public OrvelEngine::UI::ILayoutSizeSource
{
    CALVEX_CLASS(SizeProbe, OrvelEngine::MonoBehaviour);

public:
    void Ctor();
    void ComputeHorizontalSizes() override;
    void ComputeVerticalSizes() override;
    float get_minWidth() override { return minWidth; }
    float get_preferredWidth() override { return preferredWidth; }
    float get_flexibleWidth() override { return flexibleWidth; }
    float get_minHeight() override { return minHeight; }
    float get_preferredHeight() override { return preferredHeight; }
    float get_flexibleHeight() override { return flexibleHeight; }
    int32_t get_layoutPriority() override { return layoutPriority; }

    float minWidth, preferredWidth, flexibleWidth, minHeight, preferredHeight, flexibleHeight;
    int32_t layoutPriority;

protected:
    void Log(const char* what);
};

// A size source that also places children, as a layout group does (priority 0).
class GroupProbe : public SizeProbe,
                   public OrvelEngine::UI::ILayoutDriver,
                   public OrvelEngine::UI::ILayoutGroupDriver
{
    CALVEX_CLASS(GroupProbe, SizeProbe);

public:
    void Ctor();
    void ApplyHorizontalLayout() override { Log("placeH"); }
    void ApplyVerticalLayout() override { Log("placeV"); }
};

// Sizes its own rect, as a fitter does.
class SelfProbe : public OrvelEngine::MonoBehaviour,
                  public OrvelEngine::UI::ILayoutDriver,
                  public OrvelEngine::UI::ILayoutSelfDriver
{
    CALVEX_CLASS(SelfProbe, OrvelEngine::MonoBehaviour);

public:
    void ApplyHorizontalLayout() override;
    void ApplyVerticalLayout() override;
};

// A size source whose vertical compute runs a hook after logging, as a game's layout code that changes
// components in the middle of a rebuild would.
class ChangingProbe : public SizeProbe
{
    CALVEX_CLASS(ChangingProbe, SizeProbe);

public:
    void ComputeVerticalSizes() override;
    std::function<void()> onComputeVertical;
};

// A group's child alignment as older stored files hold it, under its former name.
class OldGroupData : public OrvelEngine::MonoBehaviour
{
    CALVEX_CLASS(OldGroupData, OrvelEngine::MonoBehaviour);

public:
    int32_t m_Alignment;
};

void RegisterLayoutTestScripts(calvex::AssemblyBuilder& a);
} // namespace UITest
