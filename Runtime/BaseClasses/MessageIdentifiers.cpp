/*
 * Defines the engine's built-in message descriptors and passes them to the message registry at
 * initialization. Each descriptor is a mutable global whose initializer gives a name, a second
 * string or null, -1, a parameter value and option flags. An array holds the address of each one,
 * and RegisterIncludedMessages walks it in order. A static registration object ties that walk to
 * initialization and the clearing of the registry to cleanup, so a descriptor takes part only when
 * it is both defined and listed.
 */
#include "Runtime/BaseClasses/MessageIdentifiers.h"

#include "Runtime/Core/Callbacks/InitializeAndCleanup.h"

// clang-format off
MessageDescriptor kTriggerEnter{"OnTriggerEnter", nullptr, -1, 56, kMessageSendToScripts};
MessageDescriptor kTriggerExit{"OnTriggerExit", nullptr, -1, 56, kMessageSendToScripts};
MessageDescriptor kTriggerStay{"OnTriggerStay", nullptr, -1, 56, kMessageSendToScripts};
// The parameter value follows the physics dimension and not the event: Enter, Exit and Stay share
// kMessageParameterCollision here, and their 2D counterparts share kMessageParameterCollision2D.
MessageDescriptor kCollisionEnter{"OnCollisionEnter", nullptr, -1, kMessageParameterCollision, kMessageSendToScripts};
MessageDescriptor kCollisionExit{"OnCollisionExit", nullptr, -1, kMessageParameterCollision, kMessageSendToScripts};
MessageDescriptor kCollisionStay{"OnCollisionStay", nullptr, -1, kMessageParameterCollision, kMessageSendToScripts};
MessageDescriptor kCollisionEnter2D{"OnCollisionEnter2D", nullptr, -1, kMessageParameterCollision2D, kMessageSendToScripts};
MessageDescriptor kCollisionExit2D{"OnCollisionExit2D", nullptr, -1, kMessageParameterCollision2D, kMessageSendToScripts};
MessageDescriptor kCollisionStay2D{"OnCollisionStay2D", nullptr, -1, kMessageParameterCollision2D, kMessageSendToScripts};
// The 2D triggers hold 53 where the 3D ones hold 56. The parameter field takes bare numbers as
// well as kMessageParameter constants, so a 2D and a 3D trigger message are not interchangeable
// even though their names differ only by a suffix.
MessageDescriptor kTriggerEnter2D{"OnTriggerEnter2D", nullptr, -1, 53, kMessageSendToScripts};
MessageDescriptor kTriggerExit2D{"OnTriggerExit2D", nullptr, -1, 53, kMessageSendToScripts};
MessageDescriptor kTriggerStay2D{"OnTriggerStay2D", nullptr, -1, 53, kMessageSendToScripts};
// The two joint messages differ in more than dimension: this one has 230 as its parameter value,
// the next a float, so code that handles one cannot read the other's data in the same way.
MessageDescriptor kJointBreak2D{"OnJointBreak2D", nullptr, -1, 230, kMessageSendToScripts};
MessageDescriptor kJointBreak{"OnJointBreak", nullptr, -1, kMessageParameterFloat, kMessageSendToScripts};
// Lacks kMessageSendToScripts, unlike the three hierarchy messages that follow it, and carries an
// int where they have 0.
MessageDescriptor kTransformChanged{"OnTransformChanged", nullptr, -1, kMessageParameterInt, kMessageOptionNone};
MessageDescriptor kBeforeTransformParentChanged{"OnBeforeTransformParentChanged", nullptr, -1, 0, kMessageSendToScripts};
MessageDescriptor kTransformParentChanged{"OnTransformParentChanged", nullptr, -1, 0, kMessageSendToScripts};
MessageDescriptor kTransformChildrenChanged{"OnTransformChildrenChanged", nullptr, -1, 0, kMessageSendToScripts};
MessageDescriptor kParticleCollision{"OnParticleCollision", nullptr, -1, 1, kMessageSendToScripts};
MessageDescriptor kDidModifyMeshValidity{"OnDidModifyMeshValidity", nullptr, -1, 0, kMessageOptionNone};
// The only one of the four mesh messages with a nonzero parameter value; the other three have 0.
// None of the four has the flag for sending to scripts.
MessageDescriptor kDidModifyMeshDelete{"OnDidModifyMeshDelete", nullptr, -1, 43, kMessageOptionNone};
MessageDescriptor kDidModifyMeshBounds{"OnDidModifyMeshBounds", nullptr, -1, 0, kMessageOptionNone};
MessageDescriptor kDidModifyMesh{"OnDidModifyMesh", nullptr, -1, 0, kMessageOptionNone};
MessageDescriptor kLayersChanged{"OnLayersChanged", nullptr, -1, 0, kMessageOptionNone};
// The only descriptor flagged kMessageNotRegistered. It is still listed in kIncludedMessages, so
// the registration loop passes it on like the others and does not filter on the flag itself.
MessageDescriptor kDestroyedComponent{"OnDestroyedComponent", nullptr, -1, 0, kMessageNotRegistered};
// Adding and removing a component use the same parameter value, 2, so only the descriptor tells a
// receiver which of the two happened.
MessageDescriptor kDidAddComponent{"OnDidAddComponent", nullptr, -1, 2, kMessageOptionNone};
MessageDescriptor kDidRemoveComponent{"OnDidRemoveComponent", nullptr, -1, 2, kMessageOptionNone};
MessageDescriptor kBecameVisible{"OnBecameVisible", nullptr, -1, 0, kMessageSendToScripts};
MessageDescriptor kBecameInvisible{"OnBecameInvisible", nullptr, -1, 0, kMessageSendToScripts};
// Options are bit flags joined with |. The four rendering messages from here on add
// kMessageNotForDisabledScripts, while the two visibility messages before them carry
// kMessageSendToScripts alone.
MessageDescriptor kWillRenderObject{"OnWillRenderObject", nullptr, -1, 0, kMessageSendToScripts | kMessageNotForDisabledScripts};
MessageDescriptor kPreCull{"OnPreCull", nullptr, -1, 0, kMessageSendToScripts | kMessageNotForDisabledScripts};
MessageDescriptor kPostRender{"OnPostRender", nullptr, -1, 0, kMessageSendToScripts | kMessageNotForDisabledScripts};
MessageDescriptor kPreRender{"OnPreRender", nullptr, -1, 0, kMessageSendToScripts | kMessageNotForDisabledScripts};
MessageDescriptor kControllerColliderHit{"OnControllerColliderHit", nullptr, -1, kMessageParameterScriptingObject, kMessageSendToScripts};
MessageDescriptor kAnimatorMove{"OnAnimatorMove", nullptr, -1, 0, kMessageSendToScripts | kMessageNotForDisabledScripts};
// A separate message from kAnimatorMove: it carries a kMessageParameterAnimatorMove value and has
// no script flag, whereas kAnimatorMove has 0 as its parameter and is flagged for scripts.
MessageDescriptor kAnimatorMoveBuiltin{"OnAnimatorMoveBuiltin", nullptr, -1, kMessageParameterAnimatorMove, kMessageOptionNone};
MessageDescriptor kAnimatorIK{"OnAnimatorIK", nullptr, -1, kMessageParameterInt, kMessageSendToScripts | kMessageNotForDisabledScripts};
// The one name here without the "On" prefix, so code must not assume that prefix when it handles
// message names.
MessageDescriptor kForceRecreateCollider{"ForceRecreateCollider", nullptr, -1, 0, kMessageOptionNone};
// Where the second string is set, here and in the other such descriptors, the parameter is
// kMessageParameterInt. The string is then what distinguishes this int from a plain one such as
// that of kLevelWasLoaded, whose second string is null.
MessageDescriptor kServerInitialized{"OnServerInitialized", "NetworkPlayer", -1, kMessageParameterInt, kMessageSendToScripts};
MessageDescriptor kPlayerConnected{"OnPlayerConnected", "NetworkPlayer", -1, kMessageParameterInt, kMessageSendToScripts};
// The one network message with neither a second string nor a parameter constant; its neighbours
// all carry an int.
MessageDescriptor kConnectedToServer{"OnConnectedToServer", nullptr, -1, 0, kMessageSendToScripts};
MessageDescriptor kPlayerDisconnected{"OnPlayerDisconnected", "NetworkPlayer", -1, kMessageParameterInt, kMessageSendToScripts};
// The second string can be shared: this message and kDisconnectedFromMasterServer both use
// "NetworkDisconnection", and the two failure messages both use "NetworkConnectionError". It
// therefore does not identify a message; the first string does.
MessageDescriptor kDisconnectedFromServer{"OnDisconnectedFromServer", "NetworkDisconnection", -1, kMessageParameterInt, kMessageSendToScripts};
MessageDescriptor kFailedToConnect{"OnFailedToConnect", "NetworkConnectionError", -1, kMessageParameterInt, kMessageSendToScripts};
MessageDescriptor kFailedToConnectToMasterServer{"OnFailedToConnectToMasterServer", "NetworkConnectionError", -1, kMessageParameterInt, kMessageSendToScripts};
MessageDescriptor kDisconnectedFromMasterServer{"OnDisconnectedFromMasterServer", "NetworkDisconnection", -1, kMessageParameterInt, kMessageSendToScripts};
MessageDescriptor kMasterServerEvent{"OnMasterServerEvent", "MasterServerEvent", -1, kMessageParameterInt, kMessageSendToScripts};
MessageDescriptor kLevelWasLoaded{"OnLevelWasLoaded", nullptr, -1, kMessageParameterInt, kMessageSendToScripts};
// Pause and focus carry a bool, so one message covers both directions of the change; quitting has
// no reverse and uses 0.
MessageDescriptor kApplicationPause{"OnApplicationPause", nullptr, -1, kMessageParameterBool, kMessageSendToScripts};
MessageDescriptor kApplicationFocus{"OnApplicationFocus", nullptr, -1, kMessageParameterBool, kMessageSendToScripts};
MessageDescriptor kApplicationQuit{"OnApplicationQuit", nullptr, -1, 0, kMessageSendToScripts};
MessageDescriptor kTerrainChanged{"OnTerrainChanged", "TerrainChangedFlags", -1, kMessageParameterInt, kMessageSendToScripts};
MessageDescriptor kDidModifyAnimatorController{"OnDidModifyAnimatorController", nullptr, -1, 0, kMessageOptionNone};
MessageDescriptor kDidModifyMotion{"OnDidModifyMotion", nullptr, -1, 0, kMessageOptionNone};
MessageDescriptor kDidDeleteMotion{"OnDidDeleteMotion", nullptr, -1, 0, kMessageOptionNone};
// The only descriptor that sets kMessageNotForDisabledScripts without kMessageSendToScripts;
// elsewhere the two appear together.
MessageDescriptor kDidVelocityChange{"OnDidVelocityChange", nullptr, -1, kMessageParameterVelocityChange, kMessageNotForDisabledScripts};
MessageDescriptor kDidModifyAvatar{"OnDidModifyAvatar", nullptr, -1, 0, kMessageOptionNone};
MessageDescriptor kRectTransformRemoved{"OnRectTransformRemoved", nullptr, -1, 0, kMessageSendToScripts};
MessageDescriptor kDidModifyAudioMixer{"OnDidModifyAudioMixer", nullptr, -1, 0, kMessageOptionNone};
MessageDescriptor kChangeAudioMixerFloat{"OnChangeAudioMixerFloat", nullptr, -1, kMessageParameterAudioMixerFloat, kMessageOptionNone};
// Mute, solo and the two bypass messages share kMessageParameterAudioMixerFlag, so their data has
// the same type and only the descriptor says which setting changes. The float message before them
// has a parameter type of its own.
MessageDescriptor kChangeAudioMixerMute{"OnChangeAudioMixerMute", nullptr, -1, kMessageParameterAudioMixerFlag, kMessageOptionNone};
MessageDescriptor kChangeAudioMixerSolo{"OnChangeAudioMixerSolo", nullptr, -1, kMessageParameterAudioMixerFlag, kMessageOptionNone};
MessageDescriptor kChangeAudioMixerBypassGroupEffects{"OnChangeAudioMixerBypassGroupEffects", nullptr, -1, kMessageParameterAudioMixerFlag, kMessageOptionNone};
MessageDescriptor kChangeAudioMixerBypassSingleEffect{"OnChangeAudioMixerBypassSingleEffect", nullptr, -1, kMessageParameterAudioMixerFlag, kMessageOptionNone};
MessageDescriptor kRectTransformDimensionsChange{"OnRectTransformDimensionsChange", nullptr, -1, 0, kMessageSendToScripts};
MessageDescriptor kMovieEvent{"OnMovieEvent", nullptr, -1, kMessageParameterInt, kMessageSendToScripts};
MessageDescriptor kCanvasGroupChanged{"OnCanvasGroupChanged", nullptr, -1, 0, kMessageSendToScripts};
MessageDescriptor kCanvasHierarchyChanged{"OnCanvasHierarchyChanged", nullptr, -1, 0, kMessageSendToScripts};
// Both billboard messages use 226, including the bounds change, whereas the mesh bounds message
// has 0.
MessageDescriptor kDidDeleteBillboard{"OnDidDeleteBillboard", nullptr, -1, 226, kMessageOptionNone};
MessageDescriptor kDidModifyBillboardBounds{"OnDidModifyBillboardBounds", nullptr, -1, 226, kMessageOptionNone};
MessageDescriptor kUpdateCollider2D{"OnUpdateCollider2D", nullptr, -1, kMessageParameterCollider2DUpdate, kMessageOptionNone};
// clang-format on

