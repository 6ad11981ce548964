/*
 * Hands the class registry the hooks of the 2D physics classes: a function that registers the
 * class, then an optional initializer and cleanup. The settings go in first, through their own
 * helper, and theirs is the entry that brings a cleanup.
 */
#include "Runtime/Physics2D/Physics2DRegistration.h"

#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Physics2D/BoxCollider2D.h"
#include "Runtime/Physics2D/Collider2D.h"
#include "Runtime/Physics2D/Physics2DSettings.h"
#include "Runtime/Physics2D/Rigidbody2D.h"

void RegisterPhysics2DSubsystem()
{
    AddPhysics2DSettingsRegistration();
    Object::AddClassRegistration(Rigidbody2D::kClassID, &RegisterClass_Rigidbody2D,
                                 &InitializeRigidbody2DClass, nullptr, nullptr);
    Object::AddClassRegistration(Collider2D::kClassID, &RegisterClass_Collider2D, &InitializeCollider2DClass,
                                 nullptr, nullptr);
    Object::AddClassRegistration(BoxCollider2D::kClassID, &RegisterClass_BoxCollider2D, nullptr, nullptr,
                                 nullptr);
}
