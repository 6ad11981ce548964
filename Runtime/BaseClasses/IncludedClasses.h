#pragma once

// Adds the registration of every class included in this build (80 classes;
// Object itself is registered by the first class that needs it). Classes whose
// native implementation has not arrived yet are registered by ID, name and
// base only: Object::Produce answers null for them.
void RegisterIncludedClasses();
