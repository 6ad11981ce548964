#pragma once

// Adds the lighting classes (the light component) to the class registry.
void RegisterLightingSubsystem();