namespace
{
// The const applies to the pointers and not to what they point at, so registration receives the
// mutable globals. The order matches the definitions and is the order of registration. A
// descriptor left out of this list is never passed on by RegisterIncludedMessages.
MessageDescriptor* const kIncludedMessages[] = {&kTriggerEnter,
                                                &kTriggerExit,
                                                &kTriggerStay,
                                                &kCollisionEnter,
                                                &kCollisionExit,
                                                &kCollisionStay,
                                                &kCollisionEnter2D,
                                                &kCollisionExit2D,
                                                &kCollisionStay2D,
                                                &kTriggerEnter2D,
                                                &kTriggerExit2D,
                                                &kTriggerStay2D,
                                                &kJointBreak2D,
                                                &kJointBreak,
                                                &kTransformChanged,
                                                &kBeforeTransformParentChanged,
                                                &kTransformParentChanged,
                                                &kTransformChildrenChanged,
                                                &kParticleCollision,
                                                &kDidModifyMeshValidity,
                                                &kDidModifyMeshDelete,
                                                &kDidModifyMeshBounds,
                                                &kDidModifyMesh,
                                                &kLayersChanged,
                                                &kDestroyedComponent,
                                                &kDidAddComponent,
                                                &kDidRemoveComponent,
                                                &kBecameVisible,
                                                &kBecameInvisible,
                                                &kWillRenderObject,
                                                &kPreCull,
                                                &kPostRender,
                                                &kPreRender,
                                                &kControllerColliderHit,
                                                &kAnimatorMove,
                                                &kAnimatorMoveBuiltin,
                                                &kAnimatorIK,
                                                &kForceRecreateCollider,
                                                &kServerInitialized,
                                                &kPlayerConnected,
                                                &kConnectedToServer,
                                                &kPlayerDisconnected,
                                                &kDisconnectedFromServer,
                                                &kFailedToConnect,
                                                &kFailedToConnectToMasterServer,
                                                &kDisconnectedFromMasterServer,
                                                &kMasterServerEvent,
                                                &kLevelWasLoaded,
                                                &kApplicationPause,
                                                &kApplicationFocus,
                                                &kApplicationQuit,
                                                &kTerrainChanged,
                                                &kDidModifyAnimatorController,
                                                &kDidModifyMotion,
                                                &kDidDeleteMotion,
                                                &kDidVelocityChange,
                                                &kDidModifyAvatar,
                                                &kRectTransformRemoved,
                                                &kDidModifyAudioMixer,
                                                &kChangeAudioMixerFloat,
                                                &kChangeAudioMixerMute,
                                                &kChangeAudioMixerSolo,
                                                &kChangeAudioMixerBypassGroupEffects,
                                                &kChangeAudioMixerBypassSingleEffect,
                                                &kRectTransformDimensionsChange,
                                                &kMovieEvent,
                                                &kCanvasGroupChanged,
                                                &kCanvasHierarchyChanged,
                                                &kDidDeleteBillboard,
                                                &kDidModifyBillboardBounds,
                                                &kUpdateCollider2D};
// Counts the array entries, not the definitions. Adding a message takes three edits: the
// definition, its entry in the list, and this number, which would go from 71 to 72. Dropping an
// entry by accident leaves 70 and stops the build.
static_assert(sizeof(kIncludedMessages) / sizeof(kIncludedMessages[0]) == 71);

// The void* is unnamed because nothing here needs it; it is there to fit the callback signature,
// which cleanup shares.
void SetUpMessageList(void*)
{
    RegisterIncludedMessages();
}

// Empties the registry through ClearMessageDescriptors and does not walk the list, so it needs no
// change when messages are added.
void CleanupMessageList(void*)
{
    ClearMessageDescriptors();
}

// Nothing refers to this object by name; constructing it during static initialization is its whole
// purpose. It stands after the descriptors and the array because objects in one source file are
// initialized in the order of their definitions.
const InitializeAndCleanupRegistration s_MessageListRegistration(&SetUpMessageList, &CleanupMessageList);
} // namespace

// Has external linkage, so it can also be called directly and not just through the callback. Its
// declaration must be visible earlier, since SetUpMessageList calls it before this definition.
void RegisterIncludedMessages()
{
    // Dereferencing passes the global descriptor itself, not an element copied out of the array.
    for (MessageDescriptor* descriptor : kIncludedMessages)
        RegisterMessageDescriptor(*descriptor);
}
