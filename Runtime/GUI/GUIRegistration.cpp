/*
 * Passes the object system a register and an initialize function for each canvas UI class; only
 * the canvas also fills the last slot, with its cleanup function, and the other two leave it null.
 */
#include "Runtime/GUI/GUIRegistration.h"

#include "Runtime/BaseClasses/Object.h"
#include "Runtime/GUI/Canvas.h"
#include "Runtime/GUI/CanvasGroup.h"
#include "Runtime/GUI/CanvasRenderer.h"

void RegisterGUISubsystem()
{
    Object::AddClassRegistration(UI::CanvasRenderer::kClassID, &RegisterClass_CanvasRenderer,
                                 &InitializeCanvasRendererClass, nullptr, nullptr);
    Object::AddClassRegistration(UI::Canvas::kClassID, &RegisterClass_Canvas, &InitializeCanvasClass, nullptr,
                                 &CleanupCanvasClass);
    Object::AddClassRegistration(UI::CanvasGroup::kClassID, &RegisterClass_CanvasGroup,
                                 &InitializeCanvasGroupClass, nullptr, nullptr);
}
