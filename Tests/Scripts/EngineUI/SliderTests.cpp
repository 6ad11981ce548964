#include "Tests/Scripts/EngineUI/ControlsFixture.h"

#include "Scripts/EngineUI/Core/Image.h"
#include "Scripts/EngineUI/Core/Slider.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
using calvex::Ref;
using OrvelEngine::GameObject;
using OrvelEngine::RectTransform;
using OrvelEngine::Vector2;
using namespace OrvelEngine::UI;
using Values = std::vector<std::string>;

Ref<RectTransform> RectOf(const Ref<GameObject>& object)
{
    return Ref<RectTransform>(static_cast<RectTransform*>(object->get_transform().Get()));
}

// A slider 200 x 20 at (60, 100) whose handle area spans 180 px from x 70, with a 20 px handle and a fill.
class SliderTests : public ControlsFixture
{
protected:
    void SetUp() override
    {
        ControlsFixture::SetUp();
        m_Slider = Control<Slider>("Slider", "Slider", 60, 100, 200, 20);
        Ref<GameObject> area = Placed("Area", 10, 0, 180, 20, m_Slider->get_gameObject());
        m_Handle = RectOf(Placed("Handle", 0, 0, 20, 20, area));
        m_Handle->set_sizeDelta(Vector2{20.0f, 0.0f});
        m_Handle->set_anchoredPosition(Vector2{0.0f, 0.0f});
        Ref<GameObject> fillArea = Placed("FillArea", 10, 0, 180, 20, m_Slider->get_gameObject());
        m_Fill = RectOf(Placed("Fill", 0, 0, 0, 0, fillArea));
        m_Fill->set_sizeDelta(Vector2{0.0f, 0.0f});
        m_Fill->set_anchoredPosition(Vector2{0.0f, 0.0f});
        m_Slider->set_handle(m_Handle);
        m_Slider->set_fill(m_Fill);
        m_Slider->get_onValueChanged()->AddListener(
            SliderValueEvent::Callback::Bind<&ControlsFixture::AnnounceFloat>());
    }
    float HandleCentreX()
    {
        RunCanvasPass();
        return m_Handle->get_position().x;
    }

    Ref<Slider> m_Slider;
    Ref<RectTransform> m_Handle;
    Ref<RectTransform> m_Fill;
};

TEST_F(SliderTests, RangesConstrainTheValue)
{
    m_Slider->set_max(10.0f);
    m_Slider->set_integersOnly(true);
    m_Slider->set_value(2.5f);
    m_Slider->set_value(3.5f);
    m_Slider->set_value(4.0f);
    EXPECT_EQ(TakeAnnounced(), (Values{"2", "4"})) << "halves to even; the same value fires nothing";
    EXPECT_FLOAT_EQ(m_Slider->get_keyStep(), 1.0f);
    m_Slider->set_min(6.0f);
    EXPECT_EQ(TakeAnnounced(), (Values{"6"})) << "a minimum above the value moves it, once";
    m_Slider->set_integersOnly(false);
    EXPECT_FLOAT_EQ(m_Slider->get_keyStep(), 0.4f);
    m_Slider->set_max(6.0f);
    EXPECT_FLOAT_EQ(m_Slider->get_fraction(), 0.0f) << "minimum equal to maximum";
    EXPECT_FLOAT_EQ(m_Handle->get_anchorMin().x, 0.0f);

    struct Case
    {
        float min, max, value;
        const char* why;
    } odd[] = {
        {10.0f, 0.0f, 5.0f, "reversed"},
        {0.0f, std::numeric_limits<float>::infinity(), 1e30f, "endless"},
    };
    for (const Case& c : odd)
    {
        m_Slider->set_min(0.0f);
        m_Slider->set_min(c.min);
        m_Slider->set_max(c.max);
        m_Slider->set_value(c.value);
        EXPECT_TRUE(std::isfinite(m_Slider->get_fraction())) << c.why;
        EXPECT_TRUE(std::isfinite(m_Handle->get_anchorMin().x)) << c.why;
    }
    m_Slider->set_min(std::nanf(""));
    m_Slider->set_value(0.5f);
    m_Slider->OnDragged(PointerAt(100, 110));
    m_Slider->OnMoved(Move(NavigationDirection::Right));
}

// The slider's own numbers from the controls bundle: a press on the handle keeps its grab point.
TEST_F(SliderTests, DragsFollowThePointerAlongTheArea)
{
    m_Slider->set_max(10.0f);
    m_Slider->set_integersOnly(true);
    EXPECT_FLOAT_EQ(HandleCentreX(), 70.0f);
    m_Slider->OnPointerPressed(PointerAt(72, 110, m_Slider->get_gameObject()));
    EXPECT_TRUE(TakeAnnounced().empty()) << "a press on the handle does not move the value";
    m_Slider->OnDragged(PointerAt(117, 110));
    m_Slider->OnDragged(PointerAt(135, 110));
    EXPECT_EQ(TakeAnnounced(), (Values{"2", "4"})) << "0.25 and 0.35 of 180 px, the grab 2 px right";
    EXPECT_FLOAT_EQ(HandleCentreX(), 142.0f);
    m_Slider->OnDragged(PointerAt(400, 110));
    m_Slider->OnDragged(PointerAt(-50, 110));
    EXPECT_EQ(TakeAnnounced(), (Values{"10", "0"})) << "outside the area: the ends";
    m_Slider->OnPointerPressed(PointerAt(160, 110, m_Slider->get_gameObject()));
    EXPECT_EQ(TakeAnnounced(), (Values{"5"})) << "a press beside the handle jumps to it";
    RunCanvasPass();
    EXPECT_FLOAT_EQ(m_Fill->get_anchorMax().x, 0.5f);
    m_Slider->OnDragged(PointerAt(200, 110, {}, PointerButton::Right));
    EXPECT_TRUE(TakeAnnounced().empty()) << "the right button drags nothing";
    m_Slider->set_direction(SliderDirection::RightToLeft);
    RunCanvasPass();
    EXPECT_FLOAT_EQ(m_Fill->get_anchorMin().x, 0.5f);
    EXPECT_FLOAT_EQ(m_Fill->get_anchorMax().x, 1.0f);
}

