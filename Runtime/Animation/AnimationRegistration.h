#pragma once

// Registers the animation classes (the avatar, class 90); later animation
// classes join it.
void RegisterAnimationSubsystem();
