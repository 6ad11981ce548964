#pragma once

#include "Platform/AppKitLinux/Geometry.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace appkit
{
class View;

enum class TouchPhase : int32_t
{
    kBegan = 0,
    kMoved = 1,
    kStationary = 2,
    kEnded = 3,
    kCancelled = 4,
};

enum class TouchType : int32_t
{
    kDirect = 0,
    kIndirect = 1,
    kStylus = 2,
};

// One finger on the screen, from the moment it lands until it lifts. The same
// object is handed out with every event of that finger, so callers may keep
// it (by its shared pointer) and compare identities. Locations are kept in
// window coordinates and converted for the view asked.
class Touch
{
public:
    TouchPhase phase = TouchPhase::kBegan;
    // Seconds of system uptime of the latest change.
    double timestamp = 0.0;
    // The view the finger landed on; it stays the touch's view until it lifts.
    View* view = nullptr;
    int32_t tapCount = 1;
    TouchType type = TouchType::kDirect;
    float force = 0.0f;
    float maximumPossibleForce = 0.0f;
    float majorRadius = 0.0f;
    float majorRadiusTolerance = 0.0f;
    Point windowLocation;
    Point previousWindowLocation;

    Point LocationInView(const View* target) const;
    Point PreviousLocationInView(const View* target) const;
};

using TouchRef = std::shared_ptr<Touch>;
// The touches of one callback, in delivery order.
using TouchSet = std::vector<TouchRef>;

bool TouchSetContains(const TouchSet& set, const Touch* touch);

// What a touch callback receives besides its touches: every touch of the
// window that is still down, the changed ones included.
struct TouchEvent
{
    TouchSet allTouches;
    double timestamp = 0.0;
};
} // namespace appkit
