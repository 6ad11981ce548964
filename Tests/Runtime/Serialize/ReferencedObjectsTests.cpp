#include "../BaseClasses/FakePersistentManager.h"
#include "TrackedObjectRegistry.h"

#include "Runtime/Serialize/IDCollectorFunctor.h"
#include "Runtime/Transfer/ObjectTransfer.h"

#include <type_traits>

namespace
{
// A node of an object graph: one followed and one plain reference, and a followed list.
class GraphNode : public EditorExtension
{
public:
    static constexpr int32_t kClassID = 250;
    GraphNode(int32_t label, CreationMode mode) : EditorExtension(label, mode) {}
    int32_t GetClassID() const override { return kClassID; }

    template <typename TransferFunction> void Transfer(TransferFunction& transfer)
    {
        if constexpr (std::is_same_v<TransferFunction, PPtrRemapper>)
            ++remapCount;
        transfer.Transfer(followed, "m_Followed", kStrongPPtrMask);
        transfer.Transfer(plain, "m_Plain");
        transfer.Transfer(children, "m_Children", kStrongPPtrMask);
    }
    ORVEL_DECLARE_OBJECT_SERIALIZE()

    PPtr<Object> followed;
    PPtr<Object> plain;
    dynamic_array<PPtr<Object>> children{kMemTempAlloc};
    int remapCount = 0;
};

ORVEL_IMPLEMENT_OBJECT_SERIALIZE(GraphNode)

class ReferencedObjects : public TrackedObjectRegistry
{
protected:
    GraphNode* NewNode(bool registered = true)
    {
        auto* node = static_cast<GraphNode*>(ProduceObject<GraphNode>(kMemBaseObject, kCreationModeNormal));
        if (registered)
            Object::RegisterWithNewInstanceID(node);
        Track(node);
        return node;
    }

    static PPtr<Object> To(Object* object) { return PPtr<Object>(object->GetInstanceID()); }
};
} // namespace

TEST_F(ReferencedObjects, FollowsFlaggedReferencesOnceEach)
{
    GraphNode* a = NewNode();
    GraphNode* b = NewNode();
    GraphNode* c = NewNode();
    GraphNode* d = NewNode();
    GraphNode* e = NewNode();
    a->followed = To(b);
    a->plain = To(c);
    a->children.push_back(To(d));
    a->children.push_back(To(b));
    b->followed = To(a); // a cycle
    b->children.push_back(To(d));
    c->followed = To(e); // reached only through a plain reference

    InstanceIDSet collected;
    CollectReferencedObjects(*a, collected);
    EXPECT_EQ(collected, (InstanceIDSet{a->GetInstanceID(), b->GetInstanceID(), d->GetInstanceID()}));
    EXPECT_EQ(a->remapCount, 1);
    EXPECT_EQ(b->remapCount, 1);
    EXPECT_EQ(d->remapCount, 1) << "referenced twice, walked once";
    EXPECT_EQ(c->remapCount, 0);
    EXPECT_EQ(a->followed, To(b)) << "collection changes no reference";
}

TEST_F(ReferencedObjects, LoadsFileObjectsAndSkipsMissingOnes)
{
    FakePersistentManager manager;
    GraphNode* root = NewNode();
    GraphNode* stored = NewNode(false);
    manager.SetLoadable(10002, stored);
    GraphNode* gone = NewNode();
    root->children.push_back(PPtr<Object>(10002));
    root->children.push_back(To(gone));
    root->children.push_back(PPtr<Object>(10004)); // stored nowhere
    Destroy(gone);

    InstanceIDSet collected;
    CollectReferencedObjects(*root, collected);
    EXPECT_EQ(collected, (InstanceIDSet{10002, root->GetInstanceID()}));
    EXPECT_EQ(Find(10002), stored);
    EXPECT_EQ(stored->remapCount, 1);
}
