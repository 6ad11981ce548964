/*
 * Checks which objects CollectUnusedAssets keeps and which it unloads. A test builds a graph of
 * small classes that hold references, runs a collection and looks the objects up again by instance
 * ID. The collector learns an object's references by remapping it, and those of scripts and
 * statics from a table of callbacks that report IDs out of a fake managed heap. That heap and the
 * captured console text are reached through globals, which the fixture sets up anew for each test.
 */
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Core/Logging/ConsolePrint.h"
#include "Runtime/Scene/DestroyObject.h"
#include "Runtime/Scene/GameObjectUtility.h"
#include "Runtime/Scene/SceneRegistration.h"
#include "Runtime/Scene/Transform.h"
#include "Runtime/SceneManager/GarbageCollector.h"
#include "Runtime/SceneManager/UnloadUnusedAssets.h"
#include "Runtime/Transfer/ObjectTransfer.h"
#include "Tests/Runtime/BaseClasses/ObjectTestSupport.h"

#include <cstdio>
#include <map>
#include <utility>
#include <vector>

namespace
{
// Every test class holds references the remap pass walks.
template <typename Base, int32_t kID> class Referrer : public Base
{
public:
    // The types below share this code, so a difference in how the collector treats them comes from
    // their base and registration, not from behaviour of their own.
    static constexpr int32_t kClassID = kID;
    Referrer(int32_t label, CreationMode mode) : Base(label, mode) {}
    int32_t GetClassID() const override { return kID; }
    // Records the target's instance ID, so the reference does not keep its target alive by itself;
    // the collector has to find the object from the ID.
    void Refer(const Object* target) { m_Refs.push_back(PPtr<Object>(target->GetInstanceID())); }

    template <typename TransferFunction> void Transfer(TransferFunction& transfer)
    {
        // The base's fields go first and m_Refs joins them. A reference left out of this method
        // would be invisible to the remap pass, and its target could be unloaded.
        Base::Transfer(transfer);
        transfer.Transfer(m_Refs, "m_Refs");
    }
    void VirtualTransferRemap(PPtrRemapper& transfer) override
    {
        // Runs before the references are visited and thus in the middle of marking, which is where
        // a test can bring in an object the marking did not expect.
        if (onRemap)
            onRemap();
        Transfer(transfer);
    }

    dynamic_array<PPtr<Object>> m_Refs = dynamic_array<PPtr<Object>>(kMemBaseObject);
    // A plain function pointer, so a lambda assigned here cannot capture anything and has to reach
    // its data through statics.
    void (*onRemap)() = nullptr;
};

using Asset = Referrer<NamedObject, 291>;
using Texture = Referrer<NamedObject, 28>;             // references never followed
using Bundle = Referrer<NamedObject, 142>;             // never collected
using Holder = Referrer<Orvel::Component, 292>;        // a scene component
using Script = Referrer<Orvel::Component, 114>;        // a script component
using ResourceList = Referrer<GlobalGameManager, 147>; // a manager whose references are never followed
using Settings = Referrer<GlobalGameManager, 293>;     // a manager whose references are followed

template <typename T> void RegisterReferrer(int32_t base, const char* name)
{
    // Ties the ID to a factory for T, which lets Object::Produce and AddComponent create the type
    // from its ID alone.
    Object::RegisterClass(T::kClassID, base, name, sizeof(T), &ProduceObject<T>, false);
}

// Bases are registered ahead of the classes that name them. The fixture adds this whole group as
// one registration under Asset's ID.
void RegisterCollectorClasses()
{
    RegisterClass_NamedObject();
    RegisterClass_GameManager();
    RegisterClass_GlobalGameManager();
    RegisterReferrer<Asset>(NamedObject::kClassID, "GcAsset");
    RegisterReferrer<Texture>(NamedObject::kClassID, "Texture2D");
    RegisterReferrer<Bundle>(NamedObject::kClassID, "AssetBundle");
    RegisterReferrer<Holder>(Orvel::Component::kClassID, "GcHolder");
    RegisterReferrer<Script>(Orvel::Component::kClassID, "MonoBehaviour");
    RegisterReferrer<ResourceList>(GlobalGameManager::kClassID, "ResourceManager");
    RegisterReferrer<Settings>(GlobalGameManager::kClassID, "GcSettings");
}

// The managed heap: statics and script fields as lists of instance IDs.
struct FakeHeap
{
    // Statics are reported once per pass, fields when the collector asks about their script. Tests
    // add managed references by editing these lists directly.
    std::vector<int32_t> statics;
    std::map<const Object*, std::vector<int32_t>> fields;
    std::vector<int32_t> unloaded;
    // The callback is set from HeapBegin to HeapEnd. The pointer below it is the context that the
    // callback expects back as its second argument.
    ManagedHeapMarking::ReportInstanceID report = nullptr;
    void* collector = nullptr;
    int passes = 0;
} s_Heap;

void* HeapBegin(int32_t, ManagedHeapMarking::ReportInstanceID report, void* collector)
{
    // Keeps the callback for the calls that follow within this pass. The counter shows whether the
    // heap took part at all, since a collection without it leaves the number as it was.
    s_Heap.report = report;
    s_Heap.collector = collector;
    ++s_Heap.passes;
    return &s_Heap;
}
void HeapFromStatics(void*)
{
    for (int32_t id : s_Heap.statics)
        s_Heap.report(id, s_Heap.collector);
}
void HeapFromScript(void*, Object& script)
{
    // Looking up a script without an entry creates an empty list, so such a script simply reports
    // nothing.
    for (int32_t id : s_Heap.fields[&script])
        s_Heap.report(id, s_Heap.collector);
}
void HeapEnd(void*)
{
    // A report after the end of the pass would now go through a null pointer and fail at once,
    // where it would otherwise reach a collector that has finished.
    s_Heap.report = nullptr;
}
void HeapWillUnload(Object& script)
{
    // Notes the ID because the object no longer exists when the test compares the list.
    s_Heap.unloaded.push_back(script.GetInstanceID());
}
// The entries go by position. HeapFromStatics and HeapEnd have the same signature, so swapping
// those two would still compile.
const ManagedHeapMarking kFakeHeap{&HeapBegin, &HeapFromStatics, &HeapFromScript, &HeapEnd, &HeapWillUnload};

std::string* s_Console = nullptr;
int CaptureConsole(int32_t, const char* format, va_list arguments)
{
    // One call contributes at most 511 characters; vsnprintf cuts off the rest. Calls append to
    // the same string, so a message printed in pieces can be searched as one text.
    char text[512];
    std::vsnprintf(text, sizeof(text), format, arguments);
    *s_Console += text;
    return 0;
}

class AssetCollection : public FreshObjectRegistry
{
protected:
    void SetUp() override
    {
        FreshObjectRegistry::SetUp();
        Object::AddClassRegistration(Orvel::GameObject::kClassID, &Orvel::RegisterClass_GameObject,
                                     &Orvel::InitializeGameObjectClass, nullptr,
                                     &Orvel::CleanupGameObjectClass);
        Object::AddClassRegistration(Orvel::Component::kClassID, &Orvel::RegisterClass_Component, nullptr,
                                     nullptr, nullptr);
        RegisterSceneSubsystem();
        Object::AddClassRegistration(Asset::kClassID, &RegisterCollectorClasses, nullptr, nullptr, nullptr);
        Object::SetUpClassRegistry();
        CreateMessageDispatchTable();
        Object::CallClassInitializers();
        BuildMessageDispatchTable();
        // The heap outlives a test, so without this reset its IDs and pass count would leak into
        // the next one.
        s_Heap = FakeHeap();
        SetManagedHeapMarking(&kFakeHeap);
        // The hook writes through this pointer, so it has to be set before the hook is installed.
        s_Console = &m_Console;
        SetConsolePrintHook(&CaptureConsole);
    }

