/*
 * Announces the game's classes to the calvex runtime through the builder it is handed.
 * RegisterTouchGameAssembly adds the types one by one under one namespace constant and finishes by
 * handing the same builder to the screen framework's own registration. GetTouchGameAssemblyEntry
 * registers nothing itself: it pairs the assembly's file name with the address of that function,
 * for a caller to run later.
 */
#include "Scripts/Game/TouchGameAssembly.h"

#include "Scripts/Game/AdHook.h"
#include "Scripts/Game/BonusPopup.h"
#include "Scripts/Game/CallbackRelay.h"
#include "Scripts/Game/ConstantMover.h"
#include "Scripts/Game/GameCharacterServices.h"
#include "Scripts/Game/GameServices.h"
#include "Scripts/Game/GameSound.h"
#include "Scripts/Game/GameTexts.h"
#include "Scripts/Game/InfoPopup.h"
#include "Scripts/Game/ItemEffectPlayer.h"
#include "Scripts/Game/ItemPopup.h"
#include "Scripts/Game/ItemRecord.h"
#include "Scripts/Game/KeyValueFile.h"
#include "Scripts/Game/MainGameController.h"
#include "Scripts/Game/Offers/OfferClient.h"
#include "Scripts/Game/Offers/OfferClientComponent.h"
#include "Scripts/Game/Offers/OfferPlacement.h"
#include "Scripts/Game/PinchZoomCamera.h"
#include "Scripts/Game/PopupBase.h"
#include "Scripts/Game/RandomSource.h"
#include "Scripts/Game/RealTimeCountdown.h"
#include "Scripts/Game/ResolutionSetter.h"
#include "Scripts/Game/SceneDataTypes.h"
#include "Scripts/Game/SceneLoader.h"
#include "Scripts/Game/SoundPlayer.h"
#include "Scripts/Game/SpriteFillDriver.h"
#include "Scripts/Game/SpriteFrameAnimation.h"
#include "Scripts/Game/StateMachine.h"
#include "Scripts/Game/TextLabels.h"
#include "Scripts/Game/TextTable.h"
#include "Scripts/Game/TextTableAsset.h"
#include "Scripts/Game/VariantSelector.h"
// The screen framework.
#include "Scripts/Game/Screens/ScreensRegistration.h"

