#pragma once

// Adds the registration of the graphics classes (so far the quality
// settings); start-up calls it once, before the class registry is set up.
void RegisterGraphicsSubsystem();
