#pragma once

// Routes the lighting kit's messages (a damaged texture container, an
// unknown chunk) into the engine's log as errors, once each. The GI module
// installs it when it starts and takes it out when it stops, when the kit
// falls back to stderr.
void InstallGIKitReportHook();
void RemoveGIKitReportHook();
