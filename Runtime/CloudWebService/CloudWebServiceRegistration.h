#pragma once

// Adds the cloud web services' class (the manager, class 301) and the script
// calls of CloudService; start-up calls it once, before the class registry is set up.
void RegisterCloudWebServiceSubsystem();
