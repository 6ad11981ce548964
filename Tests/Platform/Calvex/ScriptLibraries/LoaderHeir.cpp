// LoaderTests.Heir derives from LoaderTests.Base of LoaderBase.so and calls nothing of it, so the
// linker records no need of LoaderBase.so: only its entry says that LoaderBase.so loads first.
// LoaderTests.Ladder is a data asset a Heir may name.
#include "Platform/Calvex/AssemblyLibraryEntry.h"
#include "Scripts/EngineAPI/Core/Debug.h"
#include "Scripts/EngineAPI/Core/ScriptableObject.h"
#include "Tests/Platform/Calvex/ScriptLibraries/LoaderBase.h"

#include <string>

namespace LoaderTests
{
class Ladder : public OrvelEngine::ScriptableObject
{
    CALVEX_CLASS(Ladder, OrvelEngine::ScriptableObject);

public:
    calvex::Ref<calvex::String> title;
    calvex::Ref<calvex::Array<int32_t>> steps;
};

void Ladder::Reflect(calvex::ClassBuilder<Ladder>& r)
{
    r.Field("title", &Ladder::title, calvex::FA::Public);
    r.Field("steps", &Ladder::steps, calvex::FA::Public);
}

class Heir : public Base
{
    CALVEX_CLASS(Heir, Base);

public:
    int32_t level = 0;
    calvex::Ref<Ladder> ladder;
    // Logs "heir level N", and with a ladder "ladder TITLE: S1 S2 ...": it ran, with what its scene stored.
    void Start();
};

void Heir::Reflect(calvex::ClassBuilder<Heir>& r)
{
    r.Field("level", &Heir::level, calvex::FA::Public);
    r.Field("ladder", &Heir::ladder, calvex::FA::Public);
    r.Method<&Heir::Start>("Start");
}

void Heir::Start()
{
    OrvelEngine::Debug::Log(
        calvex::Ref<calvex::MObject>(calvex::NewString("heir level " + std::to_string(level))));
    if (ladder.IsNull())
        return;
    std::string line = "ladder " + (ladder->title.IsNull() ? std::string() : ladder->title->ToUtf8()) + ":";
    for (uint32_t i = 0; !ladder->steps.IsNull() && i < ladder->steps->Length(); ++i)
        line += " " + std::to_string((*ladder->steps)[i]);
    OrvelEngine::Debug::Log(calvex::Ref<calvex::MObject>(calvex::NewString(line)));
}

void RegisterHeir(calvex::AssemblyBuilder& a)
{
    a.Class<Ladder>("LoaderTests", "Ladder");
    a.Class<Heir>("LoaderTests", "Heir");
}
} // namespace LoaderTests

ORVEL_SCRIPT_ASSEMBLY("LoaderHeir.dll", &LoaderTests::RegisterHeir)
