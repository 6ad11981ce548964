#pragma once

// Installs the build's start-up lists (Runtime/Core/Callbacks/StartupTables.h):
// the class list (RegisterIncludedClasses), the module list
// (RegisterLinkedModules) and the scripting interface's internal calls
// (RegisterIncludedInternalCalls). Every program that starts the engine calls
// it first, in its main; calling it again changes nothing.
void InstallEngineStartupTables();