namespace TouchGame
{
// Class<T> names its type at compile time, so a class added here needs its header included above
// as well. The string is a separate argument: renaming a C++ type leaves its managed name as it
// was until the literal is changed too.
void RegisterTouchGameAssembly(calvex::AssemblyBuilder& a)
{
    a.Class<GameServices>(kManagedNamespace, "GameServices");
    a.Class<GameCharacterServices>(kManagedNamespace, "GameCharacterServices");
    // A row is a plain MObject that lives in the asset's entries list, and it is registered with
    // Serializable, the flag for types whose values are stored as data. ItemRecord, PanelSet,
    // PopupWidgets, InfoPictureEntry and StageEntry follow the same form.
    a.Class<TextTableEntry>(kManagedNamespace, "TextTableEntry",
                            calvex::TA::Public | calvex::TA::Serializable);
    a.Class<TextTableAsset>(kManagedNamespace, "TextTableAsset");
    // TextTable::GetInstance adds this component from code, and its Awake asks the resources for a
    // TextTableAsset by type, so neither step depends on a scene naming them.
    a.Class<TextTable>(kManagedNamespace, "TextTable");
    a.Class<GameSound>(kManagedNamespace, "GameSound");
    a.Class<SoundPlayer>(kManagedNamespace, "SoundPlayer");
    a.Class<ItemRecord>(kManagedNamespace, "ItemRecord", calvex::TA::Public | calvex::TA::Serializable);
    a.Class<ItemCatalog>(kManagedNamespace, "ItemCatalog");
    a.Class<ItemEffectPlayer>(kManagedNamespace, "ItemEffectPlayer");
    // The fixed labels are separate classes because their keys are constants compiled into their
    // Start methods: the class chosen decides the text. KeyedLabel does the same job for a key
    // stored in a field.
    a.Class<FixedLabelA>(kManagedNamespace, "FixedLabelA");
    a.Class<FixedLabelB>(kManagedNamespace, "FixedLabelB");
    a.Class<FixedLabelPairA>(kManagedNamespace, "FixedLabelPairA");
    a.Class<FixedLabelPairB>(kManagedNamespace, "FixedLabelPairB");
    a.Class<KeyedLabel>(kManagedNamespace, "KeyedLabel");
    a.Class<SpeechLabel>(kManagedNamespace, "SpeechLabel");
    a.Class<SpriteFrameAnimation>(kManagedNamespace, "SpriteFrameAnimation");
    a.Class<SceneLoader>(kManagedNamespace, "SceneLoader");
    a.Class<ResolutionSetter>(kManagedNamespace, "ResolutionSetter");
    a.Class<SpriteFillDriver>(kManagedNamespace, "SpriteFillDriver");
    a.Class<PinchZoomCamera>(kManagedNamespace, "PinchZoomCamera");
    a.Class<TweenTargetFollower>(kManagedNamespace, "TweenTargetFollower");
    // The offer client and the advertisement hook over it.
    a.Class<OfferClient>(kManagedNamespace, "OfferClient");
    a.Class<OfferPlacement>(kManagedNamespace, "OfferPlacement");
    a.Class<OfferClientComponent>(kManagedNamespace, "OfferClientComponent");
    a.Class<AdHook>(kManagedNamespace, "AdHook");
    // Tools for screen code.
    a.Class<KeyValueEntry>(kManagedNamespace, "KeyValueEntry");
    a.Class<KeyValueFile>(kManagedNamespace, "KeyValueFile");
    a.Class<ConstantMover>(kManagedNamespace, "ConstantMover");
    a.Class<RandomSource>(kManagedNamespace, "RandomSource");
    a.Class<CallbackRelay>(kManagedNamespace, "CallbackRelay");
    a.Class<RealTimeCountdown>(kManagedNamespace, "RealTimeCountdown");
    // These four types work as a set: a StateMachineRunner holds a StateMachine, the machine holds
    // MachineState objects, and a MachineEvent is posted to the runner.
    a.Class<MachineEvent>(kManagedNamespace, "MachineEvent");
    a.Class<MachineState>(kManagedNamespace, "MachineState");
    a.Class<StateMachine>(kManagedNamespace, "StateMachine");
    a.Class<StateMachineRunner>(kManagedNamespace, "StateMachineRunner");
    // The main screen and its pop-ups.
    a.Class<PanelSet>(kManagedNamespace, "PanelSet", calvex::TA::Public | calvex::TA::Serializable);
    a.Class<MainGameController>(kManagedNamespace, "MainGameController");
    a.Class<PopupWidgets>(kManagedNamespace, "PopupWidgets", calvex::TA::Public | calvex::TA::Serializable);
    a.Class<ItemPopup>(kManagedNamespace, "ItemPopup");
    a.Class<PopupBase>(kManagedNamespace, "PopupBase");
    a.Class<BonusPopup>(kManagedNamespace, "BonusPopup");
    a.Class<NoticePopup>(kManagedNamespace, "NoticePopup");
    a.Class<InfoPictureEntry>(kManagedNamespace, "InfoPictureEntry",
                              calvex::TA::Public | calvex::TA::Serializable);
    a.Class<InfoPictureCatalog>(kManagedNamespace, "InfoPictureCatalog");
    a.Class<InfoPopup>(kManagedNamespace, "InfoPopup");
    // The selector switches the variant objects and the row shows one item's texts and marks;
    // neither holds a reference to the other.
    a.Class<VariantSelector>(kManagedNamespace, "VariantSelector");
    a.Class<VariantRow>(kManagedNamespace, "VariantRow");
    // Types the scene data carries without behaviour.
    a.Class<StageMarker>(kManagedNamespace, "StageMarker");
    a.Class<StageProp>(kManagedNamespace, "StageProp");
    a.Class<StageBackdrop>(kManagedNamespace, "StageBackdrop");
    a.Class<StageStyle>(kManagedNamespace, "StageStyle");
    a.Class<StageLayout>(kManagedNamespace, "StageLayout");
    a.Class<StageEntry>(kManagedNamespace, "StageEntry", calvex::TA::Public | calvex::TA::Serializable);
    // The screen framework.
    RegisterScreenClasses(a);
}

calvex::AssemblyEntry GetTouchGameAssemblyEntry()
{
    // The name comes from the same constant that TouchGameLibrary.cpp checks at compile time
    // against its literal, so the static and the shared library go by one name.
    return calvex::AssemblyEntry{kAssemblyFileName, &RegisterTouchGameAssembly};
}
} // namespace TouchGame
