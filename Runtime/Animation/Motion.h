#pragma once

#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/SceneManager/UserList.h"

#include <cstdint>

// What an animator can play (class 207, abstract): its timing and speeds as
// the animator reads them, and the list of the objects that use it, which
// the motion tells when it changes or goes away.
class Motion : public NamedObject
{
public:
    static constexpr int32_t kClassID = 207;

    explicit Motion(int32_t label = kMemBaseObject, CreationMode mode = kCreationModeNormal)
        : NamedObject(label, mode)
    {
    }

    int32_t GetClassID() const override { return kClassID; }
    // Unlinks every user.
    void PrepareForDestroy() override { m_Users.Clear(); }

    virtual float GetDuration() = 0;
    virtual float GetAverageAngularSpeed() = 0;
    virtual Vector3f GetAverageSpeed() = 0;
    // |average speed| x (1 + (average angular speed / 2)^2).
    virtual float GetTurnScaledSpeed() = 0;
    // Whether the motion drives a humanoid body (goals, muscles, fingers, translations), not only a root.
    virtual bool HasHumanoidCurves() = 0;
    virtual bool GetLoopTime() = 0;
    virtual bool IsLegacy() = 0;
    // Links a user's list and this motion's both ways.
    virtual void AddUser(UserList& other) { m_Users.AddUser(other); }

    UserList& GetUserList() { return m_Users; }

protected:
    UserList m_Users{this};
};

// Registers class 207 (abstract) under NamedObject, registered first when it is not yet.
void RegisterClass_Motion();
