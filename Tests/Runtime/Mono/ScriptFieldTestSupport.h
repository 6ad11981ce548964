#pragma once

#include "Runtime/Mono/MonoScriptCache.h"
#include "Runtime/Transfer/TypeTree.h"
#include "Tests/Runtime/Mono/ScriptTestSupport.h"
#include "Tests/Scripts/ScriptFieldsTestAssembly.h"

// The script fixture with "ScriptFieldsTests.dll" among the script
// assemblies, a GUI module that hands out the GUIStyle class, and the
// passes run over one managed instance through in-memory streams and files
// of the project's serialized-file writer.
class ScriptFieldFixture : public ScriptFixture
{
protected:
    static void SetUpTestSuite();
    void SetUp() override;
    void TearDown() override;

    // A script component of T's class on a new game object of that name; its instance.
    template <class T> T* MakeInstance(const char* objectName)
    {
        const char* className = calvex::ClassOf<T>()->name.c_str();
        MonoBehaviour* behaviour = AddScript(*MakeObject(objectName), MakeScript(className, "FieldTests"));
        T* instance = behaviour != nullptr ? static_cast<T*>(behaviour->GetInstance()) : nullptr;
        EXPECT_NE(instance, nullptr) << className;
        return instance;
    }
    MonoScriptCache* CacheFor(ScriptingClassPtr klass);

    static dynamic_array<uint8_t> Write(calvex::MObject* instance, MonoScriptCache* cache);
    static void BuildTree(calvex::MObject* instance, MonoScriptCache* cache, TypeTree& tree);
    // A file of the writer holding the fields as object 1 with their tree; its object bytes and tree after
    // opening.
    static void WriteFile(calvex::MObject* instance, MonoScriptCache* cache, bool bigEndian,
                          dynamic_array<uint8_t>& objectBytes, TypeTree& storedTree, bool& swapped);
    // Reads with the stream pass (or the byte-swapped one); answers the bytes consumed.
    static uint64_t ReadStream(const dynamic_array<uint8_t>& bytes, bool swapped, calvex::MObject* instance,
                               MonoScriptCache* cache, bool* corrupted = nullptr);
    static uint64_t ReadSafe(const dynamic_array<uint8_t>& bytes, const TypeTree& tree, bool swapped,
                             calvex::MObject* instance, MonoScriptCache* cache, bool* corrupted = nullptr);

private:
    std::vector<MonoScriptCache*> m_Caches;
};
