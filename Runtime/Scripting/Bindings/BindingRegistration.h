#pragma once

#include "Platform/Calvex/InternalCall.h"

#include <string>
#include <unordered_map>
#include <vector>

// How the scripting interface registers its native bodies: under the
// registered form of the name (class full name, "::", method name, no
// parameter list), with the body's signature as its type tag, so a managed
// slot declared with another signature is caught when it resolves.
void NoteRegisteredBinding(const char* name);
template <class R, class... A> void RegisterBinding(const char* name, R (*body)(A...))
{
    calvex::RegisterInternalCall(name, body);
    NoteRegisteredBinding(name);
}

// Every name registered through RegisterBinding since the start-up list last
// ran, sorted, each once.
std::vector<std::string> RegisteredBindingNames();

// How many times each of those names was registered.
using RegistrationCounts = std::unordered_map<std::string, int>;
RegistrationCounts RegisteredBindingCounts();

// Starts the count again; the registered bodies stay.
void ForgetRegisteredBindings();
