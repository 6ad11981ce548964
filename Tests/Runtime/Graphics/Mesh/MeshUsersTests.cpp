/*
 * Checks what a mesh tells its linked users and one-frame renderers, how awakened meshes take and
 * return indices, and how a filter gets a private mesh. The fixture builds a fresh class registry
 * and message table in which Record handles the three mesh messages for TestThing. Deliveries are
 * appended to the shared s_Receipts, which the first test clears and compares step by step.
 * Objects listed in m_Objects are destroyed in TearDown, so a test that destroys one itself must
 * take it off the list first.
 */
#include "Tests/Runtime/BaseClasses/ObjectTestSupport.h"

#include "Runtime/BaseClasses/MessageDispatchTable.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/SceneManager/UserList.h"
#include "Runtime/Startup/IncludedClasses.h"
#include "Tests/Runtime/Graphics/Mesh/MeshTestSupport.h"

#include <string>
#include <vector>

namespace
{
// One delivered message. The argument is kept for comparing addresses only, as the mesh may be
// gone by the time a receipt is looked at.
struct Receipt
{
    Object* receiver;
    std::string message;
    Object* argument;
};
// Global, because a handler is a plain function with no fixture to reach. It outlives each test,
// so SetUp empties it.
std::vector<Receipt> s_Receipts;

// The descriptor is a template argument, so each message gets a function of its own that knows its
// name without being told at run time.
template <const MessageDescriptor* Message> void Record(Object* receiver, int32_t, const MessageData& data)
{
    EXPECT_EQ(data.kind, Mesh::kClassID);
    s_Receipts.push_back({receiver, Message->name, static_cast<Object*>(data.GetPointer())});
}

// Counts what a one-frame renderer is told.
class CountingRenderer : public MeshIntermediateRendererLink
{
public:
    void OnMeshDeleted() override { ++deleted; }
    void OnMeshBoundsChanged() override { ++boundsChanged; }
    int deleted = 0;
    int boundsChanged = 0;
};

class MeshUsers : public FreshObjectRegistry
{
protected:
    // The order counts: classes are registered before the class registry is set up, and the
    // handlers go in between creating the message table and building it.
    void SetUp() override
    {
        FreshObjectRegistry::SetUp();
        RegisterIncludedClasses();
        Object::AddClassRegistration(TestThing::kClassID, &RegisterClass_TestThing, nullptr, nullptr,
                                     nullptr);
        Object::AddClassRegistration(TestAsset::kClassID, &RegisterClass_TestAsset, nullptr, nullptr,
                                     nullptr);
        Object::SetUpClassRegistry();
        CreateMessageDispatchTable();
        RegisterClassMessageHandler(TestThing::kClassID, kDidModifyMesh, &Record<&kDidModifyMesh>, 0);
        RegisterClassMessageHandler(TestThing::kClassID, kDidModifyMeshBounds, &Record<&kDidModifyMeshBounds>,
                                    0);
        RegisterClassMessageHandler(TestThing::kClassID, kDidModifyMeshDelete, &Record<&kDidModifyMeshDelete>,
                                    Mesh::kClassID);
        BuildMessageDispatchTable();
        s_Receipts.clear();
    }
    // Objects are destroyed while the registry and their types still exist; only then does the
    // base take its part down.
    void TearDown() override
    {
        for (Object* object : m_Objects)
            DestroyObjectInstance(object);
        FreshObjectRegistry::TearDown();
    }
    // Makes an object that the fixture destroys. classID must be T's own, since the downcast is a
    // static_cast.
    template <class T> T* Make(int32_t classID)
    {
        m_Objects.push_back(Object::Produce(classID, 0, kMemBaseObject, kCreationModeNormal));
        return static_cast<T*>(m_Objects.back());
    }
    // Names in order of delivery, so a comparison checks the order and the number of messages as
    // well.
    std::vector<std::string> Messages() const
    {
        std::vector<std::string> names;
        for (const Receipt& receipt : s_Receipts)
            names.push_back(receipt.message);
        return names;
    }

    // Holds the objects in the order they were made. An entry destroyed elsewhere must be erased
    // first, or TearDown destroys it again.
    std::vector<Object*> m_Objects;
};
} // namespace

