#pragma once

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Strings/String.h"

#include <cstdint>

class AfterLoadQueue;

// A class that owns run-on-load methods.
struct RuntimeInitializeClassInfo
{
    int32_t m_AssemblyNameIndex = 0;
    int32_t m_NamespaceIndex = 0;
    String m_ClassName;
    int32_t m_NumOfMethods = 0;
    int32_t m_MethodIndex = 0;
    bool m_IsOrvelClass = false;

    static const char* GetTypeString() { return "ClassInfo"; }
    template <typename TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_AssemblyNameIndex, "m_AssemblyNameIndex");
        transfer.Transfer(m_NamespaceIndex, "m_NamespaceIndex");
        transfer.Align();
        transfer.Transfer(m_ClassName, "m_ClassName");
        transfer.Align();
        transfer.Transfer(m_NumOfMethods, "m_NumOfMethods");
        transfer.Transfer(m_MethodIndex, "m_MethodIndex");
        transfer.Align();
        transfer.Transfer(m_IsOrvelClass, "m_IsOrvelClass");
        transfer.Align();
    }
};

// One run-on-load method of a class.
struct RuntimeInitializeMethodInfo
{
    int32_t m_ClassIndex = 0;
    String m_MethodName;
    int32_t m_OrderNumber = 0;

    static const char* GetTypeString() { return "ClassMethodInfo"; }
    template <typename TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_ClassIndex, "m_ClassIndex");
        transfer.Transfer(m_MethodName, "m_MethodName");
        transfer.Align();
        transfer.Transfer(m_OrderNumber, "m_OrderNumber");
        transfer.Align();
    }
};

// Runs a static method without arguments, found by assembly, namespace,
// class and method name in the class or its bases; false when the class or
// method is not found. The script binding installs it; without it no
// method is found.
using RunStaticScriptMethodFunction = bool (*)(const char* assembly, const char* nameSpace,
                                               const char* className, const char* methodName);
void SetRunStaticScriptMethodFunction(RunStaticScriptMethodFunction function);

// The scripts' run-on-load methods (manager slot 19, class 300, stored
// version 1): tables of assemblies, namespaces, classes and methods, and four
// lists of method indices already in execution order - engine classes and
// the game's, before and after the first scene's objects awake. Main thread.
class RuntimeInitializeOnLoadManager : public GlobalGameManager
{
public:
    static constexpr int32_t kClassID = 300;
    enum LoadPhase
    {
        kBeforeSceneAwake,
        kAfterSceneAwake
    };

    RuntimeInitializeOnLoadManager(int32_t label, CreationMode mode);
    ~RuntimeInitializeOnLoadManager() override = default;

    int32_t GetClassID() const override { return kClassID; }

    // Engine classes first, then the game's.
    void ExecuteLoadPhase(LoadPhase phase);
    // Every listed method in order; an entry whose method, class, assembly or namespace index is
    // outside its table is skipped (logged once), as is one whose class or method is not found.
    void ExecuteMethods(const dynamic_array<int32_t>& list);

    template <typename TransferFunction> void Transfer(TransferFunction& transfer);
    ORVEL_DECLARE_OBJECT_SERIALIZE()

    dynamic_array<String> m_AssemblyNames{kMemDynamicArray};
    dynamic_array<String> m_NamespaceNames{kMemDynamicArray};
    dynamic_array<RuntimeInitializeClassInfo> m_ClassInfos{kMemDynamicArray};
    dynamic_array<RuntimeInitializeMethodInfo> m_ClassMethodInfos{kMemDynamicArray};
    dynamic_array<int32_t> m_BeforeOrvelMethodExecutionOrders = dynamic_array<int32_t>(kMemDynamicArray);
    dynamic_array<int32_t> m_AfterOrvelMethodExecutionOrders = dynamic_array<int32_t>(kMemDynamicArray);
    dynamic_array<int32_t> m_BeforeMethodExecutionOrders = dynamic_array<int32_t>(kMemDynamicArray);
    dynamic_array<int32_t> m_AfterMethodExecutionOrders = dynamic_array<int32_t>(kMemDynamicArray);
};

RuntimeInitializeOnLoadManager* GetRuntimeInitializeOnLoadManagerIfExists();

void RegisterClass_RuntimeInitializeOnLoadManager();
// Hooks the two scene-awake callbacks into scene integration, and takes them out again.
void InitializeRuntimeInitializeOnLoadManagerClass();
void CleanupRuntimeInitializeOnLoadManagerClass();
// The two hooks: only the first scene's load (mode 2, or 4) runs the lists; without the manager nothing runs.
void RuntimeInitializeBeforeSceneAwake(int32_t sceneHandle, AfterLoadQueue& objects, int32_t mode);
void RuntimeInitializeAfterSceneAwake(int32_t sceneHandle, AfterLoadQueue& objects, int32_t mode);

template <typename TransferFunction> void RuntimeInitializeOnLoadManager::Transfer(TransferFunction& transfer)
{
    GlobalGameManager::Transfer(transfer);
    transfer.SetVersion(1);
    transfer.Transfer(m_AssemblyNames, "m_AssemblyNames");
    transfer.Transfer(m_NamespaceNames, "m_NamespaceNames");
    transfer.Align();
    transfer.Transfer(m_ClassInfos, "m_ClassInfos");
    transfer.Align();
    transfer.Transfer(m_ClassMethodInfos, "m_ClassMethodInfos");
    transfer.Align();
    transfer.Transfer(m_BeforeOrvelMethodExecutionOrders, "m_BeforeOrvelMethodExecutionOrders");
    transfer.Align();
    transfer.Transfer(m_AfterOrvelMethodExecutionOrders, "m_AfterOrvelMethodExecutionOrders");
    transfer.Align();
    transfer.Transfer(m_BeforeMethodExecutionOrders, "m_BeforeMethodExecutionOrders");
    transfer.Align();
    transfer.Transfer(m_AfterMethodExecutionOrders, "m_AfterMethodExecutionOrders");
    transfer.Align();
}
