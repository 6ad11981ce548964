#include "Runtime/Camera/RenderManager.h"

#include "Runtime/Camera/Camera.h"

Camera* RenderManager::GetCurrentCamera() const
{
    return ObjectCast<Camera>(m_CurrentCamera.Dereference());
}

void RenderManager::SetCurrentCamera(Camera* camera)
{
    m_CurrentCamera = PPtr<Camera>(camera ? camera->GetInstanceID() : 0);
}

RenderManager* GetRenderManager()
{
    static RenderManager manager;
    return &manager;
}
