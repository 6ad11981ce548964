/*
 * Drives the debug overlay through its static functions and checks the lines it keeps and the
 * single scene object that carries it. The lines, the raycast flag and the instance are static, so
 * the fixture resets them after the test.
 */
#include "Tests/Scripts/WidgetKit/KitSceneFixture.h"

#include "Platform/Calvex/Boxed.h"
#include "Scripts/WidgetKit/Core/KitTexts.h"
#include "Scripts/WidgetKit/Core/WidgetDebug.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
using calvex::Ref;
using WidgetKit::WidgetDebug;

class WidgetDebugOverlay : public KitSceneFixture
{
protected:
    void SetUp() override
    {
        KitSceneFixture::SetUp();
        EnableScriptComponents();
    }
    // Static state would outlive the scene. The reset comes before the base teardown, and a test
    // that expects no overlay at its start relies on it.
    void TearDown() override
    {
        WidgetDebug::Clear();
        WidgetDebug::raycastDebug = false;
        WidgetDebug::overlayInstance = Ref<WidgetDebug>();
        KitSceneFixture::TearDown();
    }
};

TEST_F(WidgetDebugOverlay, KeepsTheLast21LinesOnOneObjectMadeOnDemand)
{
    EXPECT_TRUE(WidgetDebug::overlayInstance.IsNull());
    for (int i = 0; i < 25; ++i)
        WidgetDebug::Log(calvex::String::FromUtf8("line " + std::to_string(i)));
    ASSERT_EQ(WidgetDebug::overlayLines->Count(), 21);
    EXPECT_EQ(WidgetDebug::overlayLines->At(0)->ToUtf8(), "line 4");
    EXPECT_EQ(WidgetDebug::overlayLines->At(20)->ToUtf8(), "line 24");
    ASSERT_FALSE(WidgetDebug::overlayInstance.IsNull());
    EXPECT_EQ(WidgetDebug::overlayInstance->get_gameObject()->get_name()->ToUtf8(),
              WidgetKit::kDebugOverlayName);
    const Ref<WidgetDebug> first = WidgetDebug::overlayInstance;
    WidgetDebug::SetRaycastDebug(true);
    EXPECT_EQ(WidgetDebug::overlayInstance.Get(), first.Get()) << "one overlay";
    EXPECT_TRUE(WidgetDebug::GetRaycastDebug());

    // Element 1 stays null and logs as empty text between two separators. The whole array makes
    // one line, which lands at index 20 because the list is already full.
    Ref<calvex::Array<Ref<calvex::MObject>>> parts = calvex::Array<Ref<calvex::MObject>>::New(3);
    (*parts)[0] = Ref<calvex::MObject>(calvex::String::FromUtf8("a").Get());
    (*parts)[2] = Ref<calvex::MObject>(calvex::Boxed<int32_t>::New(3).Get());
    WidgetDebug::Log(parts);
    EXPECT_EQ(WidgetDebug::overlayLines->At(20)->ToUtf8(), "a, , 3") << "each object's own text";
    WidgetDebug::Clear();
    EXPECT_EQ(WidgetDebug::overlayLines->Count(), 0);
}
} // namespace
