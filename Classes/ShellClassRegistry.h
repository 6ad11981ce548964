#pragma once

#include <memory>
#include <string>

// The shell classes a project may substitute, made by name as the platform
// looks classes up at run time: a factory registered under a class name
// makes an object of that class, and the caller checks that it is of the
// kind it needs. Main thread or not, registration and creation are
// serialised.
class ShellObject
{
public:
    virtual ~ShellObject() = default;
};

using ShellObjectFactory = std::unique_ptr<ShellObject> (*)();

// Replaces a factory registered under the same name.
void RegisterShellClass(const std::string& name, ShellObjectFactory factory);
// Registers the factory only when the name has none yet.
void RegisterDefaultShellClass(const std::string& name, ShellObjectFactory factory);
// Null for a name without a factory.
std::unique_ptr<ShellObject> CreateShellObject(const std::string& name);
