/*
 * Checks the script view of a rectangle transform on real scene objects: which writes are stored,
 * how edges, axis sizes and corner offsets turn into anchors, size delta and anchored position,
 * and how corner arrays are filled. The expected numbers follow from the pivot and the parent's
 * size, so the placement tests set those first. The last test works on a process-wide handler list
 * and records the calls in a static log.
 */
#include "Tests/Runtime/Mono/ScriptTestSupport.h"

#include "Runtime/Mono/ScriptingObjectAPI.h"
#include "Runtime/Scene/RectTransform.h"
#include "Scripts/EngineAPI/GUI/RectTransform.h"

#include <array>
#include <string>
#include <utility>
#include <vector>

namespace
{
using OrvelEngine::Vector2;
using OrvelEngine::Vector3;
using Corners = calvex::Array<Vector3>;
using Handler = OrvelEngine::RectTransform::ReapplyDrivenPropertiesHandler;

// Arrays compare exactly and component by component, which the tolerance test needs to tell 1 from
// 1.00005.
std::array<float, 2> Pair(const Vector2& v)
{
    return {v.x, v.y};
}

class RectTransformScripts : public ScriptFixture
{
protected:
    // Asks for the script object of the new object's transform. The cast is unchecked and holds
    // only because the object is created with a RectTransform component.
    calvex::Ref<OrvelEngine::RectTransform> MakeRect(const char* name, Orvel::GameObject* parent = nullptr)
    {
        Orvel::GameObject* object = CreateGameObject(name, {"RectTransform"});
        if (parent != nullptr)
            Parent(object, parent);
        return calvex::Ref<OrvelEngine::RectTransform>(
            static_cast<OrvelEngine::RectTransform*>(GetOrCreateScriptingObject(object->GetTransform())));
    }

