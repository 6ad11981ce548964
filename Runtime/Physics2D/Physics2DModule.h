#pragma once

// The 2D physics module's start and the engine's own Box2D routines.
//
// The engine replaces b2Body::ResetMassData (the mass comes from the
// Rigidbody2D, not the shapes) by defining it in Physics2DModule.cpp.
// Debian's libbox2d.so makes its internal calls through the PLT, so the
// program's definition runs wherever the library calls it. Builds that would
// quietly run the library's own version instead (hidden visibility without
// B2_SHARED, -Wl,--exclude-libs, the object left out of the link) are caught
// at module start: a throwaway world must run every engine routine, else the
// module logs which did not and stays off (GetIPhysics2D null).

// Adds the module's create and destroy functions to the module lists; called by RegisterLinkedModules.
void RegisterPhysics2DModule();

// Runs a throwaway world through every engine routine; the name of the first that did not run, or null.
const char* FindBox2DRoutineNotRun();

// While one lives, the engine's mass reset returns at once: a collider builds or destroys its
// fixtures, then resets the mass once.
class MassResetSuspension
{
public:
    MassResetSuspension();
    ~MassResetSuspension();
    MassResetSuspension(const MassResetSuspension&) = delete;
    MassResetSuspension& operator=(const MassResetSuspension&) = delete;
};
