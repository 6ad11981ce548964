#pragma once

#include "Runtime/Core/Containers/dynamic_array.h"

#include <cstdint>

// What the component rules of the scene graph ask of the component relation
// tables: which components a component needs on its game object, which it
// cannot share one with, which may occur more than once, and freeing the
// tables with the class registry. The tables are installed with the global
// settings' classes (RegisterMiscSubsystem) and stay installed; without them
// every class is as one no rule names: nothing required, no conflict, at
// most one per game object.
struct ComponentRelations
{
    const dynamic_array<int32_t>& (*required)(int32_t classID);
    const dynamic_array<int32_t>& (*conflicting)(int32_t classID);
    bool (*multipleAllowed)(int32_t classID);
    void (*release)();
};

void SetComponentRelations(const ComponentRelations* relations);

// The installed tables' answers, or the defaults above. Sets are sorted and free of duplicates.
const dynamic_array<int32_t>& RequiredComponentClasses(int32_t classID);
const dynamic_array<int32_t>& ConflictingComponentClasses(int32_t classID);
bool IsMultipleComponentClassAllowed(int32_t classID);
// Frees the installed tables (with the class registry); the next query builds them again.
void ReleaseComponentRelations();
