#pragma once

// Registers every internal call the build includes, one registration function
// per group of classes: the engine API's core classes, then the groups added
// to the list, in the order they were added. Runs first in the scripting
// runtime's start-up, before the domain exists.
void RegisterIncludedInternalCalls();

// A group's registration function, added to the list before start-up.
using InternalCallRegistration = void (*)();
void AddInternalCallRegistration(InternalCallRegistration registration);
