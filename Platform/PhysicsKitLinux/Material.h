#pragma once

#include "Platform/PhysicsKitLinux/Foundation.h"

// A surface material: friction and restitution. A contact takes the combined
// values of both shapes' first materials (KitTuning.h).
namespace pkit
{
class Physics;

class Material : public KitAllocated
{
public:
    void setStaticFriction(float value) { m_StaticFriction = value; }
    void setDynamicFriction(float value) { m_DynamicFriction = value; }
    void setRestitution(float value) { m_Restitution = value; }
    float getStaticFriction() const { return m_StaticFriction; }
    float getDynamicFriction() const { return m_DynamicFriction; }
    float getRestitution() const { return m_Restitution; }
    void release();

private:
    friend class Physics;
    Material(Physics& physics, float staticFriction, float dynamicFriction, float restitution)
        : m_Physics(physics), m_StaticFriction(staticFriction), m_DynamicFriction(dynamicFriction),
          m_Restitution(restitution)
    {
    }
    Physics& m_Physics;
    float m_StaticFriction, m_DynamicFriction, m_Restitution;
};
} // namespace pkit
