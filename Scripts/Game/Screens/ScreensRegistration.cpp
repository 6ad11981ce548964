/*
 * Adds the screen framework's types to the assembly builder it is given, in one pass and under one
 * managed namespace. Classes are passed as template arguments with their managed name, while the
 * one struct also brings a local function that describes its fields. ScreenView and SettingsScreen
 * list their own members in their Reflect functions, so a change to their fields or methods
 * belongs there, and this list changes only when a type is added, removed or renamed.
 */
#include "Scripts/Game/Screens/ScreensRegistration.h"

#include "Scripts/Game/AssetLoader.h"
#include "Scripts/Game/GameTexts.h"
#include "Scripts/Game/Screens/AnimationClipEffect.h"
#include "Scripts/Game/Screens/EffectClock.h"
#include "Scripts/Game/Screens/ItemListView.h"
#include "Scripts/Game/Screens/ItemLockList.h"
#include "Scripts/Game/Screens/LayoutTools.h"
#include "Scripts/Game/Screens/ObjectTools.h"
#include "Scripts/Game/Screens/PausedSoundButton.h"
#include "Scripts/Game/Screens/ScreenElementBuilder.h"
#include "Scripts/Game/Screens/ScreenView.h"
#include "Scripts/Game/Screens/SettingsScreen.h"
#include "Scripts/Game/Screens/ShowHideEffect.h"
#include "Scripts/Game/Screens/TapRewardTarget.h"
#include "Scripts/Game/Screens/TweenEffect.h"
#include "Scripts/Game/Screens/TypewriterText.h"
#include "Scripts/Game/Screens/UITextMitiLineLabel.h"
#include "Scripts/Game/Screens/VariantSelectScreen.h"
#include "Scripts/Game/Screens/ViewManager.h"
#include "Scripts/Game/Screens/ViewManagerHost.h"
#include "Scripts/Game/Screens/VoicePlayer.h"

namespace TouchGame
{
namespace
{
// Describes the struct's two fields from outside the type, and is handed to the Struct call below
// as a function pointer. A field added to ScheduledCall needs a line here to be visible by name.
void ReflectScheduledCall(calvex::ClassBuilder<ScheduledCall>& r)
{
    r.Field("dueTime", &ScheduledCall::dueTime, calvex::FA::Public);
    r.Field("action", &ScheduledCall::action, calvex::FA::Public);
}
} // namespace

void RegisterScreenClasses(calvex::AssemblyBuilder& a)
{
    using calvex::TA::Abstract;
    using calvex::TA::Public;
    using calvex::TA::Sealed;
    // Abstract together with sealed is how .NET metadata marks a static class: it can be neither
    // instantiated nor derived from. The two tool classes are the only ones registered this way.
    a.Class<ObjectTools>(kManagedNamespace, "ObjectTools", Public | Abstract | Sealed);
    a.Class<LayoutTools>(kManagedNamespace, "LayoutTools", Public | Abstract | Sealed);
    a.Struct<ScheduledCall>(kManagedNamespace, "ScheduledCall", &ReflectScheduledCall);
    a.Class<EffectClock>(kManagedNamespace, "EffectClock");
    a.Class<ShowHideEffect>(kManagedNamespace, "ShowHideEffect");
    a.Class<AnimationClipEffect>(kManagedNamespace, "AnimationClipEffect");
    a.Class<TweenEffect>(kManagedNamespace, "TweenEffect");
    a.Class<AssetLoader>(kManagedNamespace, "AssetLoader");
    a.Class<ScreenView>(kManagedNamespace, "ScreenView");
    a.Class<ViewManager>(kManagedNamespace, "ViewManager");
    a.Class<ListItem>(kManagedNamespace, "ListItem");
    a.Class<ItemListView>(kManagedNamespace, "ItemListView");
    a.Class<ScreenElement>(kManagedNamespace, "ScreenElement");
    a.Class<ScreenElementBuilder>(kManagedNamespace, "ScreenElementBuilder");
    a.Class<TypewriterText>(kManagedNamespace, "TypewriterText");
    // The string repeats the C++ type's spelling letter for letter, as in the other entries, so a
    // lookup by name has to use exactly this form.
    a.Class<UITextMitiLineLabel>(kManagedNamespace, "UITextMitiLineLabel");
    a.Class<ViewManagerHost>(kManagedNamespace, "ViewManagerHost");
    // The main screen's item screens, sounds and tap target.
    a.Class<VariantSelectScreen>(kManagedNamespace, "VariantSelectScreen");
    a.Class<ItemListEntry>(kManagedNamespace, "ItemListEntry");
    a.Class<ItemLockList>(kManagedNamespace, "ItemLockList");
    a.Class<VoicePlayer>(kManagedNamespace, "VoicePlayer");
    a.Class<PausedSoundButton>(kManagedNamespace, "PausedSoundButton");
    a.Class<TapRewardTarget>(kManagedNamespace, "TapRewardTarget");
    a.Class<SettingsScreen>(kManagedNamespace, "SettingsScreen");
}
} // namespace TouchGame
