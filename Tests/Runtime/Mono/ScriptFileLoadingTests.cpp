#include "../Serialize/PersistentManagerTestSupport.h"

#include "Platform/Calvex/Calvex.h"
#include "Runtime/BaseClasses/MessageDispatchTable.h"
#include "Runtime/Loading/LoadOperation.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoRegistration.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/MonoScriptCache.h"
#include "Runtime/Mono/ScriptingObjects.h"
#include "Runtime/Transfer/MemoryCacheWriter.h"
#include "Tests/Scripts/ScriptCoreTestAssembly.h"
#include "Tests/Scripts/ScriptFieldsTestAssembly.h"

#include <cstring>
#include <functional>
#include <initializer_list>
#include <thread>
#include <utility>

using namespace persisttest;

namespace
{
// Script assets and script components read from a file written by the
// project's writer, bound through a scripting manager over the test assembly.
class ScriptFileLoadingThreaded : public PersistentManagerTest
{
protected:
    static void SetUpTestSuite()
    {
        PersistentManagerTest::SetUpTestSuite();
        calvex::StartRuntime(calvex::RuntimeOptions{"CALVEX Root Domain", "v2.0.50727", "", ""});
        for (const calvex::AssemblyEntry& entry :
             {GetEngineAPIAssemblyEntry(), ScriptCoreTests::GetScriptCoreTestsAssemblyEntry(),
              ScriptFieldsTests::GetScriptFieldsTestsAssemblyEntry()})
            calvex::LoadAssembly(entry);
    }

    void SetUp() override
    {
        RegisterMonoSubsystem();
        PersistentManagerTest::SetUp();
        CreateMessageDispatchTable();
        Object::CallClassInitializers();
        BuildMessageDispatchTable();
        MakeMonoManager();
    }

    // The manager of the three assemblies (destroying every object destroys it too).
    void MakeMonoManager()
    {
        m_Manager = static_cast<MonoManager*>(Object::RegisterWithNewInstanceID(
            ProduceObject<MonoManager>(kMemBaseObject, kCreationModeNormal)));
        StringVector names(kMemTempAlloc);
        names.push_back(String("OrvelEngine.dll"));
        names.push_back(String("ScriptCoreTests.dll"));
        names.push_back(String("ScriptFieldsTests.dll"));
        m_Manager->SetAssemblyNames(names);
        m_Manager->AfterLoad(0);
    }

    void TearDown() override
    {
        DestroyAllObjects();
        PersistentManagerTest::TearDown();
    }

    // Local 1 and 2: scripts of LifeCycle and of a class the assemblies lack; 3 to 5: components.
    std::string WriteScene()
    {
        SerializedFileWriter writer{SerializedFileWriteSettings()};
        const char* classes[] = {"LifeCycle", "Vanished"};
        for (int64_t i = 0; i < 2; ++i)
        {
            MonoScript script(kMemBaseObject, kCreationModeLoadingThread);
            script.SetClassName(classes[i]);
            script.SetAssemblyName("ScriptCoreTests.dll");
            writer.AddObject(1 + i, script);
        }
        const int32_t scriptOfComponent[] = {501, 501, 502};
        for (int64_t i = 0; i < 3; ++i)
        {
            MonoBehaviour component(kMemBaseObject, kCreationModeLoadingThread);
            component.SetScriptReference(PPtr<MonoScript>(scriptOfComponent[i]));
            AddWithReferences(writer, 3 + i, component, {{501, 0, 1}, {502, 0, 2}});
        }
        return Write(writer, "scene.assets");
    }

