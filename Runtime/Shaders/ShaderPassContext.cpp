/*
 * Owns the single global pass context, created by the start-up callback or by the first
 * GetGlobalPassContext call, whichever comes first, and deleted by the shutdown callback.
 */
#include "Runtime/Shaders/ShaderPassContext.h"

#include "Runtime/Core/Callbacks/InitializeAndCleanup.h"
#include "Runtime/Core/Memory/MemoryLabel.h"
#include "Runtime/Core/Memory/MemoryManager.h"

namespace
{
constinit ShaderPassContext* s_GlobalContext = nullptr;

const InitializeAndCleanupRegistration s_Registration([](void*) { CreateGlobalPassContext(); },
                                                      [](void*) { DestroyGlobalPassContext(); }, 0);
} // namespace

void ShaderPassContext::CopyFrom(const ShaderPassContext& other)
{
    value = other.value;
    keywords = other.keywords;
    properties.CopyFrom(other.properties);
}

void CreateGlobalPassContext()
{
    if (!s_GlobalContext)
        s_GlobalContext = OrvelNew<ShaderPassContext>(kMemShader, kMemShader);
}

void DestroyGlobalPassContext()
{
    OrvelDelete(s_GlobalContext, kMemShader);
    // Without this reset a later GetGlobalPassContext would see a non-null pointer and return the
    // deleted context.
    s_GlobalContext = nullptr;
}

ShaderPassContext& GetGlobalPassContext()
{
    CreateGlobalPassContext();
    return *s_GlobalContext;
}