    void TearDown() override
    {
        // The hooks go first: the console pointer leads into this fixture, and the destruction
        // below then runs without the fake heap.
        SetConsolePrintHook(nullptr);
        SetManagedHeapMarking(nullptr);
        // Slots are emptied before the managers in them are destroyed below, so the table is not
        // left with pointers to freed objects.
        for (int32_t slot = 0; slot < ManagerTable::kSlotCount; ++slot)
            GetManagerTable().SetManager(slot, nullptr);
        // Destroying a root takes its children along: each one is looked up again.
        dynamic_array<int32_t> gameObjects(kMemTempAlloc);
        // Collects IDs and not pointers: a child that went with its root leaves an ID that finds
        // nothing, where its pointer would dangle.
        Object::FindInstanceIDsOfType(Orvel::GameObject::kClassID, gameObjects, false);
        for (int32_t instanceID : gameObjects)
            DestroyObjectImmediate(Find(instanceID), true);
        // Gathered after the game objects have taken their components along; a list made earlier
        // would still hold pointers to those.
        dynamic_array<Object*> objects(kMemTempAlloc);
        Object::FindObjectsOfType(Object::kClassID, objects, false);
        for (Object* object : objects)
            DestroyObjectInstance(object);
        FreshObjectRegistry::TearDown();
    }

