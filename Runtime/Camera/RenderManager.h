#pragma once

#include "Runtime/BaseClasses/PPtr.h"

class Camera;

// The render manager as drawing needs it so far: the camera now rendering,
// held by instance ID, so a destroyed camera reads as none. The render loops
// set it while a camera renders. Main thread.
class RenderManager
{
public:
    // Null when no camera renders or the camera is gone.
    Camera* GetCurrentCamera() const;
    // Null: none.
    void SetCurrentCamera(Camera* camera);

private:
    PPtr<Camera> m_CurrentCamera;
};

// The process's render manager (never null).
RenderManager* GetRenderManager();
