#include "Runtime/Player/Settings/GraphicsRegistration.h"

#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Player/Settings/QualitySettings.h"

void RegisterGraphicsSubsystem()
{
    Object::AddClassRegistration(QualitySettings::kClassID, &RegisterClass_QualitySettings, nullptr, nullptr,
                                 nullptr);
}
