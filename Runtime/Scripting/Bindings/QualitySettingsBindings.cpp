#include "Runtime/Graphics/DeviceSupport/GraphicsCaps.h"
#include "Runtime/Player/Settings/PlayerSettings.h"
#include "Runtime/Scripting/Bindings/BindingRegistration.h"
#include "Runtime/Scripting/Bindings/ScriptingInterfaceBindings.h"

namespace
{
// Gamma (0) where the device cannot render linear (OpenGL ES), whatever the player settings choose.
int32_t GetActiveColorSpace()
{
    const PlayerSettings* settings = GetPlayerSettingsIfExists();
    return settings != nullptr ? settings->GetDesiredColorSpace(GetGraphicsCaps().hasSRGBReadWrite) : 0;
}
} // namespace

void RegisterQualitySettingsBindings()
{
    RegisterBinding("OrvelEngine.QualitySettings::get_activeColorSpace", &GetActiveColorSpace);
}
