#pragma once

#include "Tools/OrvelBuild/GltfImport.h"

#include <string>

// The built-in meshes the deferred paths draw light volumes and probe boxes
// with, positions and triangles only: "icosahedron.fbx" and "icosphere.fbx"
// enclose the unit sphere, "pyramid.fbx" has its apex at the origin and its
// base square of half-side 1 at z = 1 (enclosing a cone of slope 1),
// "Cube.fbx" is the unit cube centred on the origin. False for other names.
bool MakeLightVolumeMesh(const std::string& name, ImportedMesh& mesh);
