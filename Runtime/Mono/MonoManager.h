#pragma once

#include "Runtime/BaseClasses/TagManager.h"
#include "Runtime/Core/Strings/String.h"
#include "Runtime/Mono/ScriptingManager.h"

#include <cstdint>
#include <string>
#include <vector>

// The global manager of the game's managed assemblies (class 116, manager
// slot 5), loaded from the global settings: the script assets of the build
// ("m_Scripts") and the assembly file names to open ("m_AssemblyNames", the
// engine API assembly first). After loading it opens the assemblies, in
// name order, fills the class tables and installs the log hook that gives
// entries their managed stack traces; destroying it removes the hook. Stored
// at version 2. Main thread.
//
// A name that no loaded assembly answers is loaded from the script-library
// folder the runtime was started with (the bundle's Data/Managed/; see
// calvex::AssemblyLibraryFileName for the file a name maps to), all of them
// together, each inside the bundle and checked against its recorded digest
// (BundleScriptLibraries.h): when one fails, none is loaded and
// GetAssemblyLoadError says why.
class MonoManager : public ScriptingManager
{
public:
    static constexpr int32_t kClassID = 116;

    MonoManager(int32_t label, CreationMode mode);
    ~MonoManager() override;

    int32_t GetClassID() const override { return kClassID; }
    void AfterLoad(int32_t mode) override;

    // Opens every named assembly; an empty or unknown name keeps a null image at its index.
    void LoadAssemblies();
    // Empty unless the last LoadAssemblies failed to load a script library.
    const std::string& GetAssemblyLoadError() const { return m_AssemblyLoadError; }
    // The core library first, then each opened assembly in name order; the first
    // class found. The assembly name is not used.
    ScriptingClassPtr FindClass(const char* assembly, const char* nameSpace, const char* name) const;
    int32_t GetAssemblyIndex(ScriptingImagePtr image) const;
    ScriptingImagePtr GetAssemblyImage(int32_t index) const { return m_AssemblyImages[index]; }
    int32_t GetAssemblyCount() const { return static_cast<int32_t>(m_AssemblyImages.size()); }

    const MonoScriptSet& GetScripts() const { return m_Scripts; }
    void SetScripts(const MonoScriptSet& scripts) { m_Scripts = scripts; }
    const StringVector& GetAssemblyNames() const { return m_AssemblyNames; }
    void SetAssemblyNames(const StringVector& names) { m_AssemblyNames = names; }

    template <typename TransferFunction> void Transfer(TransferFunction& transfer);
    ORVEL_DECLARE_OBJECT_SERIALIZE()

private:
    template <typename TransferFunction> void TransferScripts(TransferFunction& transfer);
    void LoadAssemblyLibraries();

    StringVector m_AssemblyNames{kMemScriptManager};
    std::vector<ScriptingImagePtr> m_AssemblyImages;
    std::string m_AssemblyLoadError;
};

// The manager in slot 5; the IfExists form answers null when there is none.
MonoManager& GetMonoManager();
MonoManager* GetMonoManagerIfExists();

// Registers class 116 under GlobalGameManager (registered first when it is not yet).
void RegisterClass_MonoManager();
