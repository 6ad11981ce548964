#include "Runtime/Misc/MiscRegistration.h"

#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Misc/PreloadData.h"

void RegisterMiscSubsystem()
{
    Object::AddClassRegistration(PreloadData::kClassID, &RegisterClass_PreloadData, nullptr, nullptr,
                                 nullptr);
}
