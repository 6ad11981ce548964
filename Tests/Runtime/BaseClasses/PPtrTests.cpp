/*
 * Checks how a PPtr or a bare instance ID is turned into an object. A lookup tries the object
 * registry first and goes to the persistent manager for IDs of stored objects, such as 10002,
 * while run-time objects are found in the registry or not at all. FakePersistentManager counts the
 * loads, pending lookups and productions it is asked for, so the tests can check who answered as
 * well as what came back. Constructing the fake is enough to put it in place, as no test passes it
 * to the functions it calls.
 */
#include "FakePersistentManager.h"
#include "ObjectTestSupport.h"

#include "Runtime/BaseClasses/PPtr.h"

namespace
{
class PPtrLookup : public FreshObjectRegistry
{
protected:
    // This override hides the base version, so the base set-up has to be called explicitly, and it
    // runs before the test classes are added.
    void SetUp() override
    {
        FreshObjectRegistry::SetUp();
        SetUpTestClasses();
    }

    // Passes 0 as the instance ID and gets an object that is already registered under a non-zero
    // run-time ID, which the tests read back with GetInstanceID.
    TestThing* NewThing()
    {
        return static_cast<TestThing*>(
            Object::Produce(TestThing::kClassID, 0, kMemBaseObject, kCreationModeNormal));
    }

    // An unregistered object for the fake manager to "load".
    TestThing* NewUnregisteredThing()
    {
        return static_cast<TestThing*>(ProduceObject<TestThing>(kMemBaseObject, kCreationModeNormal));
    }
};
} // namespace

TEST_F(PPtrLookup, RegisteredObjectsResolveWithoutTheManager)
{
    FakePersistentManager manager;
    TestThing* thing = NewThing();
    // The pointer stores the ID and not the address, which is why the same variable can be
    // dereferenced again after the object is destroyed and then gives null.
    PPtr<TestThing> pointer(thing->GetInstanceID());
    EXPECT_EQ(pointer.Dereference(), thing);
    EXPECT_EQ(pointer->GetInstanceID(), thing->GetInstanceID());
    EXPECT_EQ(manager.loadCalls, 0);

    EXPECT_EQ(PPtr<TestThing>().Dereference(), nullptr);
    EXPECT_EQ(manager.loadCalls, 0) << "the null pointer asks nobody";

    // The ID is copied out first because the object can't be asked for it after its destruction.
    const int32_t id = thing->GetInstanceID();
    DestroyObjectInstance(thing);
    EXPECT_EQ(pointer.Dereference(), nullptr);
    EXPECT_EQ(manager.loadCalls, 0) << "run-time IDs are never loaded from files";
    EXPECT_EQ(LoadObjectByInstanceID(id), nullptr);
}

TEST_F(PPtrLookup, FileObjectsLoadThroughThePersistentManager)
{
    FakePersistentManager manager;
    TestThing* stored = NewUnregisteredThing();
    manager.SetLoadable(10002, stored);

    PPtr<TestThing> pointer(10002);
    EXPECT_EQ(pointer.Dereference(), stored);
    // The first dereference also registered the object, so the fixture's direct registry lookup
    // finds it.
    EXPECT_EQ(Find(10002), stored);
    EXPECT_EQ(pointer.Dereference(), stored);
    EXPECT_EQ(manager.loadCalls, 1) << "once loaded, the registry answers";

    // Nothing was made loadable under 10004. The manager is still asked, so a failed lookup raises
    // the count from 1 to 2.
    EXPECT_EQ(PPtr<TestThing>(10004).Dereference(), nullptr);
    EXPECT_EQ(manager.loadCalls, 2);
    DestroyObjectInstance(stored);
}

TEST_F(PPtrLookup, WithoutAPersistentManagerFileIDsResolveToNull)
{
    EXPECT_EQ(DereferenceInstanceID(10002), nullptr);
    // The non-zero starting values matter: the zeros expected below prove that the function writes
    // its output even when there is no manager. The 5 in instanceID serves the same purpose.
    FileReference reference{3, 77};
    InstanceIDToFileReference(10002, reference);
    EXPECT_EQ(reference.fileIndex, 0);
    EXPECT_EQ(reference.pathID, 0);
    int32_t instanceID = 5;
    FileReferenceToInstanceID(FileReference{1, 2}, instanceID);
    EXPECT_EQ(instanceID, 0);
    EXPECT_FALSE(InstanceIDExists(10002));
}

TEST_F(PPtrLookup, TypedDereferenceChecksTheClass)
{
    TestThing* thing = NewThing();
    Object* derived = Object::Produce(TestDerivedThing::kClassID, 0, kMemBaseObject, kCreationModeNormal);
    // A derived object passes a check for its base class, but a base object fails the check for
    // the derived class and comes back as null.
    EXPECT_EQ(DereferenceInstanceIDOfClass(derived->GetInstanceID(), TestThing::kClassID), derived);
    EXPECT_EQ(DereferenceInstanceIDOfClass(thing->GetInstanceID(), TestThing::kClassID), thing);
    EXPECT_EQ(DereferenceInstanceIDOfClass(thing->GetInstanceID(), TestDerivedThing::kClassID), nullptr);
    EXPECT_EQ(DereferenceInstanceIDOfClass(0, TestThing::kClassID), nullptr);
    DestroyObjectInstance(thing);
    DestroyObjectInstance(derived);
}

