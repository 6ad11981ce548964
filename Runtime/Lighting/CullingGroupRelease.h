#pragma once

// How scripts give up a native culling group. The culling-group code installs the function that leaves
// the culling manager, releases the group's handles and arrays and frees it (memory label Culling);
// scripts call ReleaseCullingGroup from Dispose and from the finalizer of a group never disposed.
// Main thread only: culling reads the groups there, and the script runtime runs finalizers there too.
using CullingGroupReleaseFunction = void (*)(void* group);

// Null uninstalls; a group can only exist once its code has installed the function.
void SetCullingGroupReleaseFunction(CullingGroupReleaseFunction release);
// Does nothing for null or while no function is installed.
void ReleaseCullingGroup(void* group);
