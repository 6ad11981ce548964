#include "../Serialize/PersistentManagerTestSupport.h"

#include "Platform/Calvex/Calvex.h"
#include "Runtime/BaseClasses/MessageDispatchTable.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoRegistration.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/MonoScriptCache.h"
#include "Tests/Scripts/ScriptCoreTestAssembly.h"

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
             {GetEngineAPIAssemblyEntry(), ScriptCoreTests::GetScriptCoreTestsAssemblyEntry()})
            calvex::LoadAssembly(entry);
    }

    void SetUp() override
    {
        RegisterMonoSubsystem();
        PersistentManagerTest::SetUp();
        CreateMessageDispatchTable();
        Object::CallClassInitializers();
        BuildMessageDispatchTable();
        m_Manager = static_cast<MonoManager*>(Object::RegisterWithNewInstanceID(
            ProduceObject<MonoManager>(kMemBaseObject, kCreationModeNormal)));
        StringVector names(kMemTempAlloc);
        names.push_back(String("OrvelEngine.dll"));
        names.push_back(String("ScriptCoreTests.dll"));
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