    // Passing 0 leaves the choice of instance ID to Produce. Persistent objects play the part of
    // assets, the others of objects made at run time; either kind is unloaded when nothing reaches
    // it.
    template <typename T> T* Make(bool persistent = true)
    {
        auto* object = static_cast<T*>(Object::Produce(T::kClassID, 0, kMemBaseObject, kCreationModeNormal));
        object->SetIsPersistent(persistent);
        return object;
    }

    // The cast holds because T's class ID was registered with a factory for T.
    template <typename T> T* Attach(Orvel::GameObject& gameObject)
    {
        std::string error;
        return static_cast<T*>(AddComponent(gameObject, T::kClassID, error));
    }

    // Reads the ID through the pointer, so it suits objects that are expected to survive. For
    // those expected to go, tests save the ID before collecting and use Find.
    bool Alive(const Object* object) { return Find(object->GetInstanceID()) == object; }

    std::string m_Console;
};
} // namespace

TEST_F(AssetCollection, SceneObjectsKeepWhatTheyReferenceAndTheRestIsUnloaded)
{
    Orvel::GameObject* scene = CreateGameObjectWithTransform("Scene");
    Holder* holder = Attach<Holder>(*scene);
    Asset* referenced = Make<Asset>();
    Asset* chained = Make<Asset>();
    Asset* orphan = Make<Asset>();
    Asset* runtimeOrphan = Make<Asset>(false);
    Texture* texture = Make<Texture>();
    Asset* behindTexture = Make<Asset>();
    Asset* kept = Make<Asset>();
    Asset* keptsTarget = Make<Asset>();
    Bundle* bundle = Make<Bundle>();
    // Two chains leave the holder. The one through the plain asset reaches its second link, so
    // both stay; the one through the texture ends there, so what the texture refers to is unloaded
    // although the texture survives.
    holder->Refer(referenced);
    holder->Refer(texture);
    referenced->Refer(chained);
    texture->Refer(behindTexture);
    // Nothing refers to this asset: the flag value 32 alone makes it a root, and its target is
    // kept through it.
    kept->SetHideFlags(32);
    kept->Refer(keptsTarget);

    const int32_t goneIDs[] = {orphan->GetInstanceID(), runtimeOrphan->GetInstanceID(),
                               behindTexture->GetInstanceID()};
    const GarbageCollectionResult result = CollectUnusedAssets(true);
    for (const Object* survivor :
         {static_cast<const Object*>(scene), static_cast<const Object*>(holder),
          static_cast<const Object*>(referenced), static_cast<const Object*>(chained),
          static_cast<const Object*>(texture), static_cast<const Object*>(kept),
          static_cast<const Object*>(keptsTarget), static_cast<const Object*>(bundle)})
        EXPECT_TRUE(Alive(survivor)) << Object::ClassNameOf(survivor);
    for (int32_t id : goneIDs)
        EXPECT_EQ(Find(id), nullptr) << id;
    EXPECT_FALSE(result.deletionSkipped);
    // The three are the unreferenced asset, the unreferenced runtime object and the asset behind
    // the texture.
    EXPECT_EQ(result.unloadedCount, 3);
    EXPECT_EQ(s_Heap.passes, 1);
}

