/*
 * Drives DestroyObjectImmediate over a hierarchy, a child, a lone component and the calls it
 * refuses. Setup entries are dropped with TakeLog, so the log compared after a destroy holds its
 * callbacks alone. Instance IDs are read beforehand, because the pointers are dead afterwards and
 * a lookup through Find is what proves an object gone.
 */
#include "Runtime/Scene/DestroyObject.h"
#include "Tests/Runtime/Scene/SceneTestSupport.h"

using Orvel::GameObject;

namespace
{
using StringList = std::vector<std::string>;

SceneProbeComponent* ProbeOf(GameObject* object)
{
    return static_cast<SceneProbeComponent*>(object->FindComponentOfClass(SceneProbeComponent::kClassID));
}
} // namespace

TEST_F(SceneFixture, DestroyingAHierarchyDeactivatesThenMarksThenDeletesEverything)
{
    GameObject* parent = MakeObject("P");
    GameObject* child = MakeObject("C");
    Add<SceneProbeComponent>(*parent);
    Add<SceneProbeComponent>(*child);
    TransformOf(child).SetParentWithFlags(&TransformOf(parent), 0);
    const int32_t ids[] = {parent->GetInstanceID(), child->GetInstanceID(), ProbeOf(child)->GetInstanceID(),
                           TransformOf(child).GetInstanceID()};
    ASSERT_EQ(m_Roots.size(), 1u);
    TakeLog();
    DestroyObjectImmediate(parent, false);
    StringList log = TakeLog();
    // Two walks in opposite order: deactivation runs child before parent over the whole tree, and
    // only then does willDestroy run parent before child.
    EXPECT_EQ(log, (StringList{"C:deactivate2", "P:deactivate2", "P:willDestroy", "C:willDestroy"}));
    for (int32_t id : ids)
        EXPECT_EQ(Find(id), nullptr) << id;
    EXPECT_TRUE(m_Roots.empty()) << "the root left its scene";
    EXPECT_TRUE(Orvel::GetActiveGameObjectLists().untagged.empty());
}

TEST_F(SceneFixture, DestroyingAChildDetachesItFromItsFather)
{
    GameObject* parent = MakeObject("P");
    GameObject* child = MakeObject("C");
    Add<SceneProbeComponent>(*parent);
    TransformOf(child).SetParentWithFlags(&TransformOf(parent), 0);
    TakeLog();
    DestroyObjectImmediate(child, false);
    EXPECT_EQ(TransformOf(parent).GetChildrenCount(), 0u);
    // The child carries no probe, so the one entry is the father hearing that its children
    // changed.
    EXPECT_EQ(TakeLog(), (StringList{"P:OnTransformChildrenChanged"}));
}

TEST_F(SceneFixture, DestroyRefusalsChangeNothing)
{
    GameObject* object = MakeObject("R");
    SceneProbeComponent* probe = Add<SceneProbeComponent>(*object);
    {
        PrintedLogCapture capture;
        DestroyObjectImmediate(object->GetTransform(), false);
        EXPECT_EQ(capture.Count("Can't destroy Transform component of 'R'."), 1);
    }
    EXPECT_NE(object->GetTransform(), nullptr);
    SetDestroyImmediateDisallowed(true);
    {
        PrintedLogCapture capture;
        DestroyObjectImmediate(probe, false);
        DestroyObjectImmediate(object, false);
        EXPECT_EQ(capture.Count("Destroying components immediately is not permitted"), 1);
        EXPECT_EQ(capture.Count("Destroying GameObjects immediately is not permitted"), 1);
    }
    // Lifted again before the null call below, so that call is made with destruction permitted.
    SetDestroyImmediateDisallowed(false);
    EXPECT_EQ(object->GetComponentIndex(probe), 1);
    DestroyObjectImmediate(nullptr, false);
}

TEST_F(SceneFixture, AComponentDestroyedFromItsOwnDeactivationGoesOnce)
{
    GameObject* object = MakeObject("D");
    SceneProbeComponent* probe = Add<SceneProbeComponent>(*object);
    const int32_t id = probe->GetInstanceID();
    probe->onDeactivate = [&]
    {
        probe->onDeactivate = nullptr;
        DestroyObjectImmediate(probe, false);
    };
    TakeLog();
    DestroyObjectImmediate(probe, false);
    // The outer destroy deactivates the probe, whose callback destroys it again and so deactivates
    // it a second time. Only one of the two calls may reach willDestroy, or the component would be
    // torn down twice.
    EXPECT_EQ(TakeLog(), (StringList{"D:deactivate1", "D:deactivate1", "D:willDestroy"}));
    EXPECT_EQ(Find(id), nullptr);
    EXPECT_EQ(object->GetComponentCount(), 1u);
}
