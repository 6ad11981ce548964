/*
 * Checks how the resource manager finds entries by path, loads the dependencies recorded for an
 * object and picks an entry by class. Entries and records are added by hand; the path and
 * dependency tests then pass the manager through a write and a read, so the order they check is
 * the one that survives storage. The dependency test watches the requests reaching a persistent
 * manager, while the load tests use objects already in memory. The last test installs a procedural
 * system in a global slot and must take it out again.
 */
#include "Tests/Runtime/BaseClasses/FakePersistentManager.h"
#include "Tests/Runtime/Player/Settings/SettingsTestSupport.h"

#include "Runtime/Loading/PreloadData.h"
#include "Runtime/Loading/SubstanceSystem.h"
#include "Runtime/Player/Settings/ResourceManager.h"

namespace
{
// Records the order in which the walk asks for objects that are not loaded.
class RecordingPersistentManager : public FakePersistentManager
{
public:
    // The ID is noted before the base class tries the load, so requests that end in nothing are
    // counted too.
    Object* LoadObject(int32_t instanceID) override
    {
        loads.push_back(instanceID);
        return FakePersistentManager::LoadObject(instanceID);
    }
    std::vector<int32_t> loads;
};

class ResourceManagerTest : public SettingsTest
{
protected:
    ResourceManagerDependency Record(int32_t object, std::initializer_list<int32_t> dependencies)
    {
        ResourceManagerDependency record;
        record.m_Object = PPtr<Object>(object);
        for (int32_t id : dependencies)
            record.m_Dependencies.push_back(PPtr<Object>(id));
        return record;
    }
};

TEST_F(ResourceManagerTest, PathsAreFoundLowerCasedAndEntriesKeepTheirOrder)
{
    auto* resources = Produce<ResourceManager>();
    resources->AddResource("textures/coin", PPtr<Object>(10));
    resources->AddResource("textures/coin", PPtr<Object>(12));
    resources->AddResource("Textures/Upper", PPtr<Object>(14));
    resources->AddResource("textures/coins", PPtr<Object>(16));
    ResourceManager* read = RoundTrip(*resources);
    std::vector<int32_t> found;
    // The argument is lowered before the search but stored keys are not, so "Textures/COIN" finds
    // both "textures/coin" entries. The longer "textures/coins" stays out because whole keys are
    // compared.
    for (auto [it, end] = read->GetPathRange("Textures/COIN"); it != end; ++it)
        found.push_back(it->second.GetInstanceID());
    EXPECT_EQ(found, (std::vector<int32_t>{10, 12})) << "equal keys keep their stored order";
    auto upper = read->GetPathRange("Textures/Upper");
    EXPECT_EQ(upper.first, upper.second) << "a key stored with capitals is never found";
    // A prefix of stored keys is no match, and a miss is an empty range, not an error.
    auto none = read->GetPathRange("textures/co");
    EXPECT_EQ(none.first, none.second);
}

TEST_F(ResourceManagerTest, DependenciesLoadDepthFirstInStoredOrderOnceEach)
{
    RecordingPersistentManager files;
    auto* resources = Produce<ResourceManager>();
    // 100 -> 102, 104; 102 -> 106, 100 (a cycle); 104 -> 106; 106 -> 108.
    resources->AddDependencies(Record(106, {108}));
    // The records are added in the order 106, 100, 104, 102, so finding one must not depend on
    // adding them sorted by ID.
    resources->AddDependencies(Record(100, {102, 104}));
    resources->AddDependencies(Record(104, {106}));
    resources->AddDependencies(Record(102, {106, 100}));
    ResourceManager* read = RoundTrip(*resources);
    // Drops any request made during the round trip, so the list holds those of the walk alone.
    files.loads.clear();
    // Traced: 102 is loaded, then its 106, then 108 below that. Back in 102, object 100 is
    // requested but not entered again, which ends the cycle. Then 104 follows, and its 106 is
    // requested a second time without going down to 108.
    read->PreloadDependencies(100);
    // No persistent manager knows classes here, so the script walk loads nothing; the second walk loads
    // every dependency on the way down (a visited object's own dependencies are not walked again).
    EXPECT_EQ(files.loads, (std::vector<int32_t>{102, 106, 108, 100, 104, 106}));
    files.loads.clear();
    read->PreloadDependencies(110);
    EXPECT_TRUE(files.loads.empty()) << "an object without a record loads nothing";
}

TEST_F(ResourceManagerTest, LoadTriesEntriesInOrderByClass)
{
    auto* resources = Produce<ResourceManager>();
    auto* first = Produce<ResourceManager>();
    auto* asset = Produce<PreloadData>();
    resources->AddResource("things/a", PPtr<Object>(987654)); // never loads: skipped
    resources->AddResource("things/a", PPtr<Object>(first->GetInstanceID()));
    resources->AddResource("things/a", PPtr<Object>(asset->GetInstanceID()));
    // The backslash becomes a slash and capitals are lowered, giving "things/a". The first entry
    // does not load and the second has another class, so the search goes on to the third.
    EXPECT_EQ(resources->Load("Things\\A", PreloadData::kClassID), asset);
    EXPECT_EQ(resources->Load("things/a", GlobalGameManager::kClassID), first);
    EXPECT_EQ(resources->Load("things/a", Object::kClassID), first) << "a base of both: the first entry";
    EXPECT_EQ(resources->Load("things/b", Object::kClassID), nullptr);
}

// Whatever a load finds, it returns once the procedural system is idle.
TEST_F(ResourceManagerTest, LoadWaitsForAnInstalledProceduralSystem)
{
    struct CountingSystem : SubstanceSystem
    {
        void WaitForAllProcessing() override { ++waits; }
        int32_t waits = 0;
    } system;
    auto* resources = Produce<ResourceManager>();
    auto* asset = Produce<PreloadData>();
    resources->AddResource("a", PPtr<Object>(asset->GetInstanceID()));
    EXPECT_EQ(resources->Load("a", PreloadData::kClassID), asset) << "no system: nothing to wait for";
    // From here both calls count, the one that finds the asset and the one that finds nothing,
    // which makes two waits; the load before the installation adds none.
    SetSubstanceSystem(&system);
    EXPECT_EQ(resources->Load("a", PreloadData::kClassID), asset);
    EXPECT_EQ(resources->Load("none", PreloadData::kClassID), nullptr);
    // The system is a local object, so the global pointer has to be cleared before the test
    // returns.
    SetSubstanceSystem(nullptr);
    EXPECT_EQ(system.waits, 2);
}
} // namespace
