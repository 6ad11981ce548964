/*
 * Checks how events travel from a sender to the components that handle them. Probes write each
 * event they receive into a shared log, and TakeEvents returns that log and empties it, so a check
 * sees only what happened since the previous one. Sends go to one object or climb its parents, and
 * errors raised by handlers are caught and logged on the way. The last tests cover state that
 * dispatch relies on: change-only setters, the pointer record, the guarded selection and the
 * primary event system.
 */
#include "Tests/Scripts/EngineUI/EventSystemFixture.h"

#include "Scripts/EngineUI/Core/PropertySetter.h"
#include "Scripts/EngineUI/EventSystem/EventDispatch.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
using calvex::Ref;
using OrvelEngine::GameObject;
using OrvelEngine::Vector2;
using namespace OrvelEngine::UI;
using Events = std::vector<std::string>;

class EventDispatchTests : public EventSystemFixture
{
protected:
    Ref<PointerEventRecord> Record() { return calvex::New<PointerEventRecord>(m_System); }
    // The result says whether an eligible handler was found, not whether it succeeded: a handler
    // that raised still counts as called.
    bool Press(const Ref<GameObject>& target)
    {
        return EventDispatch::Send<IPointerPressedHandler>(target, Record(), &EventDispatch::pointerPressed);
    }
};

TEST_F(EventDispatchTests, SendCallsEveryEligibleHandlerOfTheTargetInComponentOrder)
{
    // Both probes sit on one object and log the same text, so the number of entries tells how many
    // were called.
    Ref<UITest::EventProbe> first = Probe("Target");
    AddUI<UITest::EventProbe>(first->get_gameObject(), "EventProbe", true);
    EXPECT_TRUE(Press(first->get_gameObject()));
    EXPECT_EQ(TakeEvents(), (Events{"PointerPressed Target", "PointerPressed Target"}));

    first->set_enabled(false);
    EXPECT_TRUE(Press(first->get_gameObject()));
    EXPECT_EQ(TakeEvents(), (Events{"PointerPressed Target"})) << "a disabled behaviour is not called";

    // The second probe is still enabled here, so the false result comes from the inactive object
    // and not from its components.
    SetActive(first->get_gameObject(), false);
    EXPECT_FALSE(Press(first->get_gameObject())) << "an inactive object has no handlers";
    EXPECT_FALSE(Press(nullptr));
    EXPECT_TRUE(TakeEvents().empty());
}

TEST_F(EventDispatchTests, AHandlerThatRaisesIsLoggedAndTheNextOneStillRuns)
{
    // Handlers raise here, as a script called from the engine would: inside an invocation.
    calvex::InvocationScope invocation;
    Ref<UITest::EventProbe> first = Probe("Target");
    // The probe logs the event before it raises, which is why two entries and one logged exception
    // are expected.
    first->raiseOn = "PointerPressed";
    AddUI<UITest::EventProbe>(first->get_gameObject(), "EventProbe", true);
    EXPECT_TRUE(Press(first->get_gameObject()));
    EXPECT_EQ(TakeEvents(), (Events{"PointerPressed Target", "PointerPressed Target"}));
    EXPECT_EQ(Exceptions().size(), 1u);
}

TEST_F(EventDispatchTests, AWrongRecordForAPointerKindIsLoggedAsTheHandlersFailure)
{
    // Handlers raise here, as a script called from the engine would: inside an invocation.
    calvex::InvocationScope invocation;
    Ref<UITest::EventProbe> probe = Probe("Target");
    // The base record is no pointer record, so the cast inside pointerPressed raises before the
    // probe is reached. The log stays empty, yet Send returns true because a handler was found.
    EXPECT_TRUE(EventDispatch::Send<IPointerPressedHandler>(
        probe->get_gameObject(), m_System->get_cachedBaseRecord(), &EventDispatch::pointerPressed));
    EXPECT_TRUE(TakeEvents().empty());
    ASSERT_EQ(Exceptions().size(), 1u);
    EXPECT_NE(Exceptions()[0].message.find("OrvelEngine.UI.SystemEventRecord"), std::string::npos)
        << Exceptions()[0].message;
    // Called outside Send, nothing catches the exception, so it reaches Raised. The first 30
    // characters are the type name and its colon, which leaves the message text open.
    EXPECT_EQ(Raised([&] { EventDispatch::CastRecord<PointerEventRecord>(nullptr); }).substr(0, 30),
              "System.NullReferenceException:");
}

