#pragma once

#include "Samples/Check/Physics2DPeerScene.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

class b2Body;
class b2Fixture;
class b2World;

// A scene's 2D physics made with Box2D alone, as the engine makes it: the
// ground body first, then the objects' bodies, then their box fixtures,
// each in manifest order; boxes by b2PolygonShape::Set of the four corners in the engine's
// order (bottom left, bottom right, top right, top left), friction 0.4,
// restitution 0, density 1, a trigger box as a sensor, the library's step
// and mass rule. Tracks for each body whether it has touched anything yet.
class PeerWorld
{
public:
    explicit PeerWorld(const PeerScene& scene);
    ~PeerWorld();

    void Step();
    int GetStepCount() const { return m_Steps; }

    struct Pose
    {
        float x, y, angle; // angle in radians
        bool awake;
        bool touchedYet;
    };
    // False when no object of that name has a body.
    bool FindPose(const std::string& name, Pose& pose) const;
    // Whether the two objects' boxes touch at the current poses, by the library's own tests of
    // the final poses: b2CollidePolygons gives a point (within the two skins), or for a sensor
    // b2TestOverlap. False when either has no box.
    bool Touching(const std::string& a, const std::string& b) const;
    // Whether every body sleeps.
    bool AllAsleep() const;

private:
    struct Tracked
    {
        std::string name;
        b2Body* body;
        bool touched;
    };
    const PeerScene& m_Scene;
    std::unique_ptr<b2World> m_World;
    std::vector<Tracked> m_Bodies;
    std::vector<std::pair<std::string, b2Fixture*>> m_Fixtures;
    int m_Steps = 0;
};
