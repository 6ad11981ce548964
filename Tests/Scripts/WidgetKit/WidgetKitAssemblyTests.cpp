/*
 * Checks how the kit's classes are registered with the runtime: that their bytes are accounted
 * for, that lookup by name finds them on the right bases, and that generic lists share one
 * definition. The tests read the registered class data and create no objects.
 */
#include "Tests/Scripts/WidgetKit/WidgetKitFixture.h"

#include "Scripts/EngineAPI/Core/MonoBehaviour.h"
#include "Scripts/WidgetKit/Core/KitTexts.h"
#include "Scripts/WidgetKit/Core/UIWidget.h"
#include "Scripts/WidgetKit/Core/WidgetMath.h"

namespace
{
using WidgetKitAssembly = WidgetKitFixture;

// A member registered neither as a field nor as native is invisible to the
// collector and to serialization.
TEST_F(WidgetKitAssembly, EveryByteOfTheKitsClassesIsAFieldOrANativeMember)
{
    const calvex::Image* image = calvex::FindImage(WidgetKit::kAssemblyFileName);
    ASSERT_NE(image, nullptr);
    // An image with no classes would pass the loop below without checking anything, so a minimum
    // count is required first.
    EXPECT_GT(image->classes.size(), 20u);
    for (const calvex::ClassInfo* klass : image->classes)
        for (const calvex::ByteRange& gap : klass->uncoveredBytes)
            ADD_FAILURE() << calvex::FullNameOf(klass) << ": " << gap.size << " bytes at offset "
                          << gap.offset;
}

TEST_F(WidgetKitAssembly, ClassesRegisterUnderTheEmptyNamespaceOnTheirBases)
{
    const calvex::Image* image = calvex::FindImage(WidgetKit::kAssemblyFileName);
    ASSERT_NE(image, nullptr);
    struct Case
    {
        const char* name;
        const calvex::ClassInfo* klass;
        // Null where no base is checked.
        const calvex::ClassInfo* base;
    };
    for (const Case& c : {
             Case{"UIWidget", calvex::ClassOf<WidgetKit::UIWidget>(),
                  calvex::ClassOf<WidgetKit::UIRectBase>()},
             Case{"UIRectBase", calvex::ClassOf<WidgetKit::UIRectBase>(),
                  calvex::ClassOf<OrvelEngine::MonoBehaviour>()},
             Case{"RectAnchor", calvex::ClassOf<WidgetKit::RectAnchor>(), nullptr},
             Case{"WidgetGeometry", calvex::ClassOf<WidgetKit::WidgetGeometry>(), nullptr},
             Case{"WidgetMath", calvex::ClassOf<WidgetKit::WidgetMath>(), nullptr},
         })
    {
        // Pointers are compared, so the lookup by name has to reach the very record the type
        // itself uses, not a second one of the same name.
        EXPECT_EQ(calvex::FindClassInImage(image, "", c.name), c.klass) << c.name;
        EXPECT_TRUE(c.base == nullptr || calvex::IsSubclassOf(c.klass, c.base)) << c.name;
    }
    // Lists of the kit's own rects are instances of the one generic definition.
    const calvex::ClassInfo* rects =
        calvex::ClassOf<WidgetKit::BufferList<calvex::Ref<WidgetKit::UIRectBase>>>();
    // The check must stop the test here, because the next lines read through the pointer.
    ASSERT_NE(rects, nullptr);
    // The `1 in the name is the count of type parameters, so the lookup finds the open definition.
    // Lists of rects and of vectors are distinct classes that must both point to it.
    EXPECT_EQ(rects->genericDefinitionClass, calvex::FindClassInImage(image, "", "BufferList`1"));
    EXPECT_EQ(calvex::ClassOf<WidgetKit::BufferList<OrvelEngine::Vector3>>()->genericDefinitionClass,
              rects->genericDefinitionClass);
}
} // namespace
