#pragma once

#include "../BaseClasses/ObjectTestSupport.h"

#include <algorithm>
#include <vector>

// A fresh registry that keeps the objects a test hands it: those still alive
// when the test ends are destroyed then, so a failed check leaks none.
class TrackedObjectRegistry : public FreshObjectRegistry
{
protected:
    void TearDown() override
    {
        for (Object* object : m_Tracked)
        {
            if (object->GetInstanceID() != 0 && Find(object->GetInstanceID()) == object)
                DestroyObjectInstance(object);
        }
        FreshObjectRegistry::TearDown();
    }

    void Track(Object* object) { m_Tracked.push_back(object); }

    // Destroys a tracked object before the test ends.
    void Destroy(Object* object)
    {
        m_Tracked.erase(std::find(m_Tracked.begin(), m_Tracked.end(), object));
        DestroyObjectInstance(object);
    }

private:
    std::vector<Object*> m_Tracked;
};
