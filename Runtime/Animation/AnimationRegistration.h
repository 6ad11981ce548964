#pragma once

// Registers the animation classes (the avatar, class 90; the animation clip,
// class 74, over the abstract motion, 207; the legacy Animation component,
// class 111); later animation classes join it.
void RegisterAnimationSubsystem();
