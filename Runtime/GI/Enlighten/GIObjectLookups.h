#pragma once

#include <cstdint>

class Light;
class MeshRenderer;
class Object;
class Terrain;

// The objects the GI code finds by instance ID: null for an unknown ID, an
// object of another class, or while the engine has no instance-ID map.
Object* FindObjectByInstanceID(int32_t instanceID);
MeshRenderer* FindMeshRendererByInstanceID(int32_t instanceID);
Light* FindLightByInstanceID(int32_t instanceID);
// The engine has no terrain module: always null.
Terrain* FindTerrainByInstanceID(int32_t instanceID);
