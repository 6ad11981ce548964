#pragma once

#include <string>
#include <vector>

// The 2D physics of a sample manifest's first scene, as orvel-physics2d-peer
// rebuilds it with Box2D alone: the [physics2d] gravity and iteration counts
// and, in manifest order, each root object's name, position, angle about z
// (radians) and its Rigidbody2D and BoxCollider2D. Only what the peer can
// rebuild exactly is accepted: root objects of scale 1, bodies under the
// library's mass rule (no m_Mass, no auto mass, not kinematic), boxes without
// material or density (a trigger box is a sensor, which moves nothing);
// anything else is an error.
struct PeerBody
{
    float linearDrag = 0.0f;
    float angularDrag = 0.05f;
    float gravityScale = 1.0f;
};

struct PeerBox
{
    float sizeX = 1.0f, sizeY = 1.0f;
    float offsetX = 0.0f, offsetY = 0.0f;
    bool isTrigger = false;
};

struct PeerObject
{
    std::string name;
    float x = 0.0f, y = 0.0f, angle = 0.0f;
    bool hasBody = false;
    PeerBody body;
    bool hasBox = false;
    PeerBox box;
};

struct PeerScene
{
    float gravityX = 0.0f, gravityY = -9.81f;
    int velocityIterations = 8, positionIterations = 3;
    float fixedTimestep = 0.02f;
    std::vector<PeerObject> objects;
};

// Reads the manifest at path into scene; on failure answers false with error set to "FILE:LINE: KEY:
// MESSAGE".
bool ReadPeerScene(const std::string& path, PeerScene& scene, std::string& error);
