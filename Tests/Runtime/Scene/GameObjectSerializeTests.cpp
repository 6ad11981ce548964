/*
 * Checks how game objects and components are laid out as type trees, written to bytes, read back
 * and repaired. A live object is written with WriteObjectToVector, and the bytes go into a bare
 * copy through the fast, tolerant or byte-swapped reader. References resolve to objects that are
 * still registered, so a copy lists the very components of its source instead of clones. Reading
 * fills fields only: owners, duplicates and missing transforms are settled later by
 * CheckConsistency, whose messages the tests count through PrintedLogCapture.
 */
#include "Runtime/Scene/RectTransform.h"
#include "Runtime/Serialize/SerializedObjectCopy.h"
#include "Runtime/Transfer/MemoryCacheReader.h"
#include "Runtime/Transfer/MemoryCacheWriter.h"
#include "Tests/Runtime/Scene/SceneTestSupport.h"
#include "Tests/Runtime/Transfer/SerializeTestUtilities.h"

#include <climits>
#include <cstring>

using Orvel::GameObject;

namespace
{
using StringList = std::vector<std::string>;

// "<depth> <name> <type>" per node, with " v<version>" and " f<meta flags>" when set.
void FlattenTree(TypeTreeIterator it, int depth, StringList& out)
{
    std::string line = std::to_string(depth) + " " + it.Name() + " " + it.TypeName();
    // Version 1 is the unmarked case: a GameObject root gives "0 Base GameObject v4", while a
    // version 1 node shows no version.
    if (it.GetNode().m_Version != 1)
        line += " v" + std::to_string(it.GetNode().m_Version);
    // The two alignment bits are masked out, so a node with no other flag gets no suffix and the
    // expected lists say nothing about padding.
    if (const uint32_t flags =
            it.GetNode().m_MetaFlag & ~uint32_t(kAlignBytesFlag | kAnyChildUsesAlignBytesFlag))
        line += " f" + std::to_string(flags);
    out.push_back(line);
    for (TypeTreeIterator child = it.FirstChild(); !child.IsNull(); child = child.NextSibling())
        FlattenTree(child, depth + 1, out);
}

// The tree is generated from the object, so options such as kIgnoreHierarchyLinks change which
// nodes come out. Lines follow a depth-first walk, parent before children.
StringList TreeOf(Object& object, uint32_t options = 0)
{
    TypeTree tree;
    GenerateObjectTypeTree(object, tree, options);
    StringList lines;
    FlattenTree(tree.Root(), 0, lines);
    return lines;
}

// Reads the bytes by the tree of layoutSource, which must describe the layout they were written
// with; the object being filled may be a blank one. The cached reader is ended after the transfer,
// while the local source is still alive.
void ReadTolerantly(Object& object, Object& layoutSource, const dynamic_array<uint8_t>& bytes)
{
    TypeTree tree;
    GenerateObjectTypeTree(layoutSource, tree, 0);
    MemoryCacheReader source(bytes);
    TolerantBinaryReader reader;
    reader.Init(tree.Root(), 0, static_cast<int64_t>(bytes.size()), 0, kMemDefault)
        .Start(&source, 0, bytes.size());
    object.VirtualTransferSafeRead(reader);
    reader.GetCachedReader().End();
}

// Unlike MakeObject, gives an object without a Transform or any other component, as a target for
// reads and repairs.
GameObject* NewBareGameObject()
{
    return static_cast<GameObject*>(
        Object::Produce(GameObject::kClassID, 0, kMemBaseObject, kCreationModeNormal));
}

// The cast is unchecked and relies on Produce building the class that T::kClassID names. The
// component belongs to no game object until a test links it.
template <typename T> T* NewDetached()
{
    return static_cast<T*>(Object::Produce(T::kClassID, 0, kMemBaseObject, kCreationModeNormal));
}
} // namespace

