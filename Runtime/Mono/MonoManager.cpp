/*
 * Turns the stored list of assembly names into open images and answers class lookups from them.
 * Loading first brings in libraries for names that have no image yet, then resolves the names,
 * fills the class tables and installs the log callback last. After LoadAssemblies the image array
 * runs parallel to the name list, so one index means the same assembly in both. The transfer code
 * moves the script set and the names through each kind of stream.
 */
#include "Runtime/Mono/MonoManager.h"

#include "Platform/Calvex/AssemblyLibrary.h"
#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/Core/Logging/LogString.h"
#include "Runtime/Mono/BundleScriptLibraries.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/ScriptingInvocation.h"
#include "Runtime/Mono/ScriptingRuntimeStartup.h"
#include "Runtime/Mono/ScriptingStackTraces.h"

#include <string_view>
#include <type_traits>

MonoManager::MonoManager(int32_t label, CreationMode mode) : ScriptingManager(label, mode)
{
}

MonoManager::~MonoManager()
{
    SetLogPreprocessCallback(nullptr);
}

void MonoManager::AfterLoad(int32_t)
{
    LoadAssemblies();
    FillCommonClasses();
    RebuildClassTables();
    SetLogPreprocessCallback(&LogStackTraceAndScriptCallbacks);
}

void MonoManager::LoadAssemblies()
{
    // Libraries come first because the lookup below finds only what is already loaded. A failure
    // is kept in m_AssemblyLoadError and does not stop the loop.
    LoadAssemblyLibraries();
    // Nulling the whole array drops images of an earlier call and keeps positions aligned: the
    // names A, "", B give the images A, null, B.
    m_AssemblyImages.assign(m_AssemblyNames.size(), nullptr);
    for (size_t i = 0; i < m_AssemblyNames.size(); ++i)
    {
        if (m_AssemblyNames[i].empty())
            continue;
        calvex::GetDomain();
        m_AssemblyImages[i] = calvex::FindAssemblyImage(m_AssemblyNames[i].view());
    }
    ScriptingInvocation catcher("OrvelEngine.dll", "OrvelEngine", "UnhandledExceptionHandler",
                                "RegisterUECatcher");
    // A missing method is accepted; the call is then left out.
    if (!catcher.method.IsNull())
        catcher.InvokeLogged();
}

void MonoManager::LoadAssemblyLibraries()
{
    // Cleared ahead of the early returns, so an old error cannot outlast a new call.
    m_AssemblyLoadError.clear();
    const std::string folder = TakeScriptLibraryFolder();
    if (folder.empty())
        return;
    std::vector<calvex::AssemblyLibraryRequest> requests;
    for (const String& name : m_AssemblyNames)
    {
        // A name that already has an image needs no library, so calling again requests only what
        // is still absent.
        if (name.empty() || calvex::FindAssemblyImage(name.view()) != nullptr)
            continue;
        // The names come from a file: one that would lead out of the folder loads nothing.
        if (!calvex::IsPlainAssemblyName(name.view()))
        {
            m_AssemblyLoadError =
                "assembly name \"" + PrintableName(name.view()) + "\" is not a plain file name";
            // Nothing has been loaded at this point; the requests gathered so far are dropped with
            // the vector.
            return;
        }
        requests.push_back({name.c_str(), folder + "/" + calvex::AssemblyLibraryFileName(name.view())});
    }
    // Preparation sees the complete list before the first load and gets the error string to fill.
    // With no requests neither step runs.
    if (requests.empty() || !PrepareBundleLibraries(folder, requests, m_AssemblyLoadError))
        return;
    calvex::AssemblyLibraryFailure failure;
    if (!calvex::LoadAssemblyLibraries(requests, failure))
        m_AssemblyLoadError = failure.message;
}

ScriptingClassPtr MonoManager::FindClass(const char*, const char* nameSpace, const char* name) const
{
    if (ScriptingClassPtr klass = calvex::FindClassInImage(calvex::CorlibImage(), nameSpace, name))
        return klass;
    // Two assemblies holding a class of the same full name resolve to the one named earlier. Null
    // images are gaps and are passed over.
    for (ScriptingImagePtr image : m_AssemblyImages)
        if (ScriptingClassPtr klass =
                image != nullptr ? calvex::FindClassInImage(image, nameSpace, name) : nullptr)
            return klass;
    return nullptr;
}

