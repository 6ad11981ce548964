#pragma once

#include "Tests/Runtime/Mono/ScriptFieldTestSupport.h"
#include "Tests/Scripts/EngineUI/UITestScripts.h"

#include "Scripts/EngineUI/Core/EngineUIAssembly.h"

// The field passes over the UI module's components, with the test library's old data beside them: an
// instance of either library's class, and one object written as a file and read into another.
class UIStoredFieldsFixture : public ScriptFieldFixture
{
protected:
    static void SetUpTestSuite()
    {
        ScriptFieldFixture::SetUpTestSuite();
        if (calvex::FindImage(OrvelEngine::UI::kAssemblyFileName) == nullptr)
            calvex::LoadAssembly(OrvelEngine::UI::GetEngineUIAssemblyEntry());
        if (calvex::FindImage(UITest::kAssembly) == nullptr)
            calvex::LoadAssembly(calvex::AssemblyEntry{UITest::kAssembly, &UITest::RegisterUITestScripts});
    }
    void SetUp() override
    {
        ScriptFieldFixture::SetUp();
        OpenAssemblies({"OrvelEngine.dll", "ScriptCoreTests", "ScriptFieldsTests.dll",
                        OrvelEngine::UI::kAssemblyFileName, UITest::kAssembly});
    }
    template <class T> T* Instance(const char* className, bool testLibrary = false)
    {
        auto* script = static_cast<MonoScript*>(Object::RegisterWithNewInstanceID(
            ProduceObject<MonoScript>(kMemBaseObject, kCreationModeNormal)));
        script->Init("", className, testLibrary ? UITest::kNamespace : OrvelEngine::UI::kManagedNamespace,
                     testLibrary ? UITest::kAssembly : OrvelEngine::UI::kAssemblyFileName, false);
        script->AfterLoad(4);
        MonoBehaviour* behaviour = AddScript(*MakeObject(className), script);
        return behaviour != nullptr ? static_cast<T*>(behaviour->GetInstance()) : nullptr;
    }
    // The first object written as a file and read into the second; the read must find nothing corrupted.
    void Carry(calvex::MObject* from, calvex::MObject* into)
    {
        dynamic_array<uint8_t> bytes(kMemTempAlloc);
        TypeTree stored;
        bool swapped = false;
        WriteFile(from, CacheFor(from->GetClass()), false, bytes, stored, swapped);
        bool corrupted = true;
        ReadSafe(bytes, stored, false, into, CacheFor(into->GetClass()), &corrupted);
        EXPECT_FALSE(corrupted);
    }
};
