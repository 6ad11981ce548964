/*
 * Tests the two-way links between a user list and its peers, which are either other lists or
 * single nodes, and the messages a list sends to the owners of those peers. Removing an entry can
 * move another one, so the tests unlink in varied orders and then unlink again through the moved
 * entries to show that their back links still hold. Message receipts go through file-level state
 * that the handler fills and the fixture resets before each test.
 */
#include "Tests/Runtime/BaseClasses/ObjectTestSupport.h"

#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/SceneManager/UserList.h"
#include "Runtime/Startup/IncludedClasses.h"
#include "Tests/Runtime/SceneManager/UserListTestSupport.h"

#include <map>
#include <memory>
#include <vector>

namespace
{
// Receivers in order of arrival, with repeats kept so that a double delivery shows up.
std::vector<Object*> s_Received;
// Lets the handler, which is given only the receiving object, find the node to unlink.
std::map<Object*, UserListNode*> s_NodeOf;
Object* s_UnlinkOnReceipt = nullptr;

// Runs inside SendMessage, so clearing the node here changes the list while it is still being
// walked.
void RecordReceipt(Object* receiver, int32_t, const MessageData& data)
{
    EXPECT_EQ(data.kind, 0) << "sent without data";
    s_Received.push_back(receiver);
    if (receiver == s_UnlinkOnReceipt)
        s_NodeOf[receiver]->Clear();
}

class UserListTest : public FreshObjectRegistry
{
protected:
    void SetUp() override
    {
        FreshObjectRegistry::SetUp();
        RegisterClassesWithTestThingUsers({{kDidModifyMotion, &RecordReceipt}});
        // These are globals that outlive a test, and the node pointers refer to locals of an
        // earlier test body, so they are dropped before each run.
        s_Received.clear();
        s_NodeOf.clear();
        s_UnlinkOnReceipt = nullptr;
    }

    // Lists and nodes are locals of the test body and are gone by now, so their owners can be
    // destroyed; that happens before the base class takes down the registry.
    void TearDown() override
    {
        for (Object* object : m_Objects)
            DestroyObjectInstance(object);
        FreshObjectRegistry::TearDown();
    }

    // The fixture keeps the object and destroys it in TearDown, so tests must not destroy it
    // themselves.
    Object* NewThing()
    {
        m_Objects.push_back(Object::Produce(TestThing::kClassID, 0, kMemBaseObject, kCreationModeNormal));
        return m_Objects.back();
    }

    std::vector<Object*> m_Objects;
};

// Owners in entry order, one per entry, so an owner linked twice appears twice.
std::vector<Object*> PeerOwners(const UserList& list)
{
    std::vector<Object*> owners;
    for (int32_t i = 0; i < list.GetEntryCount(); ++i)
        owners.push_back(list.GetPeerOwner(i));
    return owners;
}
} // namespace

TEST_F(UserListTest, ClearingOneListUnlinksItFromEveryPeer)
{
    Object* a = NewThing();
    Object* b = NewThing();
    Object* c = NewThing();
    UserList listA(a), listB(b), listC(c);
    listA.AddUser(listB);
    listA.AddUser(listC);
    // A holds B and C at this point; removing B must leave C, and C must still point back to A.
    listB.Clear();
    ASSERT_EQ(PeerOwners(listA), std::vector<Object*>{c});
    EXPECT_EQ(PeerOwners(listC), std::vector<Object*>{a});
    EXPECT_EQ(listB.GetEntryCount(), 0);
    // The moved entry's back link is right: clearing C leaves A empty.
    listC.Clear();
    EXPECT_EQ(listA.GetEntryCount(), 0);
}