TEST_F(PPtrLookup, LoadingThreadLookupsNeverLoad)
{
    FakePersistentManager manager;
    TestThing* registered = NewThing();
    TestThing* pending = NewUnregisteredThing();
    // The two IDs differ in state: 10002 is waiting to be registered, 10004 would have to be
    // loaded first. On the loading thread the former is returned and the latter gives null.
    manager.SetPending(10002, pending);
    manager.SetLoadable(10004, NewUnregisteredThing());

    EXPECT_EQ(FindObjectForLoading(registered->GetInstanceID(), kFindOnLoadingThread), registered);
    EXPECT_EQ(manager.pendingCalls, 0) << "the registry answered";
    EXPECT_EQ(FindObjectForLoading(10002, kFindOnLoadingThread), pending);
    EXPECT_EQ(FindObjectForLoading(10004, kFindOnLoadingThread), nullptr);
    EXPECT_EQ(FindObjectForLoading(0, kFindOnLoadingThread), nullptr);
    EXPECT_EQ(manager.loadCalls, 0);

    // With true as the second argument the manager is asked to produce the object, which is
    // counted apart from loads.
    EXPECT_EQ(ResolveInstanceIDDuringLoad(10002, true), pending);
    EXPECT_EQ(manager.produceCalls, 1);
    EXPECT_EQ(manager.loadCalls, 0);

    // Off the loading thread both are a plain dereference, which may load.
    Object* loaded = FindObjectForLoading(10004, 0);
    ASSERT_NE(loaded, nullptr);
    // The line above loaded and registered 10004, so this lookup is answered without a second load
    // and the count stays at 1.
    EXPECT_EQ(ResolveInstanceIDDuringLoad(10004, false), loaded);
    EXPECT_EQ(manager.loadCalls, 1);

    DestroyObjectInstance(registered);
    DestroyObjectInstance(loaded);
    // The pending object never entered the registry, so it is deleted by the call for unregistered
    // objects.
    DeleteUnregisteredObject(pending);
}

TEST_F(PPtrLookup, ExistenceAsksTheRegistryThenTheStoredClasses)
{
    FakePersistentManager manager;
    TestThing* thing = NewThing();
    manager.AddStoredObject(10002, FileReference{0, 1}, true);
    manager.AddStoredObject(10004, FileReference{0, 2}, false); // abstract or unregistered class

    EXPECT_TRUE(InstanceIDExists(thing->GetInstanceID()));
    EXPECT_TRUE(InstanceIDExists(10002));
    EXPECT_FALSE(InstanceIDExists(10004));
    EXPECT_FALSE(InstanceIDExists(0));

    const int32_t destroyedID = thing->GetInstanceID();
    DestroyObjectInstance(thing);
    EXPECT_FALSE(InstanceIDExists(destroyedID));
}

TEST_F(PPtrLookup, ClearLoadedInstanceIDsZeroesRegisteredOnes)
{
    TestThing* first = NewThing();
    TestThing* second = NewThing();
    // Mixes two live objects with a stored ID that isn't loaded, the null ID and an unused
    // run-time ID. The array is edited in place and keeps its length and order, becoming {0,
    // 10002, 0, 0, -9998}.
    int32_t ids[] = {first->GetInstanceID(), 10002, second->GetInstanceID(), 0, -9998};
    ClearLoadedInstanceIDs(ids, 5);
    EXPECT_EQ(ids[0], 0);
    EXPECT_EQ(ids[1], 10002);
    EXPECT_EQ(ids[2], 0);
    EXPECT_EQ(ids[3], 0);
    EXPECT_EQ(ids[4], -9998);
    DestroyObjectInstance(first);
    DestroyObjectInstance(second);
}

TEST_F(PPtrLookup, HooksAskTheManagerForFileReferences)
{
    FakePersistentManager manager;
    manager.AddStoredObject(10002, FileReference{2, 123456789012LL});

    FileReference reference;
    InstanceIDToFileReference(10002, reference);
    EXPECT_EQ(reference.fileIndex, 2);
    EXPECT_EQ(reference.pathID, 123456789012LL);

    // The variable still holds file 2 and its path from the call above, so the zeros show that a
    // run-time ID overwrites the old result.
    InstanceIDToFileReference(-12, reference);
    EXPECT_EQ(reference.fileIndex, 0) << "a run-time object belongs to no file";
    EXPECT_EQ(reference.pathID, 0);

    int32_t instanceID = 0;
    FileReferenceToInstanceID(FileReference{2, 123456789012LL}, instanceID);
    EXPECT_EQ(instanceID, 10002);
}
