// The CharacterModel sample's script assembly "CharacterModelSample.dll", built on the character library
// (LINKS CharacterModel): its classes, and the entry function the player and orvel-build find in
// CharacterModelSample.so.
#include "CharacterFilesProbe.h"
#include "DrawOrderRecorder.h"
#include "ModelProbe.h"
#include "ModelViewer.h"
#include "MotionViewer.h"
#include "PoseProbe.h"
#include "SampleModel.h"
#include "SessionProbe.h"
#include "SessionServices.h"

#include "Platform/Calvex/AssemblyLibraryEntry.h"

namespace
{
void RegisterCharacterModelSample(calvex::AssemblyBuilder& a)
{
    a.Class<CharacterModelSample::ModelProbe>("CharacterModelSample", "ModelProbe");
    a.Class<CharacterModelSample::DrawOrderRecorder>("CharacterModelSample", "DrawOrderRecorder");
    a.Class<CharacterModelSample::CharacterFilesProbe>("CharacterModelSample", "CharacterFilesProbe");
    a.Class<CharacterModelSample::ModelViewer>("CharacterModelSample", "ModelViewer");
    a.Class<CharacterModelSample::MotionViewer>("CharacterModelSample", "MotionViewer");
    // The framework's playback of the hair pendulum and the pose group.
    a.Class<CharacterModelSample::SampleModel>("CharacterModelSample", "SampleModel");
    a.Class<CharacterModelSample::PoseProbe>("CharacterModelSample", "PoseProbe");
    // The character session: its game services and its log.
    a.Class<CharacterModelSample::SessionServices>("CharacterModelSample", "SessionServices");
    a.Class<CharacterModelSample::SessionProbe>("CharacterModelSample", "SessionProbe");
}
} // namespace

ORVEL_SCRIPT_ASSEMBLY("CharacterModelSample.dll", &RegisterCharacterModelSample)
