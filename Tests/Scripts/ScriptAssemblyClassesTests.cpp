#include "Tests/Runtime/Mono/ScriptFieldTestSupport.h"
#include "Tests/Scripts/Game/GameTestSupport.h"

#include "Platform/Calvex/Metadata.h"
#include "Scripts/Analytics/AnalyticsAssembly.h"
#include "Scripts/Analytics/AnalyticsTexts.h"
#include "Scripts/EngineUI/Core/EngineUIAssembly.h"
#include "Scripts/Samples/GameAssembly.h"
#include "Scripts/WidgetKit/Core/KitTexts.h"
#include "Scripts/WidgetKit/Core/WidgetKitAssembly.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace
{
using calvex::ClassInfo;

class ScriptAssemblyClasses : public ScriptFieldFixture
{
protected:
    static void SetUpTestSuite()
    {
        ScriptFieldFixture::SetUpTestSuite();
        if (calvex::FindImage(WidgetKit::kAssemblyFileName) == nullptr)
            calvex::LoadAssembly(WidgetKit::GetWidgetKitAssemblyEntry());
        LoadTouchGameAssembly();
        if (calvex::FindImage(OrvelEngine::UI::kAssemblyFileName) == nullptr)
            calvex::LoadAssembly(OrvelEngine::UI::GetEngineUIAssemblyEntry());
        if (calvex::FindImage(OrvelEngine::Analytics::Texts::kAssemblyFileName) == nullptr)
            calvex::LoadAssembly(OrvelEngine::Analytics::GetAnalyticsAssemblyEntry());
        if (calvex::FindImage("Game.dll") == nullptr)
            calvex::LoadAssembly(GetSampleGameAssemblyEntry());
    }
};

bool HasInterface(const ClassInfo& klass, const ClassInfo* wanted)
{
    return std::any_of(klass.interfaces.begin(), klass.interfaces.end(),
                       [wanted](const calvex::InterfaceEntry& entry)
                       { return entry.interfaceClass == wanted; });
}

// An assembly completes its classes in registration order, each from its parent's record as it is at that
// moment: a class registered before a parent of the same assembly loses the parent's interfaces (no event
// of theirs reaches it), virtual slots and traced fields, without any error. Every library the engine
// ships is checked, not only the one where it was found.
TEST_F(ScriptAssemblyClasses, EveryClassOfEveryLibraryHoldsWhatItsParentHolds)
{
    int32_t images = 0;
    for (const calvex::Image* image : calvex::LoadedImages())
    {
        ++images;
        for (const ClassInfo* klass : image->classes)
        {
            const ClassInfo* parent = klass->parent;
            if (parent == nullptr || klass->IsInterface() || klass->valueType)
                continue;
            for (const calvex::InterfaceEntry& entry : parent->interfaces)
                EXPECT_TRUE(HasInterface(*klass, entry.interfaceClass))
                    << image->name << ": " << klass->name << " lacks " << entry.interfaceClass->name << " of "
                    << parent->name;
            EXPECT_GE(klass->vtable.size(), parent->vtable.size()) << image->name << ": " << klass->name;
            const std::vector<int32_t>& inherited = parent->referenceOffsets;
            EXPECT_TRUE(klass->referenceOffsets.size() >= inherited.size() &&
                        std::equal(inherited.begin(), inherited.end(), klass->referenceOffsets.begin()))
                << image->name << ": " << klass->name << " lacks traced fields of " << parent->name;
        }
    }
    EXPECT_GE(images, 8) << "the corlib, the engine API and the six libraries";
}
} // namespace
