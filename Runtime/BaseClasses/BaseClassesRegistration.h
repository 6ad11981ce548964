#pragma once

#include <cstdint>

// Adds the registration of the core's own classes (game objects, components,
// behaviours, game managers, tags, named objects) and of the classes of this
// build whose subsystem has not arrived yet; Object itself is registered by the
// first class that needs it. The placeholders are registered by ID, name and
// base only: Object::Produce answers null for them.
void RegisterBaseClassesSubsystem();

// Registers a class that has no native implementation yet by ID, name and
// base; the caller has registered the base already.
void RegisterPlaceholderClass(int32_t classID, const char* name, int32_t baseClassID, bool isAbstract);
