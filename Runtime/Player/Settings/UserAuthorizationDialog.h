#pragma once

#include <cstdint>

class Object;

// Whether the user-authorisation dialog is wanted, and the hidden game object
// that carries it (instance ID 0 when there is none). One record per process.
struct UserAuthorizationDialogRecord
{
    bool wanted = false;
    int32_t instanceID = 0;
};

UserAuthorizationDialogRecord& GetUserAuthorizationDialogRecord();

// Called before each immediate-mode GUI event. While the dialog is wanted it
// makes sure the hidden game object exists (an empty name, a "Transform" and a
// "UserAuthorizationDialog", hide flags 1) and answers its script component
// (null when the object has none); once the dialog is no longer wanted it
// destroys the object at once and answers null.
Object* UpdateUserAuthorizationDialog(UserAuthorizationDialogRecord& record);