TEST_F(EventDispatchTests, SendingUpTheHierarchyStopsAtTheNearestObjectWithHandlers)
{
    Ref<GameObject> root = UIObject("Root");
    Ref<UITest::EventProbe> middle = Probe("Middle", root);
    Ref<GameObject> leaf = UIObject("Leaf", middle->get_gameObject());
    // The root handles the event too. If the climb went on past Middle, a second entry for Root
    // would appear in the log.
    Ref<UITest::EventProbe> top = AddUI<UITest::EventProbe>(root, "EventProbe", true);

    EXPECT_EQ(EventDispatch::FindHandler<IPointerPressedHandler>(leaf), middle->get_gameObject());
    EXPECT_TRUE(TakeEvents().empty()) << "finding calls nothing";
    EXPECT_EQ(EventDispatch::SendUpHierarchy<IPointerPressedHandler>(leaf, Record(),
                                                                     &EventDispatch::pointerPressed),
              middle->get_gameObject());
    EXPECT_EQ(TakeEvents(), (Events{"PointerPressed Middle"}));
    EXPECT_EQ(EventDispatch::SendUpHierarchy<IPointerPressedHandler>(UIObject("Alone"), Record(),
                                                                     &EventDispatch::pointerPressed),
              nullptr);
    (void)top;
}

TEST_F(EventDispatchTests, TheChainRunsFromTheObjectToItsRootAndIsEmptiedForNone)
{
    Ref<GameObject> root = UIObject("Root");
    Ref<GameObject> child = UIObject("Child", root);
    const auto chain = calvex::List<Ref<OrvelEngine::Transform>>::New();
    // One list serves all three calls. Each call replaces the former content, so the count goes 2,
    // 1, 0 instead of adding up.
    EventDispatch::BuildChain(child, chain);
    ASSERT_EQ(chain->Count(), 2);
    EXPECT_EQ(chain->At(0), child->get_transform());
    EXPECT_EQ(chain->At(1), root->get_transform());
    EventDispatch::BuildChain(root, chain);
    EXPECT_EQ(chain->Count(), 1);
    EventDispatch::BuildChain(nullptr, chain);
    EXPECT_EQ(chain->Count(), 0);
}

TEST_F(EventDispatchTests, PropertySetterStoresOnlyChanges)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case
    {
        float stored, given;
        bool changed;
    };
    // Equality here is not plain float ==: NaN given over NaN is no change, although == calls them
    // different, while 0 over -0 is no change either.
    for (const Case& c : {Case{1.0f, 1.0f, false}, Case{nan, nan, false}, Case{-0.0f, 0.0f, false},
                          Case{1.0f, 2.0f, true}, Case{nan, 1.0f, true}})
    {
        float field = c.stored;
        EXPECT_EQ(PropertySetter::SetValue(field, c.given), c.changed) << c.stored << " " << c.given;
    }
    Vector2 v{1.0f, 2.0f};
    EXPECT_FALSE(PropertySetter::SetValue(v, Vector2{1.0f, 2.0f}));
    // A difference of 0.0001 in one component already counts as a change.
    EXPECT_TRUE(PropertySetter::SetValue(v, Vector2{1.0f, 2.0001f}));

    Ref<GameObject> none;
    EXPECT_FALSE(PropertySetter::SetReference(none, Ref<GameObject>()));
    Ref<GameObject> stale = UIObject("Stale");
    // Destroying the object does not clear references to it. The stale one compares equal to none,
    // so setting none reports no change and leaves the old reference in place.
    OrvelEngine::Object::DestroyImmediate(Ref<OrvelEngine::Object>(stale));
    EXPECT_FALSE(PropertySetter::SetReference(stale, Ref<GameObject>())) << "a destroyed object equals none";
    EXPECT_FALSE(stale.IsNull()) << "the stale reference stays";
    Ref<GameObject> live = UIObject("Live");
    EXPECT_TRUE(PropertySetter::SetReference(stale, live));
    // Returns false only because the call before stored the live object over the destroyed one.
    EXPECT_FALSE(PropertySetter::SetReference(stale, live));
}

