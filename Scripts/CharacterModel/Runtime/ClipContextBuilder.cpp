/*
 * Keeps the installed builder as a plain pointer; replacing or clearing it deletes nothing.
 */
#include "Scripts/CharacterModel/Runtime/ClipContextBuilder.h"

namespace Puppet
{
namespace
{
ClipContextBuilder* g_Installed = nullptr;
}

void ClipContextBuilder::Install(ClipContextBuilder* builder)
{
    g_Installed = builder;
}

ClipContextBuilder* ClipContextBuilder::Installed()
{
    return g_Installed;
}
} // namespace Puppet