    // The stored tree and bytes of a component of klass whose fields fill sets, its script
    // referred to as the object scriptLocalID of the same file.
    // references: the stand-in IDs fill's objects carry, each written as a local ID of the same file.
    static bool StoreComponent(ScriptingClassPtr klass, void (*fill)(calvex::MObject* instance),
                               int64_t scriptLocalID, TypeTree& tree, dynamic_array<uint8_t>& bytes,
                               std::initializer_list<std::pair<int32_t, int64_t>> references = {})
    {
        constexpr int32_t kScriptStandIn = 900001;
        MonoBehaviour stored(kMemBaseObject, kCreationModeLoadingThread);
        stored.CreateInstanceForClass(klass, nullptr);
        if (stored.GetInstance() == nullptr)
            return false;
        fill(static_cast<calvex::MObject*>(stored.GetInstance()));
        stored.SetScriptReference(PPtr<MonoScript>(kScriptStandIn));
        {
            FakePersistentManager fake;
            fake.AddStoredObject(kScriptStandIn, FileReference{0, scriptLocalID});
            for (const auto& [standIn, localID] : references)
                fake.AddStoredObject(standIn, FileReference{0, localID});
            GenerateObjectTypeTree(static_cast<Object&>(stored), tree, 0);
            MemoryCacheWriter sink(bytes);
            BinaryStreamWriter stream(kReadWriteFromSerializedFile);
            stream.GetCachedWriter().Start(&sink);
            static_cast<Object&>(stored).VirtualTransferWrite(stream);
            stream.GetCachedWriter().End();
        }
        SetPersistentManagerInterface(GetPersistentManager());
        return true;
    }

    static void AddShapeScript(SerializedFileWriter& writer, int64_t localID)
    {
        MonoScript script(kMemBaseObject, kCreationModeLoadingThread);
        script.SetClassName("Shape");
        script.SetNamespace("FieldTests");
        script.SetAssemblyName("ScriptFieldsTests.dll");
        writer.AddObject(localID, script);
    }

    MonoBehaviour* Load(const std::string& path, int64_t localID)
    {
        const int32_t id = Manager().InstanceIDForPathAndLocalID(path.c_str(), localID);
        return static_cast<MonoBehaviour*>(DereferenceInstanceIDOfClass(id, MonoBehaviour::kClassID));
    }

    MonoManager* m_Manager = nullptr;
};
} // namespace

TEST_F(ScriptFileLoadingThreaded, ComponentsBindTheirScriptsClassByNameAndShareItsCache)
{
    const std::string path = WriteScene();
    MonoBehaviour* first = Load(path, 3);
    MonoBehaviour* second = Load(path, 4);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    const ScriptingClassPtr lifeCycle =
        calvex::FindClassInImage(calvex::FindImage("ScriptCoreTests.dll"), "", "LifeCycle");
    EXPECT_EQ(first->GetClass(), lifeCycle);
    ASSERT_NE(first->GetInstance(), nullptr);
    EXPECT_NE(first->GetInstance(), second->GetInstance());
    EXPECT_EQ(first->GetScriptCache(), second->GetScriptCache()) << "one cache per class";
    auto* script = DynamicCastMonoScript(first->GetScript().Dereference());
    ASSERT_NE(script, nullptr);
    EXPECT_EQ(script->GetScriptCache(), first->GetScriptCache());
    EXPECT_EQ(first->GetScriptFullClassName(), "LifeCycle");

    MonoBehaviour* missing = Load(path, 5);
    ASSERT_NE(missing, nullptr);
    EXPECT_EQ(missing->GetInstance(), nullptr);
    EXPECT_EQ(missing->GetScriptKind(), kScriptKindClassNotFound);
    auto* vanished = DynamicCastMonoScript(missing->GetScript().Dereference());
    ASSERT_NE(vanished, nullptr);
    EXPECT_EQ(vanished->GetClass(), nullptr);
    EXPECT_EQ(vanished->GetScriptKind(), kScriptKindClassNotFound);
}

