/*
 * Checks that renamed serialized fields of the event components still find data stored under their
 * earlier names. One test fills old-layout objects from the test library, passes them through
 * Carry into current components and reads the result back through the getters. The other moves no
 * data: it looks up the descriptions of a reference field and a list field and compares the former
 * names recorded there.
 */
#include "Tests/Scripts/EngineUI/EventTestScripts.h"
#include "Tests/Scripts/EngineUI/UIStoredFieldsFixture.h"

#include "Platform/Calvex/FieldFormerNames.h"
#include "Scripts/EngineUI/EventSystem/EventSystem.h"
#include "Scripts/EngineUI/EventSystem/EventTrigger.h"
#include "Scripts/EngineUI/EventSystem/GraphicRaycaster.h"
#include "Scripts/EngineUI/EventSystem/StandaloneInputModule.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
using namespace OrvelEngine::UI;

// The field passes over the event components, with the test library's old data beside them.
class EventStoredFields : public UIStoredFieldsFixture
{
};

TEST_F(EventStoredFields, DataStoredUnderTheFormerNamesIsRead)
{
    auto* old = Instance<UITest::OldModuleData>("OldModuleData", true);
    ASSERT_NE(old, nullptr);
    old->m_AllowActivationOnMobileDevice = true;
    old->m_AllowActivationOnStandalone = true;
    auto* standalone = Instance<StandaloneInputModule>("StandaloneInputModule", false);
    auto* touch = Instance<TouchInputModule>("TouchInputModule", false);
    ASSERT_NE(standalone, nullptr);
    ASSERT_NE(touch, nullptr);
    // One old object feeds both modules. Its class is unrelated to theirs, so the field names are
    // what joins the data to the target.
    Carry(old, standalone);
    Carry(old, touch);
    EXPECT_TRUE(standalone->get_forceModuleActive());
    EXPECT_TRUE(touch->get_forceModuleActive());

    auto* oldRaycaster = Instance<UITest::OldRaycasterData>("OldRaycasterData", true);
    // A new raycaster skips reversed graphics, so a false read back below must have come from the
    // old data.
    oldRaycaster->ignoreReversedGraphics = false;
    // Held as a plain integer here; 3 has to arrive as BlockingObjects::All.
    oldRaycaster->blockingObjects = 3;
    auto* raycaster = Instance<GraphicRaycaster>("GraphicRaycaster", false);
    ASSERT_NE(raycaster, nullptr);
    Carry(oldRaycaster, raycaster);
    EXPECT_FALSE(raycaster->get_ignoreReversedGraphics());
    EXPECT_EQ(raycaster->get_blockingObjects(), BlockingObjects::All);
}

// The reference and list fields name their former names too (their round trip needs a scene file).
TEST_F(EventStoredFields, TheSelectionAndTheTriggerListNameTheirFormerNames)
{
    struct Case
    {
        const calvex::ClassInfo* klass;
        const char* field;
        const char* formerName;
    };
    for (const Case& c : {Case{calvex::ClassOf<EventSystem>(), "m_FirstSelected", "m_Selected"},
                          Case{calvex::ClassOf<EventTrigger>(), "m_Triggers", "delegates"}})
    {
        const calvex::FieldInfo* found = nullptr;
        for (const auto& field : c.klass->fields)
            if (field->name == std::string(c.field))
                found = field.get();
        // Ends the test before the null pointer is dereferenced when a class has no field of that
        // name.
        ASSERT_NE(found, nullptr) << c.field;
        // The whole list is compared, so an extra former name fails just as a missing one does.
        EXPECT_EQ(calvex::FieldFormerNames(*found), (std::vector<std::string>{c.formerName})) << c.field;
    }
}
} // namespace
