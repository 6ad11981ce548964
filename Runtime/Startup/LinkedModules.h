#pragma once

// The build's module list: calls the registration function of every engine
// module linked into the program, in start-up order; each adds its creation
// and destruction functions to the module life-cycle lists. A new module adds
// its call here; the core knows none of them.
void RegisterLinkedModules();
