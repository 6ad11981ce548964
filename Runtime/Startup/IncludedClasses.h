#pragma once

// Adds the registration of every class included in this build: each
// subsystem's registration function, lowest layer first. A new subsystem adds
// its call here; the core knows none of them.
void RegisterIncludedClasses();
