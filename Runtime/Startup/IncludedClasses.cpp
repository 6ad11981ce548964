/*
 * Hands the player's scene activation steps to the scene code, then calls one registration
 * function per subsystem in a straight line. The calls run from the base classes and scenes up to
 * the GUI, so a class registered later can name one registered earlier as its base. There is no
 * condition and no result to check, so leaving out a line raises no error here.
 */
#include "Runtime/Startup/IncludedClasses.h"

#include "Runtime/Animation/AnimationRegistration.h"
#include "Runtime/Audio/AudioRegistration.h"
#include "Runtime/BaseClasses/BaseClassesRegistration.h"
#include "Runtime/Camera/CameraRegistration.h"
#include "Runtime/CloudWebService/CloudWebServiceRegistration.h"
#include "Runtime/GUI/GUIRegistration.h"
#include "Runtime/GameCode/GameCodeRegistration.h"
#include "Runtime/Graphics/Textures/Procedural/ProceduralRegistration.h"
#include "Runtime/Graphics/Textures/TexturesRegistration.h"
#include "Runtime/Input/InputRegistration.h"
#include "Runtime/Lighting/LightingRegistration.h"
#include "Runtime/Mono/MonoRegistration.h"
#include "Runtime/Network/NetworkRegistration.h"
#include "Runtime/Physics/PhysicsRegistration.h"
#include "Runtime/Physics2D/Physics2DRegistration.h"
#include "Runtime/Player/PlayerSceneCleanup.h"
#include "Runtime/Player/Settings/GraphicsRegistration.h"
#include "Runtime/Player/Settings/MiscRegistration.h"
#include "Runtime/Renderers/MeshRegistration.h"
#include "Runtime/Scene/SceneRegistration.h"
#include "Runtime/SceneManager/LoadSceneOperation.h"
#include "Runtime/Shaders/ShadersRegistration.h"
#include "Runtime/Skinning/SkinningRegistration.h"
#include "Runtime/Text/TextRegistration.h"
#include "Runtime/WebRequest/WebRequestRegistration.h"

void RegisterIncludedClasses()
{
    // This line registers no class. It passes the address of the object returned by reference, so
    // no copy is made here and the receiver works with the player's own steps.
    SetSceneActivationSteps(&GetPlayerSceneActivationSteps());
    RegisterBaseClassesSubsystem();
    RegisterSceneSubsystem();
    RegisterInputSubsystem();
    RegisterMonoSubsystem();
    RegisterGameCodeSubsystem();
    RegisterGraphicsSubsystem();
    RegisterTexturesSubsystem();
    RegisterMeshSubsystem();
    RegisterMiscSubsystem();
    RegisterShadersSubsystem();
    RegisterSkinningSubsystem();
    RegisterProceduralSubsystem();
    RegisterCameraSubsystem();
    RegisterLightingSubsystem();
    RegisterTextSubsystem();
    RegisterPhysicsSubsystem();
    RegisterNetworkSubsystem();
    RegisterWebRequestSubsystem();
    RegisterCloudWebServiceSubsystem();
    RegisterAudioSubsystem();
    RegisterAnimationSubsystem();
    RegisterPhysics2DSubsystem();
    RegisterGUISubsystem();
}
