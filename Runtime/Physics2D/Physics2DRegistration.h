#pragma once

// Registers the 2D physics classes: the settings (19, which make the world), Rigidbody2D (50),
// Collider2D (53, abstract) and BoxCollider2D (61).
void RegisterPhysics2DSubsystem();
