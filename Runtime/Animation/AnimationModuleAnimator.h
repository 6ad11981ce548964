#pragma once

// The `Animator` component's answers to the animation module: its skeleton facts (binding first when an
// optimised animator is not bound), its skin-pose fence and its workspace's pose for the skin-pose job.
// Installed by the module start; tests may install others through SetAnimatorForwarders.
void InstallAnimatorForwarders();
