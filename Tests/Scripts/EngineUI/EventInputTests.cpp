/*
 * Drives the input modules frame by frame and checks the events that pointers, keys and touches
 * produce. Some tests hand a pointer record straight to the module's press, drag and hover steps,
 * while others set key, scroll or touch state and let Frame run the whole event system. Fake
 * raycasters supply the hits, which the event system gathers into a list and sorts, and probes log
 * what reaches them. The first frame only activates the module and sends the first selection, so
 * tests that need input processed run a frame before it. The raycast tests also count references,
 * because the result list is reused between casts.
 */
#include "Tests/Scripts/EngineUI/EventSystemFixture.h"

#include "Platform/AppKitLinux/SystemVersion.h"
#include "Platform/AppKitLinux/View.h"
#include "Runtime/Input/KeyNames.h"
#include "Runtime/Platform/iOS/TouchTracker.h"
#include "Scripts/EngineAPI/Core/Time.h"
#include "Scripts/EngineUI/EventSystem/EventDispatch.h"
#include "Scripts/EngineUI/EventSystem/EventTrigger.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>

namespace
{
using calvex::Ref;
using OrvelEngine::GameObject;
using OrvelEngine::Vector2;
using namespace OrvelEngine::UI;
using Events = std::vector<std::string>;
using UITest::EventProbe;

class EventInputTests : public EventSystemFixture
{
protected:
    Ref<EventProbe> Probe(const char* name, const Ref<GameObject>& parent = {})
    {
        return EventSystemFixture::Probe(name, parent);
    }
    // The state holds over frames until it is set again, so a second press of the same key needs a
    // release and a frame in between to count as new.
    void Key(const char* name, bool down) { m_Input->SetKeyState(KeyNameToCode(name), down); }
    // The standalone module current and its first frame's selection sent.
    void Activate()
    {
        Frame();
        // A failed ASSERT returns from this helper only; the calling test goes on.
        ASSERT_EQ(m_System->get_currentModule(), Ref<InputModuleBase>(m_Module));
        TakeEvents();
    }
};

TEST_F(EventInputTests, DirectionOfAMoveInput)
{
    struct Case
    {
        float x, y;
        NavigationDirection expected;
    };
    // A length of 0.6 counts as a move and 0.59 does not. The horizontal axis wins only when it is
    // strictly longer: (1, 1) is a tie and goes Up, while (-1, 0.5) goes Left.
    for (const Case& c :
         {Case{0.6f, 0.0f, NavigationDirection::Right}, Case{0.59f, 0.0f, NavigationDirection::None},
          Case{1.0f, 1.0f, NavigationDirection::Up}, Case{-1.0f, -1.0f, NavigationDirection::Down},
          Case{-1.0f, 0.5f, NavigationDirection::Left}, Case{0.0f, 0.0f, NavigationDirection::None}})
        EXPECT_EQ(InputModuleBase::DirectionOf(c.x, c.y), c.expected) << c.x << ", " << c.y;
}

TEST_F(EventInputTests, HoverExitsUpToTheCommonAncestorAndEntersFromTheNewTargetUp)
{
    Ref<EventProbe> parent = Probe("Parent");
    Ref<EventProbe> a = Probe("A", parent->get_gameObject());
    Ref<EventProbe> b = Probe("B", parent->get_gameObject());
    Ref<PointerEventRecord> record = Pointer(0, nullptr);

    // The record starts without a target, so A and everything above it is entered, from the inside
    // out, and the chain becomes A, Parent.
    InputModuleBase::UpdateHover(record, a->get_gameObject());
    EXPECT_EQ(TakeEvents(), (Events{"PointerEntered A", "PointerEntered Parent"}));
    InputModuleBase::UpdateHover(record, b->get_gameObject());
    EXPECT_EQ(TakeEvents(), (Events{"PointerExited A", "PointerEntered B"}))
        << "the shared parent keeps its place";
    // Leaving A removed it from the chain and entering B appended B, so the chain now reads
    // Parent, B. That is why the exits below reach the parent before the child.
    ASSERT_EQ(record->hoverChain->Count(), 2);
    EXPECT_EQ(record->hoverChain->At(0), parent->get_gameObject());

    InputModuleBase::UpdateHover(record, nullptr);
    EXPECT_EQ(TakeEvents(), (Events{"PointerExited Parent", "PointerExited B"})) << "in chain order";
    EXPECT_EQ(record->hoverChain->Count(), 0);

    InputModuleBase::UpdateHover(record, a->get_gameObject());
    TakeEvents();
    // With the target destroyed there is no common ancestor to stop at. Parent is therefore exited
    // and entered again, although B lies under it as well, and A itself can no longer receive an
    // exit.
    OrvelEngine::Object::DestroyImmediate(Ref<OrvelEngine::Object>(a->get_gameObject()));
    InputModuleBase::UpdateHover(record, b->get_gameObject());
    EXPECT_EQ(TakeEvents(), (Events{"PointerExited Parent", "PointerEntered B", "PointerEntered Parent"}))
        << "a destroyed target exits the whole chain first";
}

TEST_F(EventInputTests, ATapWithinOneFrameSendsItsEventsInOrder)
{
    Ref<EventProbe> target = Probe("Target");
    Ref<PointerEventRecord> record = Pointer(0, target->get_gameObject());
    // The two flags say that the touch began and that it ended, here both in one frame. The press
    // half has to run before the release half, otherwise there would be no press target to release
    // or click.
    m_Module->ProcessTouchPress(record, true, true);
    EXPECT_EQ(TakeEvents(),
              (Events{"PointerEntered Target", "PointerPressed Target", "DragPrepared Target",
                      "PointerReleased Target", "PointerClicked 1 Target", "PointerExited Target"}));
    // Lifting the finger clears both targets, since a touch that is gone hovers over nothing.
    EXPECT_EQ(record->get_pressTarget(), nullptr);
    EXPECT_EQ(record->hoverTarget, nullptr);
}

TEST_F(EventInputTests, PressesCloserThanAThirdOfASecondCountAsOneMoreClick)
{
    // From times whose sums are exact enough in float: 0.5 + 0.3 is 0.8 rounded up.
    struct Case
    {
        double start, gap;
        int32_t clicks;
    };
    // A gap of 0.3 seconds is already too long and the count starts again at 1, while 0.29 raises
    // it to 2.
    for (const Case& c : {Case{0.5, 0.3, 1}, Case{2.0, 0.29, 2}})
    {
        Ref<EventProbe> target = Probe("Target");
        Ref<PointerEventRecord> record = Pointer(0, target->get_gameObject());
        // Frame takes a time step, so the current time is subtracted to land on c.start. The first
        // case ends at 0.8, which makes the step for the second 1.2 seconds; the starts must
        // therefore ascend.
        Frame(c.start - OrvelEngine::Time::get_unscaledTime());
        m_Module->ProcessTouchPress(record, true, true);
        const float first = OrvelEngine::Time::get_unscaledTime();
        Frame(c.gap);
        m_Module->ProcessTouchPress(record, true, true);
        // Shows that the clock really moved. With a standing clock the gap would be zero and the
        // click count would say nothing about the limit.
        EXPECT_NE(first, OrvelEngine::Time::get_unscaledTime());
        EXPECT_EQ(record->consecutiveClicks, c.clicks) << c.gap;
        // Each case uses pointer 0 again, so its record is removed and its target switched off
        // before the next one.
        m_Module->RemovePointerRecord(record);
        SetActive(target->get_gameObject(), false);
    }
}

TEST_F(EventInputTests, ADragStartsOnceThePointerMovedTheThreshold)
{
    struct Case
    {
        float distance;
        bool applyThreshold;
        bool starts;
    };
    // The limit is inclusive: 5 starts the drag and 4.99 does not. Without the threshold a move of
    // 0.5 is enough.
    for (const Case& c : {Case{5.0f, true, true}, Case{4.99f, true, false}, Case{0.5f, false, true}})
    {
        Ref<EventProbe> target = Probe("Target");
        Ref<PointerEventRecord> record = Pointer(0, target->get_gameObject());
        m_Module->ProcessTouchPress(record, true, false);
        record->applyDragThreshold = c.applyThreshold;
        // Drops the events of the press, so that only those of the drag are compared below.
        TakeEvents();
        // No platform input fills the record in this test, so position and movement are both
        // written by hand.
        record->position = Vector2{c.distance, 0.0f};
        record->delta = Vector2{c.distance, 0.0f};
        m_Module->ProcessDrag(record);
        const Events expected = c.starts ? Events{"DragStarted Target", "Dragged Target"} : Events{};
        EXPECT_EQ(TakeEvents(), expected) << c.distance;
        m_Module->RemovePointerRecord(record);
        SetActive(target->get_gameObject(), false);
    }
}

TEST_F(EventInputTests, ADragOffThePressedObjectReleasesItAndDropsWithoutAClick)
{
    Ref<EventProbe> dragged = Probe("Dragged");
    // The press finds its handler on the child, while the drag finds one only on the parent.
    // Because these are two objects, starting the drag gives up the press and no click can follow.
    Ref<GameObject> pressed = UIObject("Pressed", dragged->get_gameObject());
    AddUI<UITest::PressOnly>(pressed, "PressOnly", true);
    Ref<EventProbe> zone = Probe("Zone");
    Ref<PointerEventRecord> record = Pointer(0, pressed);
    m_Module->ProcessTouchPress(record, true, false);
    record->position = Vector2{20.0f, 0.0f};
    record->delta = Vector2{20.0f, 0.0f};
    m_Module->ProcessDrag(record);
    // Only the raycast result changes, which makes Zone the object under the pointer for the drop.
    // No hover update runs in between, so the release still exits Dragged and never enters Zone.
    record->pointerCurrentRaycast.m_HitObject = zone->get_gameObject();
    m_Module->ProcessTouchPress(record, false, true);
    // The order at the release matters to handlers: the drop zone is told first, then the dragged
    // object learns that its drag ended, and the hover is cleared last.
    EXPECT_EQ(TakeEvents(), (Events{"PointerEntered Dragged", "Pressed Pressed", "DragPrepared Dragged",
                                    "DragStarted Dragged", "Dragged Dragged", "Dropped Zone",
                                    "DragEnded Dragged", "PointerExited Dragged"}));
}

TEST_F(EventInputTests, TheFallbackModuleActivatesWithoutProcessingAndSelectsTheFirstSelected)
{
    Ref<EventProbe> keys = Probe("Keys");
    // Has to be set before the first frame, because activating the module is what selects this
    // object.
    m_System->set_firstSelected(keys->get_gameObject());
    Frame();
    EXPECT_EQ(m_System->get_currentModule(), Ref<InputModuleBase>(m_Module));
    EXPECT_EQ(TakeEvents(), (Events{"Selected Keys"})) << "the frame of the change processes nothing";
    Frame();
    EXPECT_EQ(TakeEvents(), (Events{"SelectionUpdated Keys"}));
}

TEST_F(EventInputTests, SubmitAndCancelInOneFrameAreBothSentAndAConsumedUpdateStopsThem)
{
    Ref<EventProbe> keys = Probe("Keys");
    m_System->set_firstSelected(keys->get_gameObject());
    Activate();
    // Both keys go down before the same frame. The selection update is sent first, then submit,
    // then cancel, and neither of the two suppresses the other.
    Key("return", true);
    Key("escape", true);
    Frame();
    EXPECT_EQ(TakeEvents(), (Events{"SelectionUpdated Keys", "Submitted Keys", "Cancelled Keys"}));
    // Releasing the keys and running a frame lets the next press of return count as a new one.
    Key("return", false);
    Key("escape", false);
    Frame();
    TakeEvents();
    // A selected object that consumes its update keeps the module from sending submit in that
    // frame, although return was just pressed.
    keys->consumeOn = "SelectionUpdated";
    Key("return", true);
    Frame();
    EXPECT_EQ(TakeEvents(), (Events{"SelectionUpdated Keys"}));
    keys->consumeOn.clear();
    m_System->set_navigationEvents(false);
    // Release and press take a frame each, which explains the two updates. The second frame would
    // also carry a submit if navigation events were on.
    Key("return", false);
    Frame();
    Key("return", true);
    Frame();
    EXPECT_EQ(TakeEvents(), (Events{"SelectionUpdated Keys", "SelectionUpdated Keys"}))
        << "without navigation events only the update is sent";
}

TEST_F(EventInputTests, AHeldDirectionMovesAtOnceAfterTheRepeatDelayAndThenAtTheRepeatRate)
{
    Ref<EventProbe> keys = Probe("Keys");
    m_System->set_firstSelected(keys->get_gameObject());
    // Eight moves a second are 0.125 seconds apart. With frames of 1/30 second that takes four
    // frames, as three make only 0.1. The delay of 0.55 takes 17 frames, as 16 make only 0.533.
    // Hence moves at frame 0, 17, and then each fourth frame.
    m_Module->set_actionsPerSecond(8.0f);
    m_Module->set_repeatDelay(0.55f);
    keys->consumeOn = "";
    Activate();
    std::vector<int32_t> moved;
    Key("right", true);
    for (int32_t frame = 0; frame < 32; ++frame)
    {
        Frame(1.0 / 30.0);
        // The log also holds the selection update of each frame, so only the entries that the
        // right key gives are counted.
        for (const std::string& e : TakeEvents())
            if (e == "Moved 2 Keys")
                moved.push_back(frame);
    }
    EXPECT_EQ(moved, (std::vector<int32_t>{0, 17, 21, 25, 29}));
}

TEST_F(EventInputTests, RaycastEntriesAreOrderedByCameraThenPrioritiesThenTheirOwnKeys)
{
    Ref<GameObject> object = UIObject("Casters");
    // All raycasters sit on one object and differ in their sort order, so that alone decides
    // between them while neither has a camera.
    auto caster = [&](int32_t sortOrder)
    {
        Ref<UITest::FakeRaycaster> r = AddUI<UITest::FakeRaycaster>(object, "FakeRaycaster", true);
        r->sortOrder = sortOrder;
        return r;
    };
    Ref<UITest::FakeRaycaster> low = caster(1);
    Ref<UITest::FakeRaycaster> high = caster(2);
    RaycastEntry hit{};
    hit.m_HitObject = object;
    auto entry = [&](const Ref<UITest::FakeRaycaster>& r, int32_t order, int32_t depth, float distance)
    {
        RaycastEntry e = hit;
        e.raycaster = r;
        e.sortingOrder = order;
        e.depth = depth;
        e.distance = distance;
        return e;
    };
    struct Case
    {
        const char* name;
        RaycastEntry a, b;
        int32_t expected;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // A result of -1 puts the first entry in front. Larger priorities, sorting orders and depths
    // come first, but smaller distances do, and NaN goes below each number and so ahead of 2.
    const Case cases[] = {
        {"higher priority first", entry(low, 0, 0, 0.0f), entry(high, 0, 0, 0.0f), 1},
        {"same raycaster: sorting order", entry(low, 2, 0, 0.0f), entry(low, 1, 0, 0.0f), -1},
        {"same raycaster: depth", entry(low, 0, 3, 0.0f), entry(low, 0, 4, 0.0f), 1},
        {"same raycaster: distance", entry(low, 0, 0, 1.0f), entry(low, 0, 0, 2.0f), -1},
        {"NaN distance below numbers", entry(low, 0, 0, nan), entry(low, 0, 0, 2.0f), -1},
        {"equal", entry(low, 0, 0, 1.0f), entry(low, 0, 0, 1.0f), 0},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(EventSystem::CompareRaycastEntries(c.a, c.b), c.expected) << c.name;
        // Swapping the arguments must flip the sign, also for NaN. A comparison that gave the same
        // answer both ways would leave the sort without a defined order.
        EXPECT_EQ(EventSystem::CompareRaycastEntries(c.b, c.a), -c.expected) << c.name << " (swapped)";
    }

    Ref<OrvelEngine::Camera> front = AddEngine<OrvelEngine::Camera>(UIObject("Front"), "Camera");
    Ref<OrvelEngine::Camera> back = AddEngine<OrvelEngine::Camera>(UIObject("Back"), "Camera");
    // The raycaster with the lower priority gets the deeper camera, so the two rules disagree and
    // the result shows which one comes first.
    front->set_depth(1.0f);
    back->set_depth(0.0f);
    low->camera = front;
    high->camera = back;
    EXPECT_EQ(EventSystem::CompareRaycastEntries(entry(low, 0, 0, 0.0f), entry(high, 0, 0, 0.0f)), -1)
        << "the deeper camera wins over priorities";
    // The same pair now turns round: the front camera's NaN ranks below the other camera's 0, so
    // the hit of high comes first.
    front->set_depth(nan);
    EXPECT_EQ(EventSystem::CompareRaycastEntries(entry(low, 0, 0, 0.0f), entry(high, 0, 0, 0.0f)), 1)
        << "a NaN camera depth orders below every number";
    EXPECT_EQ(EventSystem::CompareRaycastEntries(entry(high, 0, 0, 0.0f), entry(low, 0, 0, 0.0f)), -1);

    // The hits of low are appended first and get the indices 0 and 1. Sorting puts high in front
    // because of the NaN camera, then the hit at distance 1 with index 1, then the one at 2 with
    // index 0.
    low->hits = {entry(low, 0, 0, 2.0f), entry(low, 0, 0, 1.0f)};
    high->hits = {entry(high, 0, 0, 0.0f)};
    const Ref<EventSystem::Results> results = EventSystem::Results::New();
    m_System->CollectRaycasts(calvex::New<PointerEventRecord>(m_System), results);
    ASSERT_EQ(results->Count(), 3);
    EXPECT_EQ(results->At(0).raycaster, Ref<RaycasterBase>(high));
    EXPECT_EQ(results->At(1).distance, 1.0f);
    EXPECT_EQ(results->At(1).index, 1.0f) << "index is the list length at the append";
    EXPECT_EQ(results->At(2).index, 0.0f);
}

// Many hits of three raycasters with few distinct keys (ties everywhere, NaN distances, two sorting
// layers): the list comes out as a stable sort by CompareRaycastEntries leaves it, whether no raycaster,
// every one or only some have an event camera (with only some the comparison need not be an order; then
// every hit must still be there once).
TEST_F(EventInputTests, CollectedHitsComeOutAsAStableSortLeavesThem)
{
    Ref<GameObject> object = UIObject("Casters");
    Ref<OrvelEngine::Camera> cameras[2] = {AddEngine<OrvelEngine::Camera>(UIObject("Near"), "Camera"),
                                           AddEngine<OrvelEngine::Camera>(UIObject("Far"), "Camera")};
    cameras[0]->set_depth(1.0f);
    cameras[1]->set_depth(std::numeric_limits<float>::quiet_NaN());
    std::vector<Ref<UITest::FakeRaycaster>> casters;
    // The sort orders are 0, 1, 0, so the first and third raycaster tie there and only their
    // render orders 0 and 2 differ.
    for (int32_t r = 0; r < 3; ++r)
    {
        casters.push_back(AddUI<UITest::FakeRaycaster>(object, "FakeRaycaster", true));
        casters.back()->sortOrder = r % 2;
        casters.back()->renderOrder = r;
    }
    // A fixed seed gives the same hits on every run, so a failure can be repeated.
    uint32_t seed = 7;
    auto next = [&seed](uint32_t range)
    {
        // The unsigned product wraps at 32 bits by design. The upper half is used because the low
        // bits of such a generator repeat quickly. The first call turns 7 into 3429651764, whose
        // upper half is 52332; 52332 % 4 is 0, so the first hit gets the rarer sorting layer.
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) % range;
    };
    for (const Ref<UITest::FakeRaycaster>& caster : casters)
        for (int32_t i = 0; i < 120; ++i)
        {
            RaycastEntry e{};
            e.m_HitObject = object;
            e.sortingLayer = next(4) == 0 ? 12345 : 0;
            e.sortingOrder = static_cast<int32_t>(next(3)) - 1;
            e.depth = static_cast<int32_t>(next(3));
            // One value in five on average is NaN and the rest are -0 or 1, so many hits tie on
            // distance and the stable order has to decide.
            e.distance =
                next(5) == 0 ? std::numeric_limits<float>::quiet_NaN() : (next(2) == 0 ? -0.0f : 1.0f);
            e.worldPosition = OrvelEngine::Vector3{static_cast<float>(i), 0.0f, 0.0f}; // tells hits apart
            caster->hits.push_back(e);
        }
    struct Case
    {
        const char* name;
        bool withCamera[3];
        bool anOrder;
    } const cases[] = {
        {"no cameras", {false, false, false}, true},
        {"every raycaster with a camera", {true, true, true}, true},
        {"some with a camera", {true, false, true}, false},
    };
    const Ref<EventSystem::Results> results = EventSystem::Results::New();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The first and third raycaster share the camera with depth 1, so ties remain even when
        // all have one. The NaN camera belongs to the second and takes part only in the middle
        // case.
        for (size_t r = 0; r < casters.size(); ++r)
            casters[r]->camera = c.withCamera[r] ? cameras[r % 2] : nullptr;
        std::vector<RaycastEntry> expected;
        for (const Ref<UITest::FakeRaycaster>& caster : casters)
            for (RaycastEntry e : caster->hits)
            {
                e.raycaster = caster;
                // Mirrors what the cast does: hits are numbered in append order over all
                // raycasters, from 0 to 359, so the second raycaster starts at 120.
                e.index = static_cast<float>(expected.size());
                expected.push_back(e);
            }
        std::stable_sort(expected.begin(), expected.end(),
                         [](const RaycastEntry& a, const RaycastEntry& b)
                         { return EventSystem::CompareRaycastEntries(a, b) < 0; });
        // The list still holds the hits of the previous case. The count below shows that a cast
        // replaces them instead of adding to them.
        m_System->CollectRaycasts(calvex::New<PointerEventRecord>(m_System), results);
        ASSERT_EQ(results->Count(), static_cast<int32_t>(expected.size()));
        std::vector<bool> seen(expected.size());
        for (int32_t i = 0; i < results->Count(); ++i)
        {
            const RaycastEntry& got = results->At(i);
            // The index is unique per hit, so equal indices at each place mean the same order,
            // ties included.
            if (c.anOrder)
            {
                EXPECT_EQ(got.raycaster, expected[static_cast<size_t>(i)].raycaster) << i;
                EXPECT_EQ(got.index, expected[static_cast<size_t>(i)].index) << i;
            }
            // Whole numbers this small are exact in a float, so the index converts back without
            // loss.
            const size_t at = static_cast<size_t>(got.index);
            // Must stop the test here, since the next lines use the value to access the vector.
            ASSERT_LT(at, seen.size());
            EXPECT_FALSE(seen[at]) << "hit " << at << " twice";
            seen[at] = true;
        }
    }
}