TEST_F(AssetCollection, ManagersAndTheManagedHeapAreRoots)
{
    auto* resources = Make<ResourceList>();
    auto* settings = Make<Settings>();
    GetManagerTable().SetManager(kResourceManagerSlot, resources);
    GetManagerTable().SetManager(kAdsSettingsSlot, settings);
    Asset* listedOnly = Make<Asset>();
    Asset* fromSettings = Make<Asset>();
    // Both managers sit in the table and survive, but only the settings pass their survival on to
    // what they refer to.
    resources->Refer(listedOnly);
    settings->Refer(fromSettings);

    Asset* fromStatic = Make<Asset>();
    s_Heap.statics.push_back(fromStatic->GetInstanceID());
    Orvel::GameObject* player = CreateGameObjectWithTransform("Player");
    Script* script = Attach<Script>(*player);
    Asset* fromField = Make<Asset>();
    // The script belongs to a scene object and is therefore reached, which leads the collector to
    // ask the heap for its fields.
    s_Heap.fields[script].push_back(fromField->GetInstanceID());
    // A script object without a game object that nothing references is told, then unloaded.
    Script* loose = Make<Script>(false);
    const int32_t looseID = loose->GetInstanceID();
    const int32_t listedID = listedOnly->GetInstanceID();

    CollectUnusedAssets(true);
    for (const Object* survivor :
         {static_cast<const Object*>(resources), static_cast<const Object*>(settings),
          static_cast<const Object*>(fromSettings), static_cast<const Object*>(fromStatic),
          static_cast<const Object*>(fromField), static_cast<const Object*>(script)})
        EXPECT_TRUE(Alive(survivor)) << survivor->GetInstanceID();
    EXPECT_EQ(Find(listedID), nullptr) << "the resource list does not keep its assets";
    EXPECT_EQ(Find(looseID), nullptr);
    // Exactly one entry: the player's script survives and must not be announced.
    EXPECT_EQ(s_Heap.unloaded, std::vector<int32_t>{looseID});

    // Without the managed heap its references keep nothing.
    const int32_t staticID = fromStatic->GetInstanceID();
    // The statics still list this ID, so the argument alone makes the difference. The pass count
    // staying at 1 shows that the heap was not asked.
    CollectUnusedAssets(false);
    EXPECT_EQ(Find(staticID), nullptr);
    EXPECT_EQ(s_Heap.passes, 1);
}

