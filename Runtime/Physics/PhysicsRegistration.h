#pragma once

// Registers the 3D physics classes: the physics manager (class 55) with the
// kit's set-up as its class initializer and tear-down as its cleanup, the
// collider base (class 56) and the box collider (class 65).
void RegisterPhysicsSubsystem();