namespace
{
using namespace ScriptFieldsTests;

// One way a component's data may have been stored: the layout of storedClass
// (filled by fill), its bytes cut short by cut; tree false stores the type
// with a lone root of another name in place of its tree; bigEndian writes the
// file in the other byte order.
struct StoredLayoutCase
{
    const char* name;
    ScriptingClassPtr (*storedClass)();
    void (*fill)(calvex::MObject* instance);
    uint32_t cut;
    bool tree;
    bool bigEndian;
    // What reading it into the running class Shape gives.
    bool sameLayout;
    int32_t count;
    const char* label;
    const char* error;
};

template <class T> ScriptingClassPtr ClassOf()
{
    return calvex::ClassOf<T>();
}
template <class T> void FillCountAndLabel(calvex::MObject* instance)
{
    auto* fields = static_cast<T*>(instance);
    fields->count = 7;
    fields->label = calvex::NewString("seven");
}

constexpr const char* kLayoutError = "has a different serialization layout";

const StoredLayoutCase kStoredLayouts[] = {
    {"same layout", &ClassOf<Shape>, &FillCountAndLabel<Shape>, 0, true, false, true, 7, "seven", nullptr},
    {"same layout, big-endian file", &ClassOf<Shape>, &FillCountAndLabel<Shape>, 0, true, true, true, 7,
     "seven", nullptr},
    {"field added since", &ClassOf<ShapeWithoutLabel>,
     [](calvex::MObject* o) { static_cast<ShapeWithoutLabel*>(o)->count = 7; }, 0, true, false, false, 7,
     "unset", nullptr},
    {"field removed since", &ClassOf<ShapeWithExtra>,
     [](calvex::MObject* o)
     {
         FillCountAndLabel<ShapeWithExtra>(o);
         static_cast<ShapeWithExtra*>(o)->extra = 9;
     },
     0, true, false, false, 7, "seven", nullptr},
    {"field renamed since", &ClassOf<ShapeWithTitle>,
     [](calvex::MObject* o)
     {
         static_cast<ShapeWithTitle*>(o)->count = 7;
         static_cast<ShapeWithTitle*>(o)->title = calvex::NewString("seven");
     },
     0, true, false, false, 7, "unset", nullptr},
    {"field retyped since (SInt16 to int)", &ClassOf<ShapeWithShortCount>,
     &FillCountAndLabel<ShapeWithShortCount>, 0, true, false, false, 7, "seven", nullptr},
    {"fields reordered since", &ClassOf<ShapeReordered>, &FillCountAndLabel<ShapeReordered>, 0, true, false,
     false, 7, "seven", nullptr},
    {"int stored as a string", &ClassOf<ShapeWithTextCount>,
     [](calvex::MObject* o)
     {
         static_cast<ShapeWithTextCount*>(o)->count = calvex::NewString("7");
         static_cast<ShapeWithTextCount*>(o)->label = calvex::NewString("seven");
     },
     0, true, false, false, -1, "seven", nullptr},
    {"same layout, data cut inside the string", &ClassOf<Shape>, &FillCountAndLabel<Shape>, 5, true, false,
     true, 7, "unset", kLayoutError},
    {"changed layout, data cut inside the string", &ClassOf<ShapeReordered>,
     &FillCountAndLabel<ShapeReordered>, 12, true, false, false, 0, "unset", kLayoutError},
    {"type stored with a lone root", &ClassOf<Shape>, &FillCountAndLabel<Shape>, 0, false, false, false, -1,
     "unset", "m_OldBaseType"},
};

std::string Text(const Ref<calvex::String>& text)
{
    return text ? text->ToUtf8() : "<null>";
}
} // namespace

