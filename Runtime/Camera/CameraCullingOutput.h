#pragma once

#include "Runtime/Core/Jobs/JobFence.h"

// One camera's culling results for one render: made empty by the render
// manager (or a script-driven render), filled by Camera::Cull, drawn by
// Camera::Render. Destroying it waits for the jobs still writing it.
// Main thread.
struct CameraCullingOutput
{
    CameraCullingOutput() = default;
    ~CameraCullingOutput() { WaitForJobs(); }
    CameraCullingOutput(const CameraCullingOutput&) = delete;
    CameraCullingOutput& operator=(const CameraCullingOutput&) = delete;

    // Waits on every culling fence of the record.
    void WaitForJobs();

    JobFence sceneCullingFence;
    JobFence gatherFence;
    // Set when culling finished; Camera::Render draws nothing without it.
    bool culled = false;
};