TEST_F(SceneFixture, GameObjectTypeTreeHasTheStoredLayout)
{
    GameObject* object = MakeObject("Tree");
    EXPECT_EQ(TreeOf(*object), (StringList{
                                   "0 Base GameObject v4",
                                   "1 m_Component vector f65601",
                                   "2 Array Array f65601",
                                   "3 size int f65601",
                                   "3 data pair f65601",
                                   "4 first int f65601",
                                   "4 second PPtr<Component> f65601",
                                   "5 m_FileID int f65601",
                                   "5 m_PathID SInt64 f65601",
                                   "1 m_Layer unsigned int",
                                   "1 m_Name string",
                                   "2 Array Array f1",
                                   "3 size int f1",
                                   "3 data char f1",
                                   "1 m_Tag UInt16",
                                   "1 m_IsActive bool",
                               }));
    // Of the 16 nodes above, m_Component and the 7 below it drop out. That leaves the root, the
    // layer, the name with its 3 array nodes, the tag and the active flag: 1 + 1 + 4 + 1 + 1 = 8.
    EXPECT_EQ(TreeOf(*object, kIgnoreHierarchyLinks).size(), 8u) << "the component list is left out";
}

TEST_F(SceneFixture, GameObjectRoundTripsThroughTheFastAndTolerantPasses)
{
    GameObject* object = MakeObject("Crate");
    auto* probe = Add<SceneProbeComponent>(*object);
    object->SetLayer(9);
    object->SetTag(3);
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    ASSERT_TRUE(WriteObjectToVector(*object, bytes, 0));
    // count, 2 x (class ID, file ID, path ID), layer, "Crate" padded, tag, active
    EXPECT_EQ(bytes.size(), 4u + 2 * 16u + 4u + 12u + 2u + 1u);

    // Both readers get the same bytes and have to agree, so the tolerant path is held to the
    // result of the fast one.
    for (bool tolerant : {false, true})
    {
        GameObject* copy = NewBareGameObject();
        if (tolerant)
            ReadTolerantly(*copy, *object, bytes);
        else
            ASSERT_TRUE(ReadObjectFromVector(*copy, bytes, 0));
        SCOPED_TRACE(tolerant ? "tolerant" : "fast");
        EXPECT_STREQ(copy->GetName(), "Crate");
        EXPECT_EQ(copy->GetLayer(), 9u);
        EXPECT_EQ(copy->GetTag(), 3);
        EXPECT_TRUE(copy->IsActive());
        ASSERT_EQ(copy->GetComponentCount(), 2u);
        // The stored pair holds a reference, not the component itself, so the copy points at the
        // transform its source still owns.
        EXPECT_EQ(copy->GetComponentAtIndex(0), object->GetTransform());
        EXPECT_EQ(copy->GetComponentEntry(1).classID, SceneProbeComponent::kClassID);
        EXPECT_EQ(copy->GetComponentAtIndex(1), probe);
    }
}

// A stored pair takes 16 bytes: a count whose pairs cannot fit in what is left is refused before the list
// grows, and the read is marked corrupted.
TEST_F(SceneFixture, AComponentCountPastTheStoredBytesReadsAsAnEmptyListOfACorruptedRead)
{
    GameObject* object = MakeObject("Count");
    Add<SceneProbeComponent>(*object);
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    ASSERT_TRUE(WriteObjectToVector(*object, bytes, 0));
    // 51 bytes follow the count: 3 pairs would fit, 4 do not.
    for (int32_t count : {4, -1, INT32_MAX})
    {
        SCOPED_TRACE(count);
        // The component list is the first field, so its count sits in the first four bytes. The
        // values tried are the smallest count that no longer fits (4 x 16 = 64 against 51), a
        // negative one, and one whose byte size overflows 32 bits.
        std::memcpy(bytes.data(), &count, sizeof(count));
        GameObject* copy = NewBareGameObject();
        MemoryCacheReader source(bytes);
        BinaryStreamReader reader;
        // The reader is driven by hand because the test needs its out-of-bounds state, which is
        // looked at before End closes the transfer.
        reader.GetCachedReader().Start(&source, 0, bytes.size());
        testing::internal::CaptureStdout();
        copy->VirtualTransferRead(reader);
        const std::string log = testing::internal::GetCapturedStdout();
        EXPECT_TRUE(reader.GetCachedReader().IsOutOfBounds());
        EXPECT_NE(log.find("is corrupted!"), std::string::npos);
        EXPECT_EQ(copy->GetComponentCount(), 0u);
        reader.GetCachedReader().End();
    }
}

