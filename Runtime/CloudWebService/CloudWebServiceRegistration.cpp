#include "Runtime/CloudWebService/CloudWebServiceRegistration.h"

#include "Runtime/BaseClasses/Object.h"
#include "Runtime/CloudWebService/CloudServiceBindings.h"
#include "Runtime/CloudWebService/CloudWebServicesManager.h"
#include "Runtime/Scripting/Bindings/IncludedInternalCalls.h"

void RegisterCloudWebServiceSubsystem()
{
    Object::AddClassRegistration(CloudWebServicesManager::kClassID, &RegisterClass_CloudWebServicesManager,
                                 nullptr, nullptr, nullptr);
}

void AddCloudWebServiceInternalCalls()
{
    AddInternalCallRegistration(&OrvelEngine::CloudWebService::RegisterCloudServiceBindings);
}
