/*
 * Drives a spring that moves a panel towards a target, and measures how far one step takes it. The
 * fixture makes a fresh panel for each test, and Begin puts the spring on that panel's object.
 * Calling Step directly sets the frame length by hand, while RunFrame shows whether an enabled or
 * disabled spring runs by itself. Finish callbacks are counted in a file-level counter that SetUp
 * clears.
 */
#include "Tests/Scripts/WidgetKit/KitSceneFixture.h"

#include "Scripts/WidgetKit/Core/SpringPanel.h"
#include "Scripts/WidgetKit/Core/UIPanel.h"

#include <cmath>

namespace
{
using calvex::Ref;
using OrvelEngine::Vector2;
using OrvelEngine::Vector3;
using WidgetKit::SpringPanel;
using WidgetKit::UIPanel;

int32_t s_Finished = 0;
// A plain function without arguments, so a delegate can bind to it; the count therefore has to
// live outside the fixture.
void CountFinish()
{
    ++s_Finished;
}

class SpringPanelMotion : public KitSceneFixture
{
protected:
    void SetUp() override
    {
        KitSceneFixture::SetUp();
        EnableScriptComponents();
        panel = AddKit<UIPanel>(Object("Scrolled"), "UIPanel");
        RunFrame();
        s_Finished = 0;
    }
    float X() { return panel->get_transform()->get_localPosition().x; }

    Ref<UIPanel> panel;
};

// At strength 10 each millisecond leaves 99 % of the distance, so 16 ms covers 1 - 0.99^16, about
// 0.149, or 149 of the 1000 units. The clip offset moves by the same amount the other way.
TEST_F(SpringPanelMotion, EachFrameClosesTheSpringsShareOfTheDistanceAndShiftsTheClipBack)
{
    struct Case
    {
        float frame;
        float share;
    } cases[] = {
        {0.016f, 1.0f - std::pow(0.99f, 16.0f)}, // about 14.9 %
        {1.0f, 1.0f - std::pow(0.99f, 1000.0f)},
        {2.5f, 1.0f - std::pow(0.99f, 1000.0f)}, // a long frame counts as one second
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.frame);
        panel->get_transform()->set_localPosition(Vector3{0, 0, 0});
        panel->SetClipOffset(Vector2{0, 0});
        Ref<SpringPanel> spring = SpringPanel::Begin(panel->get_gameObject(), Vector3{1000, 0, 0}, 10.0f);
        spring->Step(c.frame);
        EXPECT_NEAR(X() / 1000.0f, c.share, 1e-4f);
        EXPECT_NEAR(panel->GetClipOffset().x, -X(), 1e-3f) << "the clip window stays put";
        spring->set_enabled(false);
    }
    EXPECT_NEAR(1.0f - std::pow(0.99f, 16.0f), 0.149f, 5e-4f);
}

TEST_F(SpringPanelMotion, ArrivingSnapsOntoTheTargetDisablesAndReportsOnce)
{
    Ref<SpringPanel> spring = SpringPanel::Begin(panel->get_gameObject(), Vector3{0.05f, 0.05f, 0}, 10.0f);
    spring->onFinished = SpringPanel::FinishedHandler::Bind<&CountFinish>().List();
    spring->Step(0.016f);
    EXPECT_EQ(X(), 0.05f) << "within 0.1 units it lands exactly";
    EXPECT_FALSE(spring->get_enabled());
    EXPECT_EQ(s_Finished, 1);
    EXPECT_TRUE(SpringPanel::current.IsNull());
    RunFrame(0.016);
    EXPECT_EQ(s_Finished, 1) << "disabled, it no longer runs";

    // Starting again reuses the component and drops the old callback.
    EXPECT_EQ(SpringPanel::Begin(panel->get_gameObject(), Vector3{0, 0, 0}, 10.0f).Get(), spring.Get());
    EXPECT_TRUE(spring->onFinished.IsNull());
    EXPECT_TRUE(spring->get_enabled());
}
} // namespace
