#pragma once

#include "Samples/Check/LitScene.h"

#include <cstdint>
#include <string>
#include <vector>

// The CharacterModel sample's view of its character as its manifest gives it, in double precision: the
// camera (perspective, clearing to a solid colour), the plane object the ModelViewer draws on (its
// transform and the flat colour of its material) and the viewer's table of (frame, parameter, value).
// Only what the pixel check models is accepted; anything else is refused as "file:line: key: message".
struct CharacterViewRow
{
    int64_t frame = 0;
    std::string parameter;
    float value = 0;
};

struct CharacterView
{
    LitCamera camera;
    LitVector planePosition;
    LitRotation planeRotation;
    LitVector planeScale{1, 1, 1};
    LitColor planeColor;
    std::vector<CharacterViewRow> rows;
};

// False with the reason when the manifest cannot be read or holds what the check does not model.
bool ReadCharacterView(const std::string& manifestPath, CharacterView& view, std::string& error);