// Channel and index changes, recomputed bounds and destruction reach every
// linked user with the mesh as the argument; bounds and destruction also
// reach the one-frame renderers, which are forgotten with the users.
TEST_F(MeshUsers, UsersAndIntermediateRenderersHearOfChangesBoundsAndDestruction)
{
    // Made first, so it is the front entry of m_Objects when it is erased near the end.
    auto* mesh = Make<Mesh>(Mesh::kClassID);
    TestThing* user = Make<TestThing>(TestThing::kClassID);
    UserListNode link(user);
    // Joining the mesh's user list is what makes messages reach the TestThing; the renderer is
    // added to a list of its own.
    link.SetTarget(mesh->GetObjectUsers());
    CountingRenderer renderer;
    mesh->AddIntermediateRenderer(&renderer);

    const Vector3f positions[3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    ASSERT_TRUE(mesh->SetVertices(positions, 3));
    EXPECT_EQ(Messages(), (std::vector<std::string>{"OnDidModifyMesh", "OnDidModifyMeshBounds"}))
        << "a new vertex count recomputes the bounds";
    ASSERT_FALSE(s_Receipts.empty());
    EXPECT_EQ(s_Receipts[0].receiver, user);
    EXPECT_EQ(s_Receipts[0].argument, mesh);
    EXPECT_EQ(renderer.boundsChanged, 1);

    // The cases run in order on one mesh and build on each other. The mesh has 3 vertices by now,
    // so 3 positions keep the count and leave the bounds alone, while 2 normals do not fit and are
    // refused without a message. Clearing comes last, since the others need those vertices.
    const struct
    {
        const char* name;
        std::function<void()> change;
        std::vector<std::string> messages;
        int boundsChanged;
    } cases[] = {
        {"same number of positions", [&] { mesh->SetVertices(positions, 3); }, {"OnDidModifyMesh"}, 0},
        {"normals", [&] { mesh->SetNormals(positions, 3); }, {"OnDidModifyMesh"}, 0},
        {"refused normals", [&] { mesh->SetNormals(positions, 2); }, {}, 0},
        {"indices",
         [&]
         {
             // Here the bounds message comes before the change message, the reverse of what a new
             // vertex count gives above.
             const uint32_t indices[3] = {0, 1, 2};
             mesh->SetTriangles(indices, 3, 0);
         },
         {"OnDidModifyMeshBounds", "OnDidModifyMesh"},
         1},
        {"recalculated bounds", [&] { mesh->RecalculateBounds(); }, {"OnDidModifyMeshBounds"}, 1},
        {"cleared", [&] { mesh->Clear(true); }, {"OnDidModifyMesh"}, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Both records start from zero for each case, so the expected values count one change
        // only.
        s_Receipts.clear();
        renderer.boundsChanged = 0;
        c.change();
        EXPECT_EQ(Messages(), c.messages);
        EXPECT_EQ(renderer.boundsChanged, c.boundsChanged);
    }

    s_Receipts.clear();
    // Off the fixture's list before it is destroyed, so that TearDown does not destroy it a second
    // time.
    m_Objects.erase(m_Objects.begin());
    DestroyObjectInstance(mesh);
    // Destruction sends the delete message alone, with no change or bounds message beside it.
    EXPECT_EQ(Messages(), (std::vector<std::string>{"OnDidModifyMeshDelete"}));
    EXPECT_EQ(renderer.deleted, 1);
    EXPECT_FALSE(link.IsLinked()) << "the user list was emptied";
}

// Awakened meshes take indices from 1 up; a destroyed mesh gives its index
// back and the most recently given back is handed out next.
TEST_F(MeshUsers, AwakenedMeshesTakeUniqueIndicesAndGiveThemBack)
{
    ASSERT_NE(GetMeshIndexAllocator(), nullptr) << "made by the start-up initializers";
    // A mesh that has not been through AfterLoad has index 0, which therefore means "none".
    Mesh unawakened;
    EXPECT_EQ(unawakened.GetMeshIndex(), 0u);
    std::vector<Mesh*> meshes;
    std::vector<uint32_t> indices;
    for (int i = 0; i < 4; ++i)
    {
        // Kept out of m_Objects, since the test destroys these meshes itself in an order of its
        // own.
        meshes.push_back(
            static_cast<Mesh*>(Object::Produce(Mesh::kClassID, 0, kMemBaseObject, kCreationModeNormal)));
        meshes.back()->AfterLoad(0);
        const uint32_t index = meshes.back()->GetMeshIndex();
        // A second awakening must keep the index. Taking another would lose the first, which could
        // then not be given back.
        meshes.back()->AfterLoad(0);
        EXPECT_EQ(meshes.back()->GetMeshIndex(), index) << "taken once";
        indices.push_back(index);
    }
    for (size_t i = 0; i < indices.size(); ++i)
    {
        EXPECT_NE(indices[i], 0u);
        for (size_t j = 0; j < i; ++j)
            EXPECT_NE(indices[i], indices[j]);
    }
    // Read while the meshes still exist; the next lines destroy them.
    const uint32_t second = meshes[1]->GetMeshIndex(), third = meshes[2]->GetMeshIndex();
    DestroyObjectInstance(meshes[1]);
    DestroyObjectInstance(meshes[2]);
    // The second mesh's index was returned first and the third's last. If the four had 1, 2, 3 and
    // 4, this mesh gets 3 and the next one gets 2.
    auto* again = static_cast<Mesh*>(Object::Produce(Mesh::kClassID, 0, kMemBaseObject, kCreationModeNormal));
    again->AfterLoad(0);
    EXPECT_EQ(again->GetMeshIndex(), third);
    auto* next = static_cast<Mesh*>(Object::Produce(Mesh::kClassID, 0, kMemBaseObject, kCreationModeNormal));
    next->AfterLoad(0);
    EXPECT_EQ(next->GetMeshIndex(), second);
    // Just the four that are still alive; meshes[1] and meshes[2] are already gone.
    for (Mesh* mesh : {meshes[0], meshes[3], again, next})
        DestroyObjectInstance(mesh);
}

// A filter's private mesh: its own one comes back, a shared one is copied
// as "<name> Instance", and without data a fresh mesh named after the filter.
TEST_F(MeshUsers, AFilterGetsItsOwnInstanceOfTheMesh)
{
    // A named stand-in for the filter.
    TestAsset* filter = Make<TestAsset>(TestAsset::kClassID);
    filter->SetName("filter");
    auto* shared = Make<Mesh>(Mesh::kClassID);
    shared->SetName("rock");
    BuildTestMesh(*shared, 3, true, {{kTopologyTriangles, {0, 1, 2}}});

    Mesh* instance = Mesh::InstantiateForFilter(shared, *filter);
    ASSERT_NE(instance, nullptr);
    // The instance is a new object with no other owner here, so the fixture takes it. The same
    // goes for the fresh mesh below.
    m_Objects.push_back(instance);
    EXPECT_NE(instance, shared);
    EXPECT_STREQ(instance->GetName(), "rock Instance");
    // The copy records the filter's ID, while the shared mesh keeps 0.
    EXPECT_EQ(instance->GetSourceInstanceID(), uint32_t(filter->GetInstanceID()));
    EXPECT_EQ(instance->GetVertexCount(), 3u);
    // 3 indices of 2 bytes.
    EXPECT_EQ(instance->GetIndexBuffer().size(), 6u);
    EXPECT_EQ(shared->GetSourceInstanceID(), 0u);
    // Handing the instance back with the same filter makes no second copy. The pointer is the one
    // already in m_Objects, so it must not be added again.
    EXPECT_EQ(Mesh::InstantiateForFilter(instance, *filter), instance);

    Mesh* fresh = Mesh::InstantiateForFilter(nullptr, *filter);
    ASSERT_NE(fresh, nullptr);
    m_Objects.push_back(fresh);
    EXPECT_STREQ(fresh->GetName(), "filter");
    EXPECT_EQ(fresh->GetVertexCount(), 0u);
    EXPECT_EQ(fresh->GetSourceInstanceID(), uint32_t(filter->GetInstanceID()));
}
