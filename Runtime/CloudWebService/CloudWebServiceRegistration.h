#pragma once

// Adds the cloud web services' classes (the manager, class 301, the analytics
// manager, 303, and the connect settings, 310); start-up calls
// it once, before the class registry is set up.
void RegisterCloudWebServiceSubsystem();

// Adds the script calls of CloudService and of the analytics settings and
// manager to the internal-call list. The player
// starts the scripting runtime, which registers that list, before it sets up
// the class registry, so this is added with the start-up tables.
void AddCloudWebServiceInternalCalls();
