/*
 * Lists the sample projects' script types under the namespace and class names by which they are
 * looked up, and packs that list into an assembly entry. GetSampleGameAssemblyEntry only hands out
 * the name and the function's address; the types are registered when RegisterGameAssembly is later
 * called with a builder.
 */
#include "Scripts/Samples/GameAssembly.h"

#include "Scripts/Samples/AudioDirector.h"
#include "Scripts/Samples/AudioFilters.h"
#include "Scripts/Samples/BundleLoader.h"
#include "Scripts/Samples/CanvasFiller.h"
#include "Scripts/Samples/CharacterLoggers.h"
#include "Scripts/Samples/ColourInverter.h"
#include "Scripts/Samples/ContactLogger.h"
#include "Scripts/Samples/ContactLogger2D.h"
#include "Scripts/Samples/FieldKinds.h"
#include "Scripts/Samples/GUIFrameLabel.h"
#include "Scripts/Samples/GUIHoverBox.h"
#include "Scripts/Samples/GUIOverlapBox.h"
#include "Scripts/Samples/GUISelectionField.h"
#include "Scripts/Samples/GUIStyleLogger.h"
#include "Scripts/Samples/HumanoidBoneLogger.h"
#include "Scripts/Samples/LegacyDancer.h"
#include "Scripts/Samples/LegacyPoseLogger.h"
#include "Scripts/Samples/LightColorAt.h"
#include "Scripts/Samples/Mover.h"
#include "Scripts/Samples/PhysicsProbe.h"
#include "Scripts/Samples/PixelPainter.h"
#include "Scripts/Samples/PoseLogger.h"
#include "Scripts/Samples/Quitter.h"
#include "Scripts/Samples/RayProbe.h"
#include "Scripts/Samples/SceneSwitcher.h"
#include "Scripts/Samples/ShapeDrawer.h"
#include "Scripts/Samples/Signals.h"
#include "Scripts/Samples/Spawner.h"
#include "Scripts/Samples/Spinner.h"
#include "Scripts/Samples/TextDrawer.h"
#include "Scripts/Samples/TextureSwapper.h"
#include "Scripts/Samples/Ticker.h"
#include "Scripts/Samples/TourApp.h"
#include "Scripts/Samples/TourDrawing.h"
#include "Scripts/Samples/UIShowcase.h"

namespace
{
// Every sample script lives in its own namespace, so no other project's class of the same name is found.
constexpr const char* kNamespace = "Basics";
} // namespace

// Binds each C++ type to a managed namespace and name. The two strings together are the key, and
// they need not match the C++ name, so renaming a C++ class is harmless here while changing a
// string breaks the scenes and lookups that use it.
void RegisterGameAssembly(calvex::AssemblyBuilder& a)
{
    // Weather and Waypoint are not components; they are registered because fields of FieldKinds
    // have these types.
    a.Enum<Weather>(kNamespace, "Weather");
    // The Serializable flag marks the record as one whose members can be stored inside a
    // component's fields. The script classes below need no such flags in their calls.
    a.Class<Waypoint>(kNamespace, "Waypoint", calvex::TA::Public | calvex::TA::Serializable);
    a.Class<BundleLoader>(kNamespace, "BundleLoader");
    a.Class<FieldKinds>(kNamespace, "FieldKinds");
    a.Class<Mover>(kNamespace, "Mover");
    a.Class<Quitter>(kNamespace, "Quitter");
    a.Class<SignalRelay>(kNamespace, "SignalRelay");
    a.Class<SignalReceiver>(kNamespace, "SignalReceiver");
    a.Class<Spawner>(kNamespace, "Spawner");
    a.Class<Spinner>(kNamespace, "Spinner");
    a.Class<Ticker>(kNamespace, "Ticker");
    // From here on the namespace is written out per sample instead of using kNamespace.
    a.Class<ShapeDrawer>("Shapes", "ShapeDrawer");
    a.Class<PixelPainter>("Pixels", "PixelPainter");
    a.Class<TextureSwapper>("Scene", "TextureSwapper");
    a.Class<ColourInverter>("Lit", "ColourInverter");
    a.Class<SceneSwitcher>("Probes", "SceneSwitcher");
    a.Class<LightColorAt>("RealtimeGI", "LightColorAt");
    a.Class<TourApp>("Tour", "TourApp");
    a.Class<TourDrawing>("Tour", "TourDrawing");
    a.Class<PoseLogger>("Physics2D", "PoseLogger");
    // The C++ class carries a 2D suffix to differ from the ContactLogger below, but both register
    // as "ContactLogger"; only "Physics2D" and "Physics" tell them apart.
    a.Class<ContactLogger2D>("Physics2D", "ContactLogger");
    a.Class<PhysicsProbe>("Physics", "PhysicsProbe");
    a.Class<ContactLogger>("Physics", "ContactLogger");
    a.Class<RayProbe>("Physics", "RayProbe");
    a.Class<TextDrawer>("Text", "TextDrawer");
    // Shares the managed name "PoseLogger" with the Physics2D class above, again kept apart by the
    // namespace.
    a.Class<LegacyPoseLogger>("Legacy", "PoseLogger");
    // Declared in LegacyPoseLogger.h together with the pose logger, so it has no include of its
    // own.
    a.Class<LegacyCameraMover>("Legacy", "CameraMover");
    a.Class<LegacyDancer>("Legacy", "Dancer");
    a.Class<AudioDirector>("Audio", "AudioDirector");
    a.Class<CanvasFiller>("Canvas", "CanvasFiller");
    a.Class<AudioHalver>("Audio", "AudioHalver");
    a.Class<AudioTone>("Audio", "AudioTone");
    a.Class<GUIStyleLogger>("GUI", "StyleLogger");
    a.Class<GUIFrameLabel>("GUI", "FrameLabel");
    a.Class<GUISelectionField>("GUI", "SelectionField");
    a.Class<GUIOverlapBox>("GUI", "OverlapBox");
    a.Class<UIShowcase>("UI", "UIShowcase");
    a.Class<GUIHoverBox>("GUI", "HoverBox");
    a.Class<CharacterJumper>("Character", "Jumper");
    a.Class<CharacterBoneLogger>("Character", "BoneLogger");
    // "Character" has a "BoneLogger" too, so the namespace must stay distinct.
    a.Class<HumanoidBoneLogger>("Humanoid", "BoneLogger");
}

calvex::AssemblyEntry GetSampleGameAssemblyEntry()
{
    // The name is the same "Game.dll" that the shared library's entry gives, so scripts resolve
    // alike whether linked in or loaded.
    return calvex::AssemblyEntry{"Game.dll", &RegisterGameAssembly};
}
