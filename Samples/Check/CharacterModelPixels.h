#pragma once

#include <array>
#include <string>
#include <vector>

// A frame of the CharacterModel sample's viewer against the character worked out without the character
// library: the viewer's table up to the frame (numbered in the PNG's name, "frame-00005.png") drives the
// character model reference over the description, whose meshes go through the viewer's draw matrix
// (plane transform x canvas scale x half turn about x x canvas centre to the origin) and the manifest's
// camera onto the frame. A pixel's colour is the camera's clear colour, then the plane's flat colour where
// the plane lies, then every mesh drawn (opacity 0.01 and above) in draw order: its texel times its
// opacity as alpha, composed by its blend kind (normal: src a + dst (1 - a); 1: dst + src a; 2:
// dst lerp(1, src, a)), a clipped mesh's alpha times 1 - the product of (1 - texel alpha x opacity) of
// its mask meshes there, each step rounded to 8 bits as the frame holds it. Checked, each channel within
// 2: every triangle's centroid, points on a grid over each mesh, pixels four to the side of the
// silhouette on a row through each mesh, and a clipped mesh's pixels under its masks and beside them;
// every one at least 3 pixels from any mesh's, mask's or the plane's outline and from the frame's border.
struct CharacterPixelReport
{
    // The meshes' batches as the engine's drawing forms them: runs of meshes in draw order sharing texture,
    // blend kind and clip list; and the mask pass's, one per clip context and texture run of its masks.
    int batches = 0;
    int maskBatches = 0;
    int centroids = 0;
    int inside = 0;
    int outside = 0;
    int underMasks = 0;
    int besideMasks = 0;
    std::vector<std::string> failures; // one line per pixel off
};

// False with the reason when the manifest, the description, a texture or the frame cannot be read.
bool CheckCharacterModelPixels(const std::string& manifest, const std::string& description,
                               const std::string& frame, CharacterPixelReport& report, std::string& error);

// A frame of the CharacterModel sample's character session (numbered in the PNG's name) against the
// character worked out without the library from the values the session probe logged as drawn in it (the
// log's "PREFIX: frame F drawn ..." line of the next frame F): every parameter and part opacity it lists
// set on the character model reference over the description, its meshes through the character's draw
// matrix (its object's transform x the x-z unit square's half size x a quarter turn about x x the model
// matrix of the setting's layout width, centred) and the manifest's orthographic camera, over the
// camera's clear colour and the manifest's picture, when it has one, in its texture's one flat colour;
// checked and counted as above. A camera the log moved ("PREFIX: frame N: camera size S at (X, Y, Z)", the
// last line of a frame up to the PNG's) is drawn at that size and position. No pixel is checked within
// 3 of a hidden rectangle (x0, y0, x1, y1 in frame pixels), where other drawing covers the character.
bool CheckCharacterSessionPixels(const std::string& manifest, const std::string& description,
                                 const std::string& frame, const std::string& log,
                                 const std::vector<std::array<double, 4>>& hidden,
                                 CharacterPixelReport& report, std::string& error);
