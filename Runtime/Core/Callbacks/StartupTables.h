#pragma once

// The build's start-up lists, which name every subsystem and so belong to the
// top of the layer order (Runtime/Startup/): a process installs them before it
// starts the engine, and the layers below run them. The player runs the class
// list as the object model comes up, the core the module list before the first
// module is created, the scripting start-up the internal-call list before the
// runtime starts. Running a list that was never installed prints which one and
// the call that installs it, then aborts: an engine without its classes would
// only fail later, and less clearly.

using StartupList = void (*)();

struct StartupTables
{
    StartupList registerClasses = nullptr;       // every subsystem's classes, lowest layer first
    StartupList registerModules = nullptr;       // every linked module's life-cycle functions
    StartupList registerInternalCalls = nullptr; // every internal call the scripting interface binds
};

// Replaces the installed lists; a null entry uninstalls its list. Main thread only.
void SetStartupTables(const StartupTables& tables);

// Each runs its installed list, or stops the process as described above.
void RunClassRegistrationList();
void RunModuleRegistrationList();
void RunInternalCallRegistrationList();
