#include "Tests/Scripts/EngineUI/EngineUIFixture.h"

#include "Platform/Calvex/Metadata.h"
#include "Scripts/EngineUI/Core/EngineUIAssembly.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace
{
using calvex::ClassInfo;

class EngineUIAssemblyTests : public EngineUIFixture
{
};

bool HasInterface(const ClassInfo& klass, const ClassInfo* wanted)
{
    return std::any_of(klass.interfaces.begin(), klass.interfaces.end(),
                       [wanted](const calvex::InterfaceEntry& entry)
                       { return entry.interfaceClass == wanted; });
}

// The assembly completes its classes in registration order, each from its parent's record as it is at
// that moment: a class registered before its parent would lose the parent's interfaces (no event of
// theirs reaches it), virtual slots and traced fields without any error.
TEST_F(EngineUIAssemblyTests, EveryClassHoldsWhatItsParentHolds)
{
    const calvex::Image* image = calvex::FindImage(OrvelEngine::UI::kAssemblyFileName);
    ASSERT_NE(image, nullptr);
    int32_t checked = 0;
    for (const ClassInfo* klass : image->classes)
    {
        const ClassInfo* parent = klass->parent;
        if (parent == nullptr || klass->IsInterface() || klass->valueType)
            continue;
        ++checked;
        for (const calvex::InterfaceEntry& entry : parent->interfaces)
            EXPECT_TRUE(HasInterface(*klass, entry.interfaceClass))
                << klass->name << " lacks " << entry.interfaceClass->name << " of " << parent->name;
        EXPECT_GE(klass->vtable.size(), parent->vtable.size()) << klass->name;
        const std::vector<int32_t>& inherited = parent->referenceOffsets;
        EXPECT_TRUE(klass->referenceOffsets.size() >= inherited.size() &&
                    std::equal(inherited.begin(), inherited.end(), klass->referenceOffsets.begin()))
            << klass->name << " lacks traced fields of " << parent->name;
    }
    EXPECT_GT(checked, 50);
}
} // namespace
