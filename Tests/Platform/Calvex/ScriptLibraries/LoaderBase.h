#pragma once

#include "Scripts/EngineAPI/EngineAPI.h"

// The script libraries the loader's tests load: LoaderBase.so holds LoaderTests.Base, and
// LoaderGame.so (linked against it) LoaderTests.Derived.
namespace LoaderTests
{
class Base : public OrvelEngine::MonoBehaviour
{
    CALVEX_CLASS(Base, OrvelEngine::MonoBehaviour);

public:
    // The answer of Derived's static Answer: defined in LoaderBase.so, called from LoaderGame.so.
    static int32_t BaseAnswer();
};

void RegisterBase(calvex::AssemblyBuilder& a);
} // namespace LoaderTests