TEST_F(AssetCollection, PersistentPrefabStaysWhileReferencedAndGoesWithAllItsParts)
{
    Orvel::GameObject* prefab = CreateGameObjectWithTransform("Prefab");
    Holder* part = Attach<Holder>(*prefab);
    Asset* mesh = Make<Asset>();
    part->Refer(mesh);
    // Scene objects are kept without being referenced, so the prefab's parts are marked persistent
    // to need a reference. The spawner then refers to the game object alone; transform, part and
    // mesh have to be kept through it.
    for (Object* object : {static_cast<Object*>(prefab), static_cast<Object*>(prefab->GetTransform()),
                           static_cast<Object*>(part)})
        object->SetIsPersistent(true);
    Orvel::GameObject* scene = CreateGameObjectWithTransform("Spawner");
    Holder* spawner = Attach<Holder>(*scene);
    spawner->Refer(prefab);

    CollectUnusedAssets(true);
    EXPECT_TRUE(Alive(prefab));
    EXPECT_TRUE(Alive(prefab->GetTransform()));
    EXPECT_TRUE(Alive(part));
    EXPECT_TRUE(Alive(mesh));

    // With the outside reference gone, the links among the prefab's own parts must not keep them
    // alive. Four objects go: game object, transform, holder and mesh. Their IDs are read here,
    // while they still exist.
    spawner->m_Refs.clear();
    const int32_t ids[] = {prefab->GetInstanceID(), prefab->GetTransform()->GetInstanceID(),
                           part->GetInstanceID(), mesh->GetInstanceID()};
    const GarbageCollectionResult result = CollectUnusedAssets(true);
    for (int32_t id : ids)
        EXPECT_EQ(Find(id), nullptr) << id;
    EXPECT_EQ(result.unloadedCount, 4);
}

TEST_F(AssetCollection, ReportsWhatItUnloadedOnTheConsole)
{
    Orvel::GameObject* scene = CreateGameObjectWithTransform("Scene");
    Holder* holder = Attach<Holder>(*scene);
    for (int i = 0; i < 97; ++i)
        holder->Refer(Make<Asset>());
    for (int i = 0; i < 10; ++i)
        Make<Asset>();
    // The scene accounts for 3 objects (game object, transform, holder), the referenced assets for
    // 97 and the unreferenced ones for 10. Unloading those 10 leaves the 100 that the message has
    // to name.
    ASSERT_EQ(GetInstanceIDMap()->size(), 110u);
    UnloadUnusedAssetsImmediate(1);
    EXPECT_NE(
        m_Console.find("\nUnloading 10 unused Assets to reduce memory usage. Loaded Objects now: 100.\n"),
        std::string::npos)
        << m_Console;
    // The durations differ from run to run, so the checks look for the fixed text around them.
    EXPECT_NE(m_Console.find("MarkObjects: "), std::string::npos);
    EXPECT_NE(m_Console.find(" ms  DeleteObjects: "), std::string::npos);
}

// A load while marking brings in an object the marking never saw, which here refers to an asset nothing
// else keeps: deleting that asset would leave the new object a dangling reference.
TEST_F(AssetCollection, LoadsDuringMarkingSkipTheDeletionAndAreReported)
{
    for (bool alsoDestroy : {false, true})
    {
        SCOPED_TRACE(alsoDestroy ? "a load and a destroy" : "a load");
        m_Console.clear();
        Orvel::GameObject* scene = CreateGameObjectWithTransform("Scene");
        Holder* holder = Attach<Holder>(*scene);
        Asset* loader = Make<Asset>();
        holder->Refer(loader);
        // Statics because the hook below cannot capture. They are assigned again in each round, so
        // nothing from the first round reaches the second.
        static Asset* s_Orphan = nullptr;
        static Asset* s_Spare = nullptr;
        static Asset* s_Loaded = nullptr;
        s_Orphan = Make<Asset>();
        s_Spare = alsoDestroy ? Make<Asset>() : nullptr;
        // Following the loader's references brings a new object in, as an on-demand load would, and
        // may destroy another, so that the number of objects is what it was.
        loader->onRemap = []
        {
            s_Loaded =
                static_cast<Asset*>(Object::Produce(Asset::kClassID, 0, kMemBaseObject, kCreationModeNormal));
            s_Loaded->Refer(s_Orphan);
            // One object in and one out leaves the count unchanged, so comparing counts would miss
            // the load in the second round. Swapping the pointer for null keeps a repeated call of
            // the hook from destroying the same object twice.
            if (s_Spare != nullptr)
                DestroyObjectInstance(std::exchange(s_Spare, nullptr));
        };

        const GarbageCollectionResult result = CollectUnusedAssets(true);
        EXPECT_NE(m_Console.find("UnloadUnusedAssets incorrect caused some assets to load. This can easily "
                                 "cause deadlocks or crashes."),
                  std::string::npos)
            << m_Console;
        // The orphan was unreferenced when marking began, but the newly loaded object now refers
        // to it. Deleting nothing at all is what keeps that reference valid.
        EXPECT_TRUE(result.deletionSkipped);
        EXPECT_TRUE(Alive(s_Orphan));
        EXPECT_TRUE(Alive(s_Loaded));
        EXPECT_NE(m_Console.find("deleted nothing"), std::string::npos) << m_Console;

        // With the hook removed and the loaded object's reference cleared, the next collection
        // runs undisturbed and unloads the orphan. A skipped deletion thus holds for one run and
        // does not block later ones.
        loader->onRemap = nullptr;
        const int32_t orphanID = s_Orphan->GetInstanceID();
        s_Loaded->m_Refs.clear();
        EXPECT_FALSE(CollectUnusedAssets(true).deletionSkipped);
        EXPECT_EQ(Find(orphanID), nullptr);
        // A scene left standing would keep its holder as a root, and with it this round's loader,
        // throughout the next round.
        DestroyObjectImmediate(scene, true);
    }
}

