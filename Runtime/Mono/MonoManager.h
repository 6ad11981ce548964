#pragma once

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/LabelledAllocator.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/BaseClasses/TagManager.h"
#include "Runtime/Core/Strings/String.h"

#include <cstdint>
#include <functional>
#include <set>

class MonoScript;

// Script assets by instance ID; ordered, each at most once.
struct ScriptPPtrLess
{
    bool operator()(PPtr<MonoScript> a, PPtr<MonoScript> b) const
    {
        return a.GetInstanceID() < b.GetInstanceID();
    }
};
using MonoScriptSet =
    std::set<PPtr<MonoScript>, ScriptPPtrLess, LabelledAllocator<PPtr<MonoScript>, kMemScriptManager>>;

// The global manager of the game's managed assemblies (class 116, manager
// slot 5), loaded from the global settings: the script assets of the build
// ("m_Scripts") and the assembly file names to open ("m_AssemblyNames", the
// engine API assembly first). Stored at version 2. Main thread.
class MonoManager : public GlobalGameManager
{
public:
    static constexpr int32_t kClassID = 116;

    MonoManager(int32_t label, CreationMode mode);
    ~MonoManager() override;

    int32_t GetClassID() const override { return kClassID; }

    const MonoScriptSet& GetScripts() const { return m_Scripts; }
    void SetScripts(const MonoScriptSet& scripts) { m_Scripts = scripts; }
    const StringVector& GetAssemblyNames() const { return m_AssemblyNames; }
    void SetAssemblyNames(const StringVector& names) { m_AssemblyNames = names; }

    template <typename TransferFunction> void Transfer(TransferFunction& transfer);
    ORVEL_DECLARE_OBJECT_SERIALIZE()

private:
    template <typename TransferFunction> void TransferScripts(TransferFunction& transfer);

    MonoScriptSet m_Scripts;
    StringVector m_AssemblyNames{kMemScriptManager};
};

// The manager in slot 5; the IfExists form answers null when there is none.
MonoManager& GetMonoManager();
MonoManager* GetMonoManagerIfExists();

// Registers class 116 under GlobalGameManager (registered first when it is not yet).
void RegisterClass_MonoManager();
