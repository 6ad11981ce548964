#include "Runtime/WebRequest/WebRequestRegistration.h"

#include "Runtime/WebRequest/WebConnection.h"
#include "Runtime/WebRequest/iPhoneWWW.h"

void RegisterWebRequestSubsystem()
{
    SetWWWFactory(&CreateIPhoneWWW);
    InstallWebConnectionCalls();
}