    // Static because the handlers are bound as plain functions with no fixture object. It outlives
    // a test, so its user clears it first.
    static std::vector<std::string>& Heard()
    {
        static std::vector<std::string> s_Heard;
        return s_Heard;
    }
    static void First(calvex::Ref<OrvelEngine::RectTransform>) { Heard().push_back("first"); }
    static void Second(calvex::Ref<OrvelEngine::RectTransform>) { Heard().push_back("second"); }
};

TEST_F(RectTransformScripts, SettersIgnoreApproximatelyEqualValues)
{
    const auto rect = MakeRect("Panel");
    rect->set_anchoredPosition(Vector2{1, 1});
    struct Case
    {
        Vector2 from, to;
        bool stored;
    };
    // The tolerance grows with the size of the values: a step of 0.0001 is stored at 1, but the
    // larger step of 0.0005 is ignored at 1000.
    const Case cases[] = {
        {{1, 1}, {1.00005f, 1.00005f}, false},
        {{1, 1}, {1.0001f, 1.0001f}, true},
        {{1000, 1000}, {1000.0005f, 1000.0005f}, false},
    };
    for (const Case& c : cases)
    {
        // This write passes the same comparison, so a row's start value must equal what is stored
        // or differ from it clearly; otherwise the row begins from the wrong place.
        rect->set_anchoredPosition(c.from);
        rect->set_anchoredPosition(c.to);
        EXPECT_EQ(Pair(rect->get_anchoredPosition()), Pair(c.stored ? c.to : c.from)) << c.to.x;
    }
}

TEST_F(RectTransformScripts, EdgesAndAxesPlaceTheRectangleInItsParent)
{
    Orvel::GameObject* parentObject = CreateGameObject("Canvas", {"RectTransform"});
    const auto parent = calvex::Ref<OrvelEngine::RectTransform>(
        static_cast<OrvelEngine::RectTransform*>(GetOrCreateScriptingObject(parentObject->GetTransform())));
    parent->set_sizeDelta(Vector2{400, 300});
    const auto rect = MakeRect("Panel", parentObject);
    rect->set_pivot(Vector2{0.5f, 0.5f});

    // Edge 0 is the left one: both x anchors go to 0 and the pivot lands at 10 + 100 * 0.5 = 60.
    // Edge 1, the right one, mirrors this from anchor 1 and gives -60.
    rect->SetEdgeInsetAndSize(0, 10, 100);
    EXPECT_EQ(rect->get_anchorMin().x, 0.0f);
    EXPECT_EQ(rect->get_anchorMax().x, 0.0f);
    EXPECT_EQ(rect->get_sizeDelta().x, 100.0f);
    EXPECT_EQ(rect->get_anchoredPosition().x, 60.0f);
    rect->SetEdgeInsetAndSize(1, 10, 100);
    EXPECT_EQ(rect->get_anchorMin().x, 1.0f);
    EXPECT_EQ(rect->get_anchoredPosition().x, -60.0f);

    rect->set_anchorMin(Vector2{0.25f, 0});
    rect->set_anchorMax(Vector2{0.75f, 1});
    EXPECT_EQ(Pair(rect->GetParentSize()), (std::array{400.0f, 300.0f}));
    // The anchors already span half of the 400 wide parent, which is 200, so a width of 200 needs
    // a size delta of 0.
    rect->SetAxisSize(0, 200);
    EXPECT_EQ(rect->get_sizeDelta().x, 0.0f);
    const Vector2 before = rect->get_sizeDelta();
    // Axis 2 is out of range, and the call must raise before it writes the size.
    EXPECT_NE(Raised([&] { rect->SetAxisSize(2, 50); }), "<nothing raised>");
    EXPECT_EQ(Pair(rect->get_sizeDelta()), Pair(before));

    const auto underPlain = MakeRect("Loose", CreateGameObject("Plain", {"Transform"}));
    EXPECT_EQ(Pair(underPlain->GetParentSize()), (std::array{0.0f, 0.0f}));
}

TEST_F(RectTransformScripts, CornerOffsetsMoveOneCornerOnly)
{
    const auto rect = MakeRect("Panel");
    rect->set_sizeDelta(Vector2{100, 50});
    rect->set_pivot(Vector2{0.5f, 0.5f});
    // The lower corner starts at (-50, -25). Moving its x to -60 adds 10 to the width and shifts
    // the centred pivot by half of that, so the upper corner stays at -5 + 55 = 50.
    rect->SetLowerCornerOffset(Vector2{-60, -25});
    EXPECT_EQ(Pair(rect->get_sizeDelta()), (std::array{110.0f, 50.0f}));
    EXPECT_EQ(Pair(rect->get_anchoredPosition()), (std::array{-5.0f, 0.0f}));
    rect->SetUpperCornerOffset(Vector2{50, 35});
    EXPECT_EQ(Pair(rect->get_sizeDelta()), (std::array{110.0f, 60.0f}));
    EXPECT_EQ(Pair(rect->get_anchoredPosition()), (std::array{-5.0f, 5.0f}));
}

TEST_F(RectTransformScripts, CornerArraysShorterThanFourLogAndStayUnchanged)
{
    const auto rect = MakeRect("Panel");
    rect->set_sizeDelta(Vector2{20, 10});
    const calvex::Ref<Corners> three = Corners::New(3);
    (*three)[0] = Vector3{7, 7, 7};
    rect->GetLocalCornerPoints(three);
    rect->GetWorldCornerPoints(nullptr);
    EXPECT_EQ(LogsContaining("GetLocalCornerPoints").size(), 1u);
    EXPECT_EQ(LogsContaining("GetWorldCornerPoints").size(), 1u);
    EXPECT_EQ((*three)[0].x, 7.0f);

    const calvex::Ref<Corners> four = Corners::New(4);
    rect->GetLocalCornerPoints(four);
    EXPECT_EQ(((std::array{(*four)[0].x, (*four)[0].y, (*four)[2].x, (*four)[2].y})),
              (std::array{-10.0f, -5.0f, 10.0f, 5.0f}));
    EXPECT_EQ((*four)[1].y, 5.0f) << "clockwise from the lower left";
    // Without rotation or scale the position is simply added: -10 + 100 = 90 and -5 + 200 = 195.
    rect->set_localPosition(Vector3{100, 200, 3});
    rect->GetWorldCornerPoints(four);
    EXPECT_EQ(((std::array{(*four)[0].x, (*four)[0].y, (*four)[0].z, (*four)[2].x, (*four)[2].y})),
              (std::array{90.0f, 195.0f, 3.0f, 110.0f, 205.0f}))
        << "the local corners through the transform";
}

TEST_F(RectTransformScripts, ReapplyHandlersRunInTheOrderAdded)
{
    // The handler list is the process's: a library that ran earlier (the engine UI's layout) may have
    // added its own, which this test keeps out of its way and puts back.
    struct SavedHandlers
    {
        OrvelEngine::RectTransform::ReapplyDrivenPropertiesHandler saved =
            std::exchange(OrvelEngine::RectTransform::ReapplyDrivenPropertiesHandlers, {});
        ~SavedHandlers() { OrvelEngine::RectTransform::ReapplyDrivenPropertiesHandlers = saved; }
    } savedHandlers;
    const auto rect = MakeRect("Panel");
    Heard().clear();
    OrvelEngine::RectTransform::SendReapplyDrivenProperties(rect);
    EXPECT_TRUE(Heard().empty());

    const Handler first = Handler::Bind<&First>();
    const Handler second = Handler::Bind<&Second>();
    OrvelEngine::RectTransform::AddReapplyDrivenPropertiesHandler(first);
    OrvelEngine::RectTransform::AddReapplyDrivenPropertiesHandler(second);
    OrvelEngine::RectTransform::SendReapplyDrivenProperties(rect);
    // Removal takes out just this handler, so the next send adds a single "second" to the pair
    // left by the one before.
    OrvelEngine::RectTransform::RemoveReapplyDrivenPropertiesHandler(first);
    OrvelEngine::RectTransform::SendReapplyDrivenProperties(rect);
    OrvelEngine::RectTransform::RemoveReapplyDrivenPropertiesHandler(second);
    EXPECT_EQ(Heard(), (std::vector<std::string>{"first", "second", "second"}));
    EXPECT_TRUE(OrvelEngine::RectTransform::ReapplyDrivenPropertiesHandlers.IsEmpty());
}
} // namespace
