#pragma once

#include <string>

// The CharacterModel sample's pendulum and pose group checked without the character library. The sample's
// PoseProbe logs, per frame, "pose: frame F clock T source S hair H parts A B L": the model clock in
// milliseconds, the pendulum's source parameter, its target parameter and the opacities of the pose group's
// first part, its second part and the part linked to the first. The description (read by the model
// writer's reader) gives the first hair's setup, source and target and the pose's fade time.
//
// Over the first 30 frames the logged target must agree within 1e-3 with a double-precision pendulum
// stepped from the logged source values and clocks (the first frame only measures the rod; a frame with
// the clock unchanged writes the previous angle again). Before the second part first shows, the first
// part is at 1, the second at 0; from then on the second rises by dt / fade each frame to at most 1,
// reached within the fade time and one frame; the first is the smaller of its last opacity and the limit
// the second's opacity sets for a part behind it (0 once the second is full); the linked part follows the
// first throughout. False with the first problem in report; true with a summary.
bool CheckCharacterModelPose(const std::string& description, const std::string& log, std::string& report);
