/*
 * Calls the registration functions of seven modules one after another, text rendering first and GI
 * last; moving a line changes the order in which the modules are registered.
 */
#include "Runtime/Startup/LinkedModules.h"

#include "Runtime/Animation/AnimationModule.h"
#include "Runtime/Audio/AudioModule.h"
#include "Runtime/GI/Enlighten/EnlightenRuntimeManager.h"
#include "Runtime/GUI/IMGUIModule.h"
#include "Runtime/Physics/PhysicsModule.h"
#include "Runtime/Physics2D/Physics2DModule.h"
#include "Runtime/Text/TextRenderingModule.h"

void RegisterLinkedModules()
{
    RegisterTextRenderingModule();
    RegisterPhysicsModule();
    RegisterAudioModule();
    RegisterPhysics2DModule();
    RegisterIMGUIModule();
    RegisterAnimationModule();
    RegisterGIModule();
}