TEST_F(SceneFixture, ComponentListSurvivesTheSwappedReadAndRemapPasses)
{
    GameObject* object = MakeObject("Swap");
    Add<SceneProbeComponent>(*object);
    TypeTree tree;
    GenerateObjectTypeTree(*object, tree, 0);
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    ASSERT_TRUE(WriteObjectToVector(*object, bytes, 0));
    // Reverses the stored values node by node along the tree, which turns native bytes into those
    // of a machine with the opposite byte order.
    ReverseByTree(tree.Root(), bytes, 0);

    GameObject* copy = NewBareGameObject();
    MemoryCacheReader source(bytes);
    SwappedBinaryStreamReader reader;
    reader.GetCachedReader().Start(&source, 0, bytes.size());
    copy->VirtualTransferSwappedRead(reader);
    // End returns the final position: matching the full size shows that the swapped pass consumed
    // the data exactly.
    EXPECT_EQ(reader.GetCachedReader().End(), bytes.size());
    ASSERT_EQ(copy->GetComponentCount(), 2u);
    EXPECT_EQ(copy->GetComponentAtIndex(1), object->GetComponentAtIndex(1));
    EXPECT_STREQ(copy->GetName(), "Swap");

    // Remap: every component reference to its replacement, class IDs untouched.
    auto* replacement = NewDetached<SceneProbeComponent>();
    // Replaces one ID, passes the others through, and notes the meta flags that come with each
    // reference it is asked about.
    struct Remap : GenerateIDFunctor
    {
        int32_t from, to;
        dynamic_array<uint32_t> flags = dynamic_array<uint32_t>(kMemTempAlloc);
        int32_t GenerateInstanceID(int32_t id, uint32_t metaFlags) override
        {
            flags.push_back(metaFlags);
            return id == from ? to : id;
        }
    } remap;
    remap.from = object->GetComponentAtIndex(1)->GetInstanceID();
    remap.to = replacement->GetInstanceID();
    PPtrRemapper remapper(&remap, true);
    copy->VirtualTransferRemap(remapper);
    EXPECT_EQ(copy->GetComponentAtIndex(1), replacement);
    EXPECT_EQ(copy->GetComponentAtIndex(0), object->GetTransform());
    // One call per component reference and none for the class IDs, so two components give two
    // entries.
    ASSERT_EQ(remap.flags.size(), 2u);
    // 0x10041 is 65601, the flag value the type tree shows on m_Component and the nodes under it.
    EXPECT_EQ(remap.flags[0], 0x10041u);

    // A reference that resolves to something other than a component reads as null.
    remap.from = replacement->GetInstanceID();
    remap.to = object->GetInstanceID();
    PPtrRemapper toGameObject(&remap, true);
    copy->VirtualTransferRemap(toGameObject);
    EXPECT_EQ(copy->GetComponentAtIndex(1), nullptr);
    // The class ID outlives the lost reference, which lets a later consistency check still name
    // the class of a component that is gone.
    EXPECT_EQ(copy->GetComponentEntry(1).classID, SceneProbeComponent::kClassID);
}

TEST_F(SceneFixture, ConsistencyAddsAMissingTransformWithOneMessage)
{
    GameObject* object = NewBareGameObject();
    auto* probe = NewDetached<SceneProbeComponent>();
    // Listing the probe with no Transform beside it builds the broken state that the check must
    // repair.
    object->AppendComponentEntry(probe);
    PrintedLogCapture capture;
    object->CheckConsistency();
    EXPECT_EQ(capture.Count("Transform component could not be found on game object. Adding one!"), 1);
    EXPECT_EQ(capture.Count("Transform"), 1) << "no other message";
    ASSERT_EQ(object->GetComponentCount(), 2u);
    // The new Transform goes in at index 0 and pushes the probe from 0 to 1, so the Transform
    // still comes first in the list.
    EXPECT_EQ(object->GetComponentEntry(0).classID, Transform::kClassID);
    EXPECT_EQ(object->GetComponentAtIndex(1), probe);
}

