/*
 * Copies the static fields of AccelerationFilter into a plain value and writes them back, so a
 * test can Take before disturbing them and Put afterwards.
 */
#pragma once

#include "Scripts/CharacterModel/Character/AccelerationFilter.h"

#include <cstdint>

// The tilt filters' shared state as a whole, for tests to save and put back.
struct SharedTilt
{
    float smoothed[3], current[3], previous[3];
    int64_t lastTimeMillis;
    float shake;

    static SharedTilt Take()
    {
        using F = Puppet::AccelerationFilter;
        // The braces fill the members by position, so this order must match the declarations
        // above; reordering them would mix up the values silently.
        return {{F::smoothedX, F::smoothedY, F::smoothedZ},
                {F::currentX, F::currentY, F::currentZ},
                {F::previousX, F::previousY, F::previousZ},
                F::lastTimeMillis,
                F::shake};
    }
    void Put() const
    {
        using F = Puppet::AccelerationFilter;
        F::smoothedX = smoothed[0], F::smoothedY = smoothed[1], F::smoothedZ = smoothed[2];
        F::currentX = current[0], F::currentY = current[1], F::currentZ = current[2];
        F::previousX = previous[0], F::previousY = previous[1], F::previousZ = previous[2];
        F::lastTimeMillis = lastTimeMillis;
        F::shake = shake;
    }
};