// A cast leaves the last cast's hits in the list's slots while the raycasters append again and releases
// what they did not overwrite when it ends: after every cast, however the raycaster appends (the same
// hits, fewer, more than the list held, others, after emptying the list, raising halfway), each object
// is referenced once more per hit the list holds and not otherwise; a hit kept after the cast owns its
// references.
TEST_F(EventInputTests, AfterACastTheListHoldsTheReferencesOfItsHitsAndNoOthers)
{
    calvex::InvocationScope invocation;
    Ref<UITest::FakeRaycaster> caster =
        AddUI<UITest::FakeRaycaster>(UIObject("Caster"), "FakeRaycaster", true);
    const Ref<GameObject> objects[3] = {UIObject("A"), UIObject("B"), UIObject("C")};
    // Nearer the later they are appended, so the sorted list is the append order reversed.
    auto hits = [&objects](std::vector<int32_t> which)
    {
        std::vector<RaycastEntry> list;
        for (const int32_t i : which)
        {
            RaycastEntry e{};
            e.m_HitObject = objects[i];
            e.distance = 100.0f - static_cast<float>(list.size());
            list.push_back(e);
        }
        return list;
    };
    // Counts the references that the visible hits of the list hold on one object, as hit object or
    // as raycaster. With three hits on A, B and C that is one for each of them and three for the
    // caster. Taking a plain pointer keeps the counting itself from adding a reference.
    auto held = [](const EventSystem::Results& results, const calvex::MObject* object)
    {
        uint32_t n = 0;
        for (int32_t i = 0; i < results.Count(); ++i)
        {
            const RaycastEntry& e = const_cast<EventSystem::Results&>(results).At(i);
            n += (e.m_HitObject.Object() == object ? 1 : 0) + (e.raycaster.Object() == object ? 1 : 0);
        }
        return n;
    };
    struct Case
    {
        const char* name;
        std::vector<int32_t> first, second;
        bool clearFirst, raise;
    };
    // Each case casts twice into one list: first fills it, second is what the checked cast appends
    // over it. Going from one hit to nine makes the list grow, and going from three to one or none
    // leaves old slots to be released.
    const Case cases[] = {
        {"the same hits", {0, 1, 2}, {0, 1, 2}, false, false},
        {"fewer hits", {0, 1, 2}, {1}, false, false},
        {"more than the list held", {0}, {0, 1, 2, 0, 1, 2, 0, 1, 2}, false, false},
        {"others", {0, 1, 2}, {2, 0}, false, false},
        {"none", {0, 1, 2}, {}, false, false},
        {"after emptying the list", {0, 1, 2}, {0}, true, false},
        {"raising after appending", {0, 1, 2}, {0}, false, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const Ref<EventSystem::Results> results = EventSystem::Results::New();
        caster->hits = hits(c.first);
        caster->clearFirst = false;
        caster->raiseAfterAppending = false;
        m_System->CollectRaycasts(calvex::New<PointerEventRecord>(m_System), results);
        // The caster's own hits hold references too, so they are replaced before the counts below
        // are taken. Doing it afterwards would shift the counts for reasons unrelated to the list.
        caster->hits = hits(c.second);
        caster->clearFirst = c.clearFirst;
        caster->raiseAfterAppending = c.raise;
        // Plain pointers, since a Ref stored here would itself raise the counts.
        std::vector<calvex::MObject*> watched = {caster.Object()};
        for (const Ref<GameObject>& object : objects)
            watched.push_back(object.Object());
        std::vector<uint32_t> others;
        for (const calvex::MObject* object : watched)
            others.push_back(object->GetRefCount() - held(*results, object));
        const std::string raised =
            Raised([&] { m_System->CollectRaycasts(calvex::New<PointerEventRecord>(m_System), results); });
        // The exception passes through the cast to its caller, and the hit appended before it
        // stays in the list.
        EXPECT_EQ(raised, c.raise ? "System.InvalidOperationException: cast failed" : "<nothing raised>");
        ASSERT_EQ(results->Count(), static_cast<int32_t>(c.second.size()));
        for (size_t w = 0; w < watched.size(); ++w)
            EXPECT_EQ(watched[w]->GetRefCount(), others[w] + held(*results, watched[w])) << "object " << w;
        // Besides leaving out the raising case, this keeps back() from being called on an empty
        // vector.
        if (!c.raise && results->Count() > 1)
        {
            EXPECT_EQ(results->At(0).m_HitObject, objects[c.second.back()]) << "sorted nearest first";
        }
    }

    caster->clearFirst = false;
    caster->raiseAfterAppending = false;
    caster->hits = hits({1});
    const Ref<EventSystem::Results> results = EventSystem::Results::New();
    m_System->CollectRaycasts(calvex::New<PointerEventRecord>(m_System), results);
    // A copy, not a reference into the list: the next cast writes over the slot, while the copy
    // keeps its object and raycaster.
    const RaycastEntry kept = results->At(0);
    caster->hits.clear();
    // Read after the caster's hits are cleared, so the only reference that can go in the next cast
    // is the one in the list's slot.
    const uint32_t withKept = objects[1].Object()->GetRefCount();
    m_System->CollectRaycasts(calvex::New<PointerEventRecord>(m_System), results);
    EXPECT_EQ(results->Count(), 0);
    EXPECT_EQ(objects[1].Object()->GetRefCount(), withKept - 1) << "only the list's reference went";
    EXPECT_EQ(kept.m_HitObject, objects[1]);
    EXPECT_EQ(kept.raycaster, Ref<RaycasterBase>(caster));
}

// Assigning an entry copies every member, whether its references change or stay.
TEST_F(EventInputTests, AnAssignedEntryEqualsItsSource)
{
    Ref<UITest::FakeRaycaster> caster =
        AddUI<UITest::FakeRaycaster>(UIObject("Caster"), "FakeRaycaster", true);
    RaycastEntry source{};
    source.m_HitObject = UIObject("Hit");
    source.raycaster = caster;
    // The numbers all differ, so a value that ends up in the wrong member shows wherever Text
    // prints it.
    source.distance = 1.5f;
    source.index = 2.0f;
    source.depth = 3;
    source.sortingLayer = 4;
    source.sortingOrder = 5;
    source.worldPosition = OrvelEngine::Vector3{6.0f, 7.0f, 8.0f};
    source.worldNormal = OrvelEngine::Vector3{0.0f, 0.0f, -1.0f};
    source.screenPosition = Vector2{9.0f, 10.0f};
    RaycastEntry other = source;
    other.m_HitObject = UIObject("Other");
    other.distance = 0.0f;
    RaycastEntry empty{};
    // The first target already has the source's raycaster but another hit object, so one reference
    // stays and one changes. The second has neither, so both change.
    for (RaycastEntry* target : {&other, &empty})
    {
        *target = source;
        EXPECT_EQ(target->Text(), source.Text());
    }
}

TEST_F(EventInputTests, WithoutTouchesTheMouseHoversAndScrollsWhatLiesUnderIt)
{
    Activate();
    Ref<EventProbe> wheel = Probe("Wheel");
    Ref<UITest::FakeRaycaster> raycaster =
        AddUI<UITest::FakeRaycaster>(UIObject("Caster"), "FakeRaycaster", true);
    RaycastEntry hit{};
    hit.m_HitObject = wheel->get_gameObject();
    raycaster->hits = {hit};
    // The mouse enters on this frame only. The next one adds the scroll without a second enter,
    // because the target has not changed.
    Frame();
    EXPECT_EQ(TakeEvents(), (Events{"PointerEntered Wheel"}));
    m_Input->SetScrollDelta(Vector2f(0.0f, 1.0f));
    Frame();
    EXPECT_EQ(TakeEvents(), (Events{"Scrolled Wheel"}));
    EXPECT_TRUE(m_System->IsPointerOverObject()) << "the left button's pointer";
    // With no hits left nothing lies under the pointer, and the next frame sends the exit on its
    // own.
    raycaster->hits.clear();
    Frame();
    EXPECT_EQ(TakeEvents(), (Events{"PointerExited Wheel"}));
    EXPECT_FALSE(m_System->IsPointerOverObject());
}

// Touches through the platform's touch tracker, as the player feeds them, on a view over the whole screen.
TEST_F(EventInputTests, AFrameWithOnlyIndirectTouchesSkipsThemAndStillLeavesTheMouseOut)
{
    appkit::ComputeSystemVersionFlags(); // the player's platform version, which reports touch types
    InitTouchInput();
    // The tracker is reached through free functions, so its state outlives a test. It is emptied
    // here and again at the end, so that no finger stays down for another test.
    ResetTouches();
    Activate();
    Ref<EventProbe> target = Probe("Target");
    Ref<UITest::FakeRaycaster> raycaster =
        AddUI<UITest::FakeRaycaster>(UIObject("Caster"), "FakeRaycaster", true);
    RaycastEntry hit{};
    hit.m_HitObject = target->get_gameObject();
    raycaster->hits = {hit};
    // The touches keep a plain pointer to this view, so it is declared before them and outlives
    // them.
    appkit::View view{appkit::Rect{{0.0f, 0.0f}, {320.0f, 240.0f}}};
    // All touches that are down, old and new; each event passes it beside the touches that
    // changed.
    appkit::TouchSet down;
    auto touch = [&](appkit::TouchType type, appkit::TouchPhase phase)
    {
        auto finger = std::make_shared<appkit::Touch>();
        finger->view = &view;
        finger->type = type;
        finger->phase = phase;
        finger->windowLocation = {100.0f, 100.0f};
        // The same place as before, so a touch begins without any movement.
        finger->previousWindowLocation = finger->windowLocation;
        finger->timestamp = 1.0;
        return finger;
    };
    const appkit::TouchRef indirect = touch(appkit::TouchType::kIndirect, appkit::TouchPhase::kBegan);
    down.push_back(indirect);
    HandleTouchEvent({indirect}, down);
    // Has to run before Frame, as it hands the collected touches to the frame that the module
    // reads.
    ProcessTouchesForFrame();
    Frame();
    EXPECT_EQ(TakeEvents(), Events{}) << "an indirect touch is skipped, and the mouse is not processed";

    const appkit::TouchRef direct = touch(appkit::TouchType::kDirect, appkit::TouchPhase::kBegan);
    down.push_back(direct);
    HandleTouchEvent({direct}, down);
    ProcessTouchesForFrame();
    // The indirect touch is still down but remains skipped. The events appear once, for the direct
    // touch alone, although the mouse would hit the same target.
    Frame();
    EXPECT_EQ(TakeEvents(),
              (Events{"PointerEntered Target", "PointerPressed Target", "DragPrepared Target"}));
    ResetTouches();
}

void LogFired(Ref<calvex::MObject> record)
{
    UITest::EventLog().push_back(record.IsNull() ? "fired none" : "fired");
}

// The listener is a free function that gets nothing but the record, so it reaches the trigger
// through this variable.
Ref<EventTrigger> s_Growing;

// Adds a click entry that would fire this one again.
void AddWhileFiring(Ref<calvex::MObject>)
{
    UITest::EventLog().push_back("adding");
    // The kind is left at its default, a click, so the new entry reacts to the very event being
    // fired. Running entries as they are added would never end.
    Ref<TriggerEntry> entry = calvex::New<TriggerEntry>();
    entry->callback->AddListener(TriggerCallback::Callback::Bind<&AddWhileFiring>());
    s_Growing->get_triggers()->Add(entry);
}

TEST_F(EventInputTests, TheTriggerFiresEveryEntryOfTheKindInListOrder)
{
    Ref<GameObject> object = UIObject("Trigger");
    Ref<EventTrigger> trigger = AddUI<EventTrigger>(object, "EventTrigger");
    // Nothing has been added yet, so being found does not depend on which kinds the entries ask
    // for.
    EXPECT_EQ(EventDispatch::FindHandler<IDraggedHandler>(object), object)
        << "a handler even without entries";
    EXPECT_EQ(trigger->get_triggers()->Count(), 0);

    auto add = [&](TriggerEventKind kind)
    {
        Ref<TriggerEntry> entry = calvex::New<TriggerEntry>();
        entry->kind = kind;
        entry->callback->AddListener(TriggerCallback::Callback::Bind<&LogFired>());
        trigger->get_triggers()->Add(entry);
    };
    EXPECT_EQ(calvex::New<TriggerEntry>()->kind, TriggerEventKind::PointerClicked);
    add(TriggerEventKind::PointerClicked);
    add(TriggerEventKind::PointerPressed);
    add(TriggerEventKind::PointerClicked);
    const Ref<PointerEventRecord> record = calvex::New<PointerEventRecord>(m_System);
    // The record reaches both click entries as their argument, so each logs that it got one; the
    // press entry between them is passed over.
    EventDispatch::Send<IPointerClickedHandler>(object, record, &EventDispatch::pointerClicked);
    EXPECT_EQ(TakeEvents(), (Events{"fired", "fired"}));
    // The object still counts as a handler of submit, but no entry has that kind, so nothing is
    // logged.
    EventDispatch::Send<ISubmittedHandler>(object, record, &EventDispatch::submitted);
    EXPECT_TRUE(TakeEvents().empty());

    // A new list drops the three logging entries, leaving only the growing one for the rest of the
    // test.
    trigger->set_triggers(EventTrigger::Entries::New());
    s_Growing = trigger;
    // Called by hand to plant the first entry. It logs as well, so the log is emptied before the
    // event is sent.
    AddWhileFiring(nullptr);
    TakeEvents();
    // One entry exists when firing starts and it runs once, adding a second. The second does not
    // run, so the log holds one line while the list holds two entries.
    EventDispatch::Send<IPointerClickedHandler>(object, record, &EventDispatch::pointerClicked);
    EXPECT_EQ(TakeEvents(), (Events{"adding"})) << "entries added while firing wait for the next event";
    EXPECT_EQ(trigger->get_triggers()->Count(), 2);
    // A static Ref would otherwise keep the trigger referenced after the test has ended.
    s_Growing = nullptr;
}
} // namespace
