#include "Runtime/Scripting/Bindings/IncludedInternalCalls.h"

#include <vector>

namespace
{
std::vector<InternalCallRegistration>& Registrations()
{
    static std::vector<InternalCallRegistration> s_Registrations;
    return s_Registrations;
}
} // namespace

void AddInternalCallRegistration(InternalCallRegistration registration)
{
    for (InternalCallRegistration existing : Registrations())
        if (existing == registration)
            return;
    Registrations().push_back(registration);
}

void RegisterIncludedInternalCalls()
{
    for (InternalCallRegistration registration : Registrations())
        registration();
}