// Script components are stored under a type of their own per script; a read
// compares that stored layout with the running class once per type and class,
// takes the native pass where they match and the tolerant one where they
// differ, with the same fields either way.
TEST_F(ScriptFileLoadingThreaded, StoredScriptLayoutsAreComparedOncePerTypeAndDifferingOnesReadTolerantly)
{
    for (const StoredLayoutCase& c : kStoredLayouts)
    {
        SCOPED_TRACE(c.name);
        SerializedFileWriteSettings settings;
        settings.bigEndian = c.bigEndian;
        SerializedFileWriter writer{settings};
        AddShapeScript(writer, 1);
        {
            TypeTree tree(kMemTypeTree);
            dynamic_array<uint8_t> bytes(kMemTempAlloc);
            ASSERT_TRUE(StoreComponent(c.storedClass(), c.fill, 1, tree, bytes));
            ASSERT_LT(c.cut, bytes.size());
            writer.AddType(-1, c.tree ? &tree : nullptr);
            writer.AddScriptType(0, 1);
            for (int64_t localID : {2, 3})
                writer.AddObject(localID, -1, MonoBehaviour::kClassID, bytes.data(), bytes.size() - c.cut, 0);
        }
        const std::string path =
            Write(writer, (std::string("layout-") + std::to_string(&c - kStoredLayouts) + ".assets").c_str());
        m_Errors.clear();
        // The script first: its class is known when the components are read.
        ASSERT_NE(DereferenceInstanceIDOfClass(Manager().InstanceIDForPathAndLocalID(path.c_str(), 1),
                                               MonoScript::kClassID),
                  nullptr);
        for (int64_t localID : {2, 3})
        {
            MonoBehaviour* loaded = Load(path, localID);
            ASSERT_NE(loaded, nullptr);
            EXPECT_EQ(loaded->GetClass(), calvex::ClassOf<Shape>());
            auto* shape = static_cast<Shape*>(loaded->GetInstance());
            ASSERT_NE(shape, nullptr);
            EXPECT_EQ(shape->count, c.count);
            EXPECT_EQ(Text(shape->label), c.label);
        }
        if (c.error != nullptr)
            EXPECT_TRUE(Logged(c.error)) << (m_Errors.empty() ? "nothing logged" : m_Errors.back());
        else
            EXPECT_TRUE(m_Errors.empty()) << m_Errors.front();

        SerializedAssetFile* file = Manager().GetSerializedFile(path.c_str());
        ASSERT_NE(file, nullptr);
        ASSERT_EQ(file->GetTypes()[0].first, -1);
        const SerializedTypeEntry& type = file->GetTypes()[0].second;
        auto* script = DynamicCastMonoScript(Load(path, 2)->GetScript().Dereference());
        ASSERT_NE(script, nullptr);
        EXPECT_EQ(type.layoutScript, script->GetScriptCache()->serial) << "compared with the script's class";
        EXPECT_EQ(type.layoutState, c.sameLayout ? 0 : 1);
        DestroyAllObjects();
    }
}

namespace
{
// How a component is asked for: on demand on the main thread, by a load operation of it alone on a
// loading thread, or with its whole file on a loading thread.
enum class LoadWay
{
    kOnDemand,
    kOperation,
    kWholeFile,
};

void LoadOnLoadingThread(const std::function<void()>& load)
{
    std::thread thread(
        [&]
        {
            GetMemoryManager().AttachThread(0);
            load();
            GetMemoryManager().DetachThread();
        });
    thread.join();
}
} // namespace

// A component read while its script is only produced, not read, still binds the script's class and
// keeps the fields it stored, wherever the script lies in the file and however the component is loaded.
TEST_F(ScriptFileLoadingThreaded, AComponentReadBeforeItsScriptKeepsItsStoredFields)
{
    int written = 0;
    for (bool scriptStoredFirst : {true, false})
        for (bool tableNamesScript : {true, false})
            for (LoadWay way : {LoadWay::kOnDemand, LoadWay::kOperation, LoadWay::kWholeFile})
            {
                SCOPED_TRACE(testing::Message() << "script stored " << (scriptStoredFirst ? "first" : "last")
                                                << (tableNamesScript ? ", named by the object table" : "")
                                                << ", load way " << static_cast<int>(way));
                const int64_t scriptLocalID = scriptStoredFirst ? 1 : 2;
                const int64_t componentLocalID = 3 - scriptLocalID;
                SerializedFileWriter writer{SerializedFileWriteSettings()};
                AddShapeScript(writer, scriptLocalID);
                TypeTree tree(kMemTypeTree);
                dynamic_array<uint8_t> bytes(kMemTempAlloc);
                ASSERT_TRUE(StoreComponent(calvex::ClassOf<Shape>(), &FillCountAndLabel<Shape>, scriptLocalID,
                                           tree, bytes));
                if (tableNamesScript)
                {
                    writer.AddType(-1, &tree);
                    writer.AddScriptType(0, scriptLocalID);
                    writer.AddObject(componentLocalID, -1, MonoBehaviour::kClassID, bytes.data(),
                                     bytes.size(), 0);
                }
                else
                {
                    writer.AddType(MonoBehaviour::kClassID, &tree);
                    writer.AddObject(componentLocalID, MonoBehaviour::kClassID, MonoBehaviour::kClassID,
                                     bytes.data(), bytes.size());
                }
                const std::string path =
                    Write(writer, ("before-script-" + std::to_string(written++) + ".assets").c_str());
                m_Errors.clear();
                const int32_t componentID =
                    Manager().InstanceIDForPathAndLocalID(path.c_str(), componentLocalID);
                if (way == LoadWay::kOperation)
                {
                    auto* operation = new LoadOperation(&componentID, 1);
                    LoadOnLoadingThread([&] { operation->Perform(); });
                    while (!operation->IntegrateTimeSliced(100))
                    {
                    }
                    operation->IntegrateMainThread();
                    operation->Release();
                }
                else if (way == LoadWay::kWholeFile)
                {
                    LoadOnLoadingThread(
                        [&]
                        {
                            Manager().Lock();
                            LoadProgress progress;
                            EXPECT_EQ(Manager().LoadFileCompletelyThreaded(path.c_str(), nullptr, nullptr, -1,
                                                                           false, progress),
                                      0);
                            Manager().Unlock();
                        });
                    Manager().IntegratePendingObjects();
                }
                auto* loaded = static_cast<MonoBehaviour*>(
                    DereferenceInstanceIDOfClass(componentID, MonoBehaviour::kClassID));
                ASSERT_NE(loaded, nullptr);
                EXPECT_EQ(Manager().GetPendingObjectCount(), 0u);
                EXPECT_EQ(loaded->GetClass(), calvex::ClassOf<Shape>());
                auto* shape = static_cast<Shape*>(loaded->GetInstance());
                ASSERT_NE(shape, nullptr);
                EXPECT_EQ(shape->count, 7);
                EXPECT_EQ(Text(shape->label), "seven");
                EXPECT_TRUE(m_Errors.empty()) << m_Errors.front();
                DestroyAllObjects();
            }
}

