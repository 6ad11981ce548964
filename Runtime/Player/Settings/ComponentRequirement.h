#pragma once

#include "Runtime/Core/Containers/dynamic_array.h"

#include <cstdint>

class Object;

// The component relation tables: which components a component needs on its
// game object, which it cannot share one with, and which may occur more than
// once. Each rule also holds for every class registered as derived from the
// class it names; the tables are built on the first query after the classes
// are registered and rebuilt when the class registry is set up again. Sets are
// sorted and free of duplicates. Main thread only.

// Empty for a class no rule names.
const dynamic_array<int32_t>& GetRequiredComponentClasses(int32_t classID);
const dynamic_array<int32_t>& GetConflictingComponentClasses(int32_t classID);
// The exact class ID only: derived classes are not included.
bool IsMultipleComponentAllowed(int32_t classID);
// Frees the tables (with the class registry); the next query builds them again.
void ReleaseComponentRequirementTables();

struct ComponentRelations;
// These tables as the scene graph's component rules ask them; RegisterMiscSubsystem installs them.
const ComponentRelations& GetComponentRequirementRelations();