// Loaded IDs outside the two dense runs (odd, beyond the direct range) and at
// page edges inside them are looked up as well as any other.
TEST_F(AssetCollection, ReferencesReachAssetsWhateverTheirInstanceIDs)
{
    // The shifted values are 67108864 and -67108866. The last two lie next to the ends of the
    // 32-bit range, where careless index arithmetic would overflow.
    const int32_t kIDs[] = {7, 1 << 26, -(1 << 26) - 2, 8190, 8192, -8194, 2147483646, -2147483647};
    Orvel::GameObject* scene = CreateGameObjectWithTransform("Scene");
    Holder* holder = Attach<Holder>(*scene);
    std::vector<Asset*> kept;
    std::vector<int32_t> goneIDs;
    Asset* previous = nullptr;
    for (int32_t id : kIDs)
    {
        auto* chained =
            static_cast<Asset*>(Object::Produce(Asset::kClassID, id, kMemBaseObject, kCreationModeNormal));
        // The orphan's ID moves 1000 towards zero, which cannot overflow at either end: 2147483646
        // becomes 2147482646. For 7 it crosses zero to -993. None of the resulting IDs meets
        // another in the list.
        auto* orphan = static_cast<Asset*>(Object::Produce(Asset::kClassID, id > 0 ? id - 1000 : id + 1000,
                                                           kMemBaseObject, kCreationModeNormal));
        ASSERT_NE(chained, nullptr);
        ASSERT_NE(orphan, nullptr);
        // Each kept asset is reached through the one before it; the orphans only reference.
        if (previous != nullptr)
            previous->Refer(chained);
        else
            holder->Refer(chained);
        // A reference held by an unreached object must count for nothing: it neither saves the
        // orphan nor is needed to keep its target.
        orphan->Refer(chained);
        kept.push_back(chained);
        goneIDs.push_back(orphan->GetInstanceID());
        previous = chained;
    }

    // The kept assets form a single chain, so an ID that fails to be found also loses those after
    // it; the first one reported missing points at the cause. One orphan per listed ID makes eight
    // unloaded objects.
    const GarbageCollectionResult result = CollectUnusedAssets(true);
    for (const Asset* asset : kept)
        EXPECT_TRUE(Alive(asset)) << asset->GetInstanceID();
    for (int32_t id : goneIDs)
        EXPECT_EQ(Find(id), nullptr) << id;
    EXPECT_EQ(result.unloadedCount, static_cast<int32_t>(goneIDs.size()));
}
