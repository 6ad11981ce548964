#include "Runtime/Audio/AudioModule.h"
#include "Runtime/Core/Callbacks/ModuleLifecycle.h"
#include "Runtime/Physics2D/Physics2DModule.h"
#include "Runtime/Text/TextRenderingModule.h"

// The list of linked engine modules. Each module's registration function is
// added here, in start-up order, when the module joins the build.
void RegisterLinkedModules()
{
    RegisterTextRenderingModule();
    RegisterAudioModule();
    RegisterPhysics2DModule();
}