int32_t MonoManager::GetAssemblyIndex(ScriptingImagePtr image) const
{
    // Null images mark names that did not open, so a null argument has to give -1 and not the
    // index of the first gap.
    for (size_t i = 0; i < m_AssemblyImages.size(); ++i)
        if (m_AssemblyImages[i] == image && image != nullptr)
            return static_cast<int32_t>(i);
    return -1;
}

// A set has no array form of its own: every pass but the two that name
// the stored type moves it through a vector of the same stream layout.
template <typename TransferFunction> void MonoManager::TransferScripts(TransferFunction& transfer)
{
    if constexpr (std::is_same_v<TransferFunction, TypeTreeBuilder>)
    {
        transfer.BeginTransfer("m_Scripts", "set", &m_Scripts, 0);
        transfer.BeginArrayTransfer("Array", "Array", nullptr, 0);
        // The tree describes structure and not contents, so one default element stands for the
        // members of the set.
        PPtr<MonoScript> element;
        transfer.Transfer(element, "data");
        transfer.EndArrayTransfer();
        transfer.EndTransfer();
    }
    else if constexpr (std::is_same_v<TransferFunction, TolerantBinaryReader>)
    {
        // If the stream does not store the field, the set keeps its present contents.
        if (transfer.BeginTransfer("m_Scripts", "set", nullptr, true) == TolerantBinaryReader::kNotStored)
            return;
        int32_t count = static_cast<int32_t>(m_Scripts.size());
        if (transfer.BeginArrayTransfer("Array", "Array", count))
        {
            m_Scripts.clear();
            PPtr<MonoScript> element;
            // The bounds test stops the loop when the stored count promises more elements than the
            // data holds.
            for (int32_t i = 0; i < count && !transfer.GetCachedReader().IsOutOfBounds(); ++i)
            {
                transfer.Transfer(element, "data");
                m_Scripts.insert(element);
            }
            transfer.EndArrayTransfer();
        }
        transfer.EndTransfer();
    }
    else
    {
        dynamic_array<PPtr<MonoScript>> scripts(kMemTempAlloc);
        for (PPtr<MonoScript> script : m_Scripts)
            scripts.push_back(script);
        transfer.Transfer(scripts, "m_Scripts");
        // A writer leaves the set untouched; the other passes rebuild it from the vector, where
        // equal elements fall together.
        if constexpr (!std::is_same_v<TransferFunction, BinaryStreamWriter>)
        {
            m_Scripts.clear();
            m_Scripts.insert(scripts.begin(), scripts.end());
        }
    }
}

template <typename TransferFunction> void MonoManager::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(2);
    // This order is the stored layout: base fields, scripts, then names. Moving a line would
    // misread existing sequential data.
    ScriptingManager::Transfer(transfer);
    TransferScripts(transfer);
    transfer.Transfer(m_AssemblyNames, "m_AssemblyNames");
}

ORVEL_IMPLEMENT_OBJECT_SERIALIZE(MonoManager)

MonoManager& GetMonoManager()
{
    // Dereferences without a test, so call it only where the slot is known to hold this manager.
    return *GetMonoManagerIfExists();
}

MonoManager* GetMonoManagerIfExists()
{
    GameManager* manager = GetManagerTable().GetManagerIfExists(kMonoManagerSlot);
    // The slot could hold a manager of another class; the class ID test is what makes the cast
    // valid.
    return manager != nullptr && manager->GetClassID() == MonoManager::kClassID
               ? static_cast<MonoManager*>(manager)
               : nullptr;
}

void RegisterClass_MonoManager()
{
    if (Object::ClassIDToClassInfo(GlobalGameManager::kClassID) == nullptr)
        RegisterClass_GlobalGameManager();
    Object::RegisterClass(MonoManager::kClassID, GlobalGameManager::kClassID, "MonoManager",
                          sizeof(MonoManager), &ProduceObject<MonoManager>, false);
}
