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

// The CharacterModel sample's character session as its manifest gives it: the one orthographic camera, or of
// several the one tagged "MainCamera" (its parents stay at the origin, so the camera's own position is its
// world one), and the object carrying the character component, whose mesh the check takes to be the
// session's x-z unit square (plane-xz.gltf). The character's draw matrix puts canvas point (x, y) at the
// object's local (s (x - w / 2) / 2, 0, -s (y - h / 2) / 2), s = the layout width over the canvas width w
// (h its height). A scene may hold one picture besides: a mesh renderer on the same x-z unit square whose
// one material's "_MainTex" is a texture of [[textures]] (its PNG, a path from the manifest's folder).
struct CharacterSessionView
{
    LitCamera camera;
    double orthographicSize = 5;
    LitVector position;
    LitRotation rotation;
    LitVector scale{1, 1, 1};
    bool hasPicture = false;
    LitVector picturePosition;
    LitRotation pictureRotation;
    LitVector pictureScale{1, 1, 1};
    std::string pictureTexture;
};

bool ReadCharacterSessionView(const std::string& manifestPath, CharacterSessionView& view,
                              std::string& error);
// A point of the character object's own space in the world.
LitVector CharacterSessionWorldPoint(const CharacterSessionView& view, const LitVector& local);
// A point of the picture's own space in the world.
LitVector CharacterSessionPicturePoint(const CharacterSessionView& view, const LitVector& local);
