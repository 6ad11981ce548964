/*
 * Hands the cloud web services to two start-up tables: one takes a registration function for each
 * class ID, the other takes functions that register script calls. Only IDs and function addresses
 * pass through here, so these two calls create no manager themselves; the class and script-call
 * registration happens when the tables are run.
 */
#include "Runtime/CloudWebService/CloudWebServiceRegistration.h"

#include "Runtime/BaseClasses/Object.h"
#include "Runtime/CloudWebService/AnalyticsBindings.h"
#include "Runtime/CloudWebService/AnalyticsManager.h"
#include "Runtime/CloudWebService/CloudServiceBindings.h"
#include "Runtime/CloudWebService/CloudWebServicesManager.h"
#include "Runtime/CloudWebService/ConnectSettings.h"
#include "Runtime/Scripting/Bindings/IncludedInternalCalls.h"

void RegisterCloudWebServiceSubsystem()
{
    Object::AddClassRegistration(CloudWebServicesManager::kClassID, &RegisterClass_CloudWebServicesManager,
                                 nullptr, nullptr, nullptr);
    Object::AddClassRegistration(OrvelAnalyticsManager::kClassID, &RegisterClass_OrvelAnalyticsManager,
                                 nullptr, nullptr, nullptr);
    Object::AddClassRegistration(OrvelConnectSettings::kClassID, &RegisterClass_OrvelConnectSettings, nullptr,
                                 nullptr, nullptr);
}

void AddCloudWebServiceInternalCalls()
{
    AddInternalCallRegistration(&OrvelEngine::CloudWebService::RegisterCloudServiceBindings);
    AddInternalCallRegistration(&OrvelEngine::CloudWebService::RegisterAnalyticsBindings);
}
