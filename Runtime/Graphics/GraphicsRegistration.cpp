/*
 * Hands Object the QualitySettings class ID and its registration function; the remaining arguments
 * stay null.
 */
#include "Runtime/Graphics/GraphicsRegistration.h"

#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Graphics/QualitySettings.h"

void RegisterGraphicsSubsystem()
{
    Object::AddClassRegistration(QualitySettings::kClassID, &RegisterClass_QualitySettings, nullptr, nullptr,
                                 nullptr);
}