namespace
{
constexpr int32_t kFirstShapeStandIn = 900004;
constexpr int32_t kSecondShapeStandIn = 900005;

Ref<Shape> ShapeStandIn(int32_t instanceID)
{
    Ref<Shape> shape = calvex::New<Shape>();
    SetInstanceIDOnScriptingObject(shape.Get(), instanceID);
    return shape;
}

// shape and record.icon name the first shape; component, shapes[0] and shapes[1] the second, the first.
void FillHolder(calvex::MObject* instance)
{
    auto* holder = static_cast<ShapeHolder*>(instance);
    Ref<Shape> first = ShapeStandIn(kFirstShapeStandIn);
    Ref<Shape> second = ShapeStandIn(kSecondShapeStandIn);
    holder->shape = first;
    holder->component = second;
    holder->shapes = Array<Ref<Shape>>::New(2);
    (*holder->shapes)[0] = second;
    (*holder->shapes)[1] = first;
    holder->record = calvex::New<Record>();
    holder->record->icon = first;
}

template <int Count> void FillShape(calvex::MObject* instance)
{
    static_cast<Shape*>(instance)->count = Count;
}
} // namespace

// A script component's field naming a script component further down the file (by its own class, as a
// component, from an array and from a nested record) holds that component's instance, the one its own
// read fills, however the file is loaded and wherever the scripts lie.
TEST_F(ScriptFileLoadingThreaded, AReferenceToAScriptComponentFurtherDownTheFileHoldsThatComponent)
{
    int written = 0;
    for (bool scriptsStoredFirst : {true, false})
        for (LoadWay way : {LoadWay::kOnDemand, LoadWay::kOperation, LoadWay::kWholeFile})
        {
            SCOPED_TRACE(testing::Message() << "scripts stored " << (scriptsStoredFirst ? "first" : "last")
                                            << ", load way " << static_cast<int>(way));
            // The holder, then the two shapes it names; the scripts before or after all three.
            const int64_t shapeScript = scriptsStoredFirst ? 1 : 6;
            const int64_t holderScript = scriptsStoredFirst ? 2 : 7;
            const int64_t holderID = 3;
            const int64_t firstID = 4;
            const int64_t secondID = 5;
            SerializedFileWriter writer{SerializedFileWriteSettings()};
            AddShapeScript(writer, shapeScript);
            {
                MonoScript script(kMemBaseObject, kCreationModeLoadingThread);
                script.SetClassName("ShapeHolder");
                script.SetNamespace("FieldTests");
                script.SetAssemblyName("ScriptFieldsTests.dll");
                writer.AddObject(holderScript, script);
            }
            TypeTree shapeTree(kMemTypeTree);
            TypeTree holderTree(kMemTypeTree);
            dynamic_array<uint8_t> first(kMemTempAlloc);
            dynamic_array<uint8_t> second(kMemTempAlloc);
            dynamic_array<uint8_t> holder(kMemTempAlloc);
            ASSERT_TRUE(
                StoreComponent(calvex::ClassOf<Shape>(), &FillShape<4>, shapeScript, shapeTree, first));
            ASSERT_TRUE(
                StoreComponent(calvex::ClassOf<Shape>(), &FillShape<5>, shapeScript, shapeTree, second));
            ASSERT_TRUE(StoreComponent(calvex::ClassOf<ShapeHolder>(), &FillHolder, holderScript, holderTree,
                                       holder,
                                       {{kFirstShapeStandIn, firstID}, {kSecondShapeStandIn, secondID}}));
            writer.AddType(-1, &shapeTree);
            writer.AddScriptType(0, shapeScript);
            writer.AddType(-2, &holderTree);
            writer.AddScriptType(0, holderScript);
            writer.AddObject(holderID, -2, MonoBehaviour::kClassID, holder.data(), holder.size(), 1);
            writer.AddObject(firstID, -1, MonoBehaviour::kClassID, first.data(), first.size(), 0);
            writer.AddObject(secondID, -1, MonoBehaviour::kClassID, second.data(), second.size(), 0);
            const std::string path =
                Write(writer, ("forward-" + std::to_string(written++) + ".assets").c_str());
            m_Errors.clear();

            const int32_t holderInstanceID = Manager().InstanceIDForPathAndLocalID(path.c_str(), holderID);
            if (way == LoadWay::kOperation)
            {
                auto* operation = new LoadOperation(&holderInstanceID, 1);
                LoadOnLoadingThread([&] { operation->Perform(); });
                while (!operation->IntegrateTimeSliced(100))
                {
                }
                operation->IntegrateMainThread();
                operation->Release();
            }
            else if (way == LoadWay::kWholeFile)
            {
                LoadOnLoadingThread(
                    [&]
                    {
                        Manager().Lock();
                        LoadProgress progress;
                        EXPECT_EQ(Manager().LoadFileCompletelyThreaded(path.c_str(), nullptr, nullptr, -1,
                                                                       true, progress),
                                  0);
                        Manager().Unlock();
                    });
                Manager().IntegratePendingObjects();
            }
            MonoBehaviour* loadedHolder = Load(path, holderID);
            ASSERT_NE(loadedHolder, nullptr);
            auto* fields = static_cast<ShapeHolder*>(loadedHolder->GetInstance());
            ASSERT_NE(fields, nullptr);
            MonoBehaviour* loadedFirst = Load(path, firstID);
            MonoBehaviour* loadedSecond = Load(path, secondID);
            ASSERT_NE(loadedFirst, nullptr);
            ASSERT_NE(loadedSecond, nullptr);
            EXPECT_EQ(Manager().GetPendingObjectCount(), 0u);
            auto* firstShape = static_cast<Shape*>(loadedFirst->GetInstance());
            auto* secondShape = static_cast<Shape*>(loadedSecond->GetInstance());
            ASSERT_NE(firstShape, nullptr);
            ASSERT_NE(secondShape, nullptr);
            EXPECT_EQ(firstShape->count, 4) << "the instance the reference holds got the shape's own fields";
            EXPECT_EQ(secondShape->count, 5);
            EXPECT_EQ(fields->shape.Get(), firstShape);
            EXPECT_EQ(fields->component.Get(), secondShape);
            ASSERT_TRUE(fields->shapes);
            ASSERT_EQ(fields->shapes->Length(), 2u);
            EXPECT_EQ((*fields->shapes)[0].Get(), secondShape);
            EXPECT_EQ((*fields->shapes)[1].Get(), firstShape);
            ASSERT_TRUE(fields->record);
            EXPECT_EQ(fields->record->icon.Get(), firstShape);
            EXPECT_TRUE(m_Errors.empty()) << m_Errors.front();
            DestroyAllObjects();
            // Nested records are serialized only for the assemblies a manager names.
            MakeMonoManager();
        }
}