TEST_F(EventDispatchTests, RecordsStartEmptyAndThePressTargetKeepsItsPredecessor)
{
    Ref<PointerEventRecord> record = Record();
    EXPECT_EQ(record->get_hoverCamera(), nullptr);
    EXPECT_EQ(record->get_pressCamera(), nullptr);
    EXPECT_EQ(record->pointerId, -1);
    EXPECT_TRUE(record->applyDragThreshold);

    Ref<GameObject> a = UIObject("A");
    record->set_pressTarget(a);
    // If this repeated call were treated as a change, A would become its own predecessor. The old
    // target moves to previousPressTarget only when the new one differs, as the null below shows.
    record->set_pressTarget(a);
    EXPECT_EQ(record->previousPressTarget, nullptr) << "the same object changes nothing";
    record->set_pressTarget(nullptr);
    EXPECT_EQ(record->previousPressTarget, a);

    RaycastEntry entry{};
    entry.m_HitObject = a;
    entry.Reset();
    EXPECT_FALSE(entry.IsValid());
    EXPECT_EQ(entry.worldNormal.y, 1.0f);
    EXPECT_EQ(entry.Text(), "");
}

TEST_F(EventDispatchTests, SelectionSendsDeselectedThenSelectedAndRefusesNestedChanges)
{
    // Handlers raise here, as a script called from the engine would: inside an invocation.
    calvex::InvocationScope invocation;
    Ref<UITest::EventProbe> a = Probe("A");
    Ref<UITest::EventProbe> b = Probe("B");
    m_System->SetSelection(a->get_gameObject());
    m_System->SetSelection(a->get_gameObject());
    EXPECT_EQ(TakeEvents(), (Events{"Selected A"})) << "selecting the selection sends nothing";

    // While A handles its deselection it asks for B itself. That nested request is refused with
    // one log entry, and the outer change then completes, so B is selected once.
    a->selectOn = "Deselected";
    a->selectOnEvent = b->get_gameObject();
    m_System->SetSelection(b->get_gameObject());
    EXPECT_EQ(TakeEvents(), (Events{"Deselected A", "Selected B"}));
    EXPECT_EQ(LogsContaining("while a selection change is already running").size(), 1u);
    EXPECT_EQ(m_System->get_currentSelection(), b->get_gameObject());

    // The guard must fall even when a handler raises, otherwise every later selection change would
    // be refused as nested.
    b->raiseOn = "Deselected";
    m_System->SetSelection(nullptr);
    EXPECT_EQ(TakeEvents(), (Events{"Deselected B"}));
    EXPECT_FALSE(m_System->get_isSelecting()) << "a raising handler leaves the guard cleared";
    EXPECT_EQ(m_System->get_currentSelection(), nullptr);
}

TEST_F(EventDispatchTests, OnlyTheFirstEnabledEventSystemIsPrimary)
{
    EXPECT_EQ(EventSystem::get_primary(), m_System);
    Ref<GameObject> second = UIObject("Second");
    Ref<EventSystem> other = AddUI<EventSystem>(second, "EventSystem");
    EXPECT_EQ(EventSystem::get_primary(), m_System);
    SetActive(m_SystemObject, false);
    EXPECT_EQ(EventSystem::get_primary(), nullptr) << "no other system is promoted";
    // Primary is claimed at the moment a system is enabled, so the second one has to go off and on
    // again to take the free place.
    SetActive(second, false);
    SetActive(second, true);
    EXPECT_EQ(EventSystem::get_primary(), other);
    // The second system goes off first so that m_System finds the place free when it is enabled
    // again.
    SetActive(second, false);
    SetActive(m_SystemObject, true);
}
} // namespace
