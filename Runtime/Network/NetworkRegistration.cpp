/*
 * Passes the registration functions of the networking classes to the object system, and that of
 * their script bindings to the internal call list.
 */
#include "Runtime/Network/NetworkRegistration.h"

#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Network/MasterServerInterface.h"
#include "Runtime/Network/NetworkBindings.h"
#include "Runtime/Network/NetworkManager.h"
#include "Runtime/Network/NetworkView.h"
#include "Runtime/Scripting/Bindings/IncludedInternalCalls.h"

void RegisterNetworkSubsystem()
{
    // Each entry pairs a class ID with the function that registers the class; the three callbacks
    // after it are unused here and stay null.
    Object::AddClassRegistration(NetworkManager::kClassID, &RegisterClass_NetworkManager, nullptr, nullptr,
                                 nullptr);
    Object::AddClassRegistration(NetworkView::kClassID, &RegisterClass_NetworkView, nullptr, nullptr,
                                 nullptr);
    Object::AddClassRegistration(MasterServerInterface::kClassID, &RegisterClass_MasterServerInterface,
                                 nullptr, nullptr, nullptr);
}

void AddNetworkInternalCalls()
{
    AddInternalCallRegistration(&RegisterNetworkBindings);
}
