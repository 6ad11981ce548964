#pragma once

#include "Platform/Calvex/Calvex.h"

// Registers the model file's classes: the reader, its errors, the log, the
// record classes (bases first) and the model object. The identifiers and
// value records must be registered before.
namespace Puppet
{
void RegisterModelFileClasses(calvex::AssemblyBuilder& assembly);
} // namespace Puppet
