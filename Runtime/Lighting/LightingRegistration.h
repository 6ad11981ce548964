#pragma once

// Adds the lighting classes (the light component and the render settings) to the class registry.
void RegisterLightingSubsystem();
