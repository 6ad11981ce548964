/*
 * Forwards component rule queries to the installed table of function pointers, and answers with an
 * empty set or false while none is installed.
 */
#include "Runtime/Scene/ComponentRelations.h"

namespace
{
const ComponentRelations* s_Relations = nullptr;

const dynamic_array<int32_t>& NoClasses()
{
    // A function-local static, so the reference handed out stays valid after the call and one
    // empty set serves every such query.
    static const dynamic_array<int32_t> none(kMemBaseObject);
    return none;
}
} // namespace

void SetComponentRelations(const ComponentRelations* relations)
{
    s_Relations = relations;
}

const dynamic_array<int32_t>& RequiredComponentClasses(int32_t classID)
{
    return s_Relations != nullptr ? s_Relations->required(classID) : NoClasses();
}

const dynamic_array<int32_t>& ConflictingComponentClasses(int32_t classID)
{
    return s_Relations != nullptr ? s_Relations->conflicting(classID) : NoClasses();
}

bool IsMultipleComponentClassAllowed(int32_t classID)
{
    return s_Relations != nullptr && s_Relations->multipleAllowed(classID);
}

void ReleaseComponentRelations()
{
    if (s_Relations != nullptr)
        s_Relations->release();
}