// The stored list is transform, kept, lost, kept again, foreign. Of these five the check keeps the
// first two: the third resolves to nothing, the fourth repeats the second, and the fifth belongs
// to another object.
TEST_F(SceneFixture, ConsistencyDropsDuplicatesMissingAndForeignComponents)
{
    GameObject* object = MakeObject("Owner");
    GameObject* stranger = MakeObject("Stranger");
    auto* kept = Add<SceneProbeComponent>(*object);
    auto* lost = Add<SceneProbeComponent>(*object);
    auto* foreign = Add<SceneProbeComponent>(*stranger);
    object->AppendComponentEntry(kept);
    object->AppendComponentEntry(foreign);
    // Whatever owner the append left behind, foreign now names stranger while object lists it: the
    // mismatch the check has to find.
    foreign->SetGameObjectInternal(stranger);
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    ASSERT_TRUE(WriteObjectToVector(*object, bytes, 0));
    // The lost probe has to be gone before the read, otherwise its stored reference would still
    // resolve. It is unlisted first so that object keeps no pointer to a destroyed component.
    object->RemoveComponentAtIndex(2);
    DestroyObjectInstance(lost);

    GameObject* loaded = NewBareGameObject();
    ASSERT_TRUE(ReadObjectFromVector(*loaded, bytes, 0));
    ASSERT_EQ(loaded->GetComponentCount(), 5u);
    EXPECT_EQ(loaded->GetComponentAtIndex(2), nullptr) << "the destroyed component reads as null";
    // The kept probe and the transform must have no owner when loaded is checked: an ownerless
    // component is adopted, while one owned by another object is dropped, as foreign shows.
    object->RemoveComponentAtIndex(object->GetComponentIndex(kept));
    Transform* transform = object->GetTransform();
    object->RemoveComponentAtIndex(0);
    transform->SetGameObjectInternal(nullptr);

    PrintedLogCapture capture;
    loaded->CheckConsistency();
    EXPECT_EQ(capture.Count("has multiple entries of the same SceneProbeComponent component. Removing it!"),
              1);
    EXPECT_EQ(capture.Count("Component SceneProbeComponent could not be loaded when loading game object"), 1);
    EXPECT_EQ(capture.Count("Component (Transform) has a broken GameObject reference. Fixing!"), 1);
    EXPECT_EQ(capture.Count("Component (SceneProbeComponent) has a broken GameObject reference. Fixing!"), 1);
    EXPECT_EQ(capture.Count("Failed to load component (SceneProbeComponent)! Removing it!"), 1);
    ASSERT_EQ(loaded->GetComponentCount(), 2u);
    EXPECT_EQ(loaded->GetComponentAtIndex(0), transform);
    EXPECT_EQ(loaded->GetComponentAtIndex(1), kept);
    EXPECT_EQ(kept->GetGameObject(), loaded);
    // Dropping the entry must not touch the link to the real owner.
    EXPECT_EQ(foreign->GetGameObject(), stranger);
    EXPECT_EQ(foreign->GetHideFlags(), 61u);
}

TEST_F(SceneFixture, ConsistencyMergesASecondTransformAndKeepsItsChildren)
{
    GameObject* object = MakeObject("Two");
    GameObject* child = MakeObject("Child");
    auto* extra = NewDetached<Transform>();
    extra->Reset();
    object->AppendComponentEntry(extra);
    // The child hangs under the extra transform, the one about to be merged away, so it would lose
    // its parent if the merge did not move it.
    TransformOf(child).SetParentWithFlags(extra, 0);
    // Read now, since extra cannot be dereferenced after the merge.
    const int32_t extraID = extra->GetInstanceID();
    PrintedLogCapture capture;
    object->CheckConsistency();
    EXPECT_EQ(capture.Count("GameObject has multiple Transform components! Merged into single one."), 1);
    EXPECT_EQ(object->GetComponentCount(), 1u);
    EXPECT_EQ(Find(extraID), nullptr) << "the extra transform is destroyed";
    EXPECT_EQ(TransformOf(child).GetParent(), object->GetTransform());
    EXPECT_EQ(object->GetTransform()->GetChildrenCount(), 1u);
}