TEST_F(UserListTest, DestroyingEitherSideForgetsTheOther)
{
    Object* asset = NewThing();
    Object* user = NewThing();
    UserList assetList(asset);
    UserListNode node(user);
    {
        UserList other(user);
        assetList.AddUser(other);
        node.SetTarget(assetList);
        // Both entries belong to the same user, yet they count as two: entries are per link, not
        // per owner.
        EXPECT_EQ(assetList.GetEntryCount(), 2);
    }
    EXPECT_EQ(PeerOwners(assetList), std::vector<Object*>{user}) << "the destroyed list left, the node stays";
    {
        UserList shortLived(asset);
        node.SetTarget(shortLived);
        EXPECT_EQ(assetList.GetEntryCount(), 0) << "a node is in one list at a time";
    }
    EXPECT_FALSE(node.IsLinked()) << "the destroyed list reset the node";
    auto scoped = std::make_unique<UserListNode>(user);
    // Linked before the node, so destroying it removes the earlier entry and the node's entry has
    // to move from index 1 to 0. The Clear below then works only if the node learned its new
    // index.
    scoped->SetTarget(assetList);
    node.SetTarget(assetList);
    scoped.reset();
    ASSERT_EQ(assetList.GetEntryCount(), 1);
    node.Clear();
    EXPECT_EQ(assetList.GetEntryCount(), 0) << "the moved node's index was updated";
}

TEST_F(UserListTest, RemovalsInAnyOrderKeepEveryBackLink)
{
    // Four nodes and two lists in one list; unlink in an order that moves entries about.
    Object* owner = NewThing();
    UserList list(owner);
    std::vector<std::unique_ptr<UserListNode>> nodes;
    std::vector<std::unique_ptr<UserList>> lists;
    for (int i = 0; i < 4; ++i)
    {
        nodes.push_back(std::make_unique<UserListNode>(NewThing()));
        nodes.back()->SetTarget(list);
        if (i < 2)
        {
            lists.push_back(std::make_unique<UserList>(NewThing()));
            list.AddUser(*lists.back());
        }
    }
    // The entries went in as node 0, list 0, node 1, list 1, node 2, node 3.
    ASSERT_EQ(list.GetEntryCount(), 6);
    nodes[0]->Clear();
    lists[0].reset();
    // Node 3 is already in this list, so setting the same target again must not add a second
    // entry. The count goes 6, 5, 4, stays at 4 here, then drops to 3, leaving nodes 1 and 3 and
    // list 1.
    nodes[3]->SetTarget(list);
    nodes[2].reset();
    EXPECT_EQ(list.GetEntryCount(), 3);
    list.Clear();
    EXPECT_FALSE(nodes[1]->IsLinked());
    EXPECT_FALSE(nodes[3]->IsLinked());
    EXPECT_EQ(lists[1]->GetEntryCount(), 0);
}

TEST_F(UserListTest, MessageReachesEveryPeerOnceWhileOneUnlinksItself)
{
    Object* asset = NewThing();
    UserList list(asset);
    std::vector<std::unique_ptr<UserListNode>> nodes;
    std::vector<Object*> users;
    for (int i = 0; i < 4; ++i)
    {
        users.push_back(NewThing());
        nodes.push_back(std::make_unique<UserListNode>(users.back()));
        nodes.back()->SetTarget(list);
        s_NodeOf[users.back()] = nodes.back().get();
    }
    // Unlinks a user from the middle, the end and the start in turn, since each position disturbs
    // the walk differently.
    for (int32_t unlinking : {2, 3, 0})
    {
        SCOPED_TRACE(unlinking);
        s_Received.clear();
        for (auto& node : nodes)
        {
            // Relinks the node that the previous round's handler cleared, so each round starts
            // with four entries.
            if (!node->IsLinked())
                node->SetTarget(list);
        }
        s_UnlinkOnReceipt = users[size_t(unlinking)];
        list.SendMessage(kDidModifyMotion);
        // Sorted copies ignore delivery order but still expose a skipped user or one that was told
        // twice.
        std::vector<Object*> sorted = s_Received;
        std::sort(sorted.begin(), sorted.end());
        std::vector<Object*> expected = users;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(sorted, expected);
        EXPECT_EQ(list.GetEntryCount(), 3);
        EXPECT_FALSE(nodes[size_t(unlinking)]->IsLinked());
    }
    s_Received.clear();
    s_UnlinkOnReceipt = nullptr;
    UserList empty(asset);
    empty.SendMessage(kDidModifyMotion);
    EXPECT_TRUE(s_Received.empty());
}