// A filled image as the fill takes the fraction and stays stretched over its area.
TEST_F(SliderTests, AFilledFillImageTakesTheFraction)
{
    Ref<GameObject> area = Placed("FilledArea", 10, 0, 180, 20, m_Slider->get_gameObject());
    Ref<GameObject> fill = ElementObject("Filled", area);
    Ref<Image> image = AddUI<Image>(fill, "Image");
    image->set_imageType(ImageType::Filled);
    m_Slider->set_fill(RectOf(fill));
    m_Slider->set_value(0.3f);
    EXPECT_FLOAT_EQ(image->get_fillFraction(), 0.3f);
    EXPECT_FLOAT_EQ(RectOf(fill)->get_anchorMax().x, 1.0f);
    TakeAnnounced();
    image->set_fillFraction(0.6f);
    m_Slider->OnDidApplyAnimationProperties();
    EXPECT_EQ(TakeAnnounced(), (Values{"0.3"})) << "the shown fraction differed: announced";
    EXPECT_FLOAT_EQ(image->get_fillFraction(), 0.3f);
}

// Turning the slider upright swaps its layout's axes; reversing it mirrors its children on the axis.
TEST_F(SliderTests, ChangingDirectionWithTheLayoutTurnsTheRects)
{
    Ref<RectTransform> own = RectOf(m_Slider->get_gameObject());
    m_Slider->ChangeDirection(SliderDirection::BottomToTop, true);
    EXPECT_FLOAT_EQ(own->get_sizeDelta().x, 20.0f);
    EXPECT_FLOAT_EQ(own->get_sizeDelta().y, 200.0f);
    EXPECT_FLOAT_EQ(m_Handle->get_sizeDelta().y, 20.0f) << "children swapped too";
    m_Handle->set_pivot(Vector2{0.5f, 0.25f});
    m_Slider->ChangeDirection(SliderDirection::TopToBottom, true);
    EXPECT_FLOAT_EQ(m_Handle->get_pivot().y, 0.75f);
    m_Slider->ChangeDirection(SliderDirection::LeftToRight, false);
    EXPECT_FLOAT_EQ(own->get_sizeDelta().x, 20.0f) << "without the layout only the direction changes";
    EXPECT_EQ(m_Slider->get_direction(), SliderDirection::LeftToRight);
}

TEST_F(SliderTests, KeysStepAlongTheAxisAndNavigateAcross)
{
    Ref<Selectable> above = Control<Selectable>("Selectable", "Above", 60, 200);
    m_Slider->OnMoved(Move(NavigationDirection::Right));
    m_Slider->OnMoved(Move(NavigationDirection::Right));
    m_Slider->OnMoved(Move(NavigationDirection::Left));
    EXPECT_EQ(TakeAnnounced(), (Values{"0.1", "0.2", "0.1"}));
    m_System->SetSelection(m_Slider->get_gameObject());
    m_Slider->OnMoved(Move(NavigationDirection::Up));
    EXPECT_EQ(m_System->get_currentSelection(), above->get_gameObject()) << "across the axis: navigation";
    m_Slider->set_direction(SliderDirection::RightToLeft);
    m_Slider->OnMoved(Move(NavigationDirection::Right));
    EXPECT_EQ(TakeAnnounced(), (Values{"0"})) << "reversed: right lowers";
    m_Slider->set_interactable(false);
    m_Slider->OnMoved(Move(NavigationDirection::Left));
    EXPECT_TRUE(TakeAnnounced().empty());
}

// An explicit link along the axis takes the key from the value; without one the key steps the value.
TEST_F(SliderTests, AnExplicitLinkAlongTheAxisTakesTheKey)
{
    Ref<Selectable> beside = Control<Selectable>("Selectable", "Beside", 300, 0);
    Navigation navigation = m_Slider->get_navigation();
    navigation.set_mode(NavigationMode::Explicit);
    navigation.set_selectOnRight(beside);
    m_Slider->set_navigation(navigation);
    m_System->SetSelection(m_Slider->get_gameObject());
    m_Slider->OnMoved(Move(NavigationDirection::Right));
    EXPECT_EQ(m_System->get_currentSelection(), beside->get_gameObject());
    EXPECT_TRUE(TakeAnnounced().empty());
    navigation.set_selectOnRight(nullptr);
    m_Slider->set_navigation(navigation);
    m_Slider->OnMoved(Move(NavigationDirection::Right));
    EXPECT_EQ(TakeAnnounced(), (Values{"0.1"}));
}
} // namespace