TEST_F(SceneFixture, ConsistencyLeavesAPrefabWithTwoTransformsAlone)
{
    GameObject* prefab = MakeObject("Prefab");
    auto* extra = NewDetached<Transform>();
    prefab->AppendComponentEntry(extra);
    // Being persistent is what makes the check treat the object as a prefab: it reports the second
    // Transform but leaves the list as it is.
    prefab->SetIsPersistent(true);
    PrintedLogCapture capture;
    prefab->CheckConsistency();
    EXPECT_EQ(capture.Count(
                  "Prefab has multiple Transform components! Removing them automatically would not be safe."),
              1);
    EXPECT_EQ(prefab->GetComponentCount(), 2u);
    EXPECT_EQ(prefab->GetComponentAtIndex(1), extra);
}

TEST_F(SceneFixture, ComponentCheckReattachesAnUnlistedComponent)
{
    GameObject* object = MakeObject("Host");
    auto* probe = NewDetached<SceneProbeComponent>();
    // Links one way only: the component knows its object while the object's list lacks it. The
    // check adds it behind the Transform, at index 1.
    probe->SetGameObjectInternal(object);
    PrintedLogCapture capture;
    probe->CheckConsistency();
    EXPECT_EQ(capture.Count(
                  "CheckConsistency: GameObject does not reference component SceneProbeComponent. Fixing."),
              1);
    EXPECT_EQ(object->GetComponentIndex(probe), 1);
}

TEST_F(SceneFixture, ComponentAndBehaviourFieldsTravel)
{
    GameObject* object = MakeObject("B");
    auto* behaviour = Add<SceneProbeBehaviour>(*object);
    behaviour->SetEnabled(false);
    EXPECT_EQ(TreeOf(*behaviour), (StringList{
                                      "0 Base SceneProbeBehaviour",
                                      "1 m_GameObject PPtr<GameObject> f65601",
                                      "2 m_FileID int f65601",
                                      "2 m_PathID SInt64 f65601",
                                      "1 m_Enabled UInt8 f257",
                                  }));
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    ASSERT_TRUE(WriteObjectToVector(*behaviour, bytes, 0));
    // The first 12 bytes are the m_GameObject reference, 4 of file ID and 8 of path ID.
    EXPECT_EQ(bytes.size(), 12u + 4u) << "the enabled byte is padded to four";
    auto* copy = NewDetached<SceneProbeBehaviour>();
    ASSERT_TRUE(ReadObjectFromVector(*copy, bytes, 0));
    EXPECT_EQ(copy->GetGameObject(), object);
    EXPECT_FALSE(copy->GetEnabled());
    EXPECT_FALSE(copy->IsAddedToManager()) << "reading does not attach";
    // Only the copy's side of the link exists, since object does not list it; it is cut before the
    // test ends.
    copy->SetGameObjectInternal(nullptr);
}

// Stored references are checked against the class they must have by the class ID each registered object
// caches; an object that never cached one is checked by its type, with the same answers.
TEST_F(SceneFixture, LoadedReferencesKeepOnlyObjectsOfTheExpectedClass)
{
    GameObject* owner = MakeObject("Owner");
    Object* rect = NewDetached<UI::RectTransform>();
    Object* probe = Add<SceneProbeComponent>(*owner);
    // Built directly rather than by Produce, so it has no cached class ID and the casts must go by
    // its type.
    Transform unregistered(kMemBaseObject, kCreationModeNormal);
    const struct
    {
        const char* name;
        Object* object;
        bool isTransform;
        bool isComponent;
        bool isGameObject;
    } cases[] = {
        {"transform", owner->GetTransform(), true, true, false},
        {"derived transform", rect, true, true, false},
        {"other component", probe, false, true, false},
        {"game object", owner, false, false, true},
        {"transform without a cached class", &unregistered, true, true, false},
        {"no object", nullptr, false, false, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ObjectCast<Transform>(c.object) != nullptr, c.isTransform);
        EXPECT_EQ(ObjectCast<Orvel::Component>(c.object) != nullptr, c.isComponent);
        EXPECT_EQ(ObjectCast<GameObject>(c.object) != nullptr, c.isGameObject);
        if (c.isComponent)
        {
            // The cast has to give back the same object, not merely a non-null pointer.
            EXPECT_EQ(static_cast<Object*>(ObjectCast<Orvel::Component>(c.object)), c.object);
        }
    }
}
