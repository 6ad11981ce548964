/*
 * Compares the engine calls that the script API declares with the native functions registered for
 * them, in both directions, and checks how one call slot resolves its name. The declared side
 * comes from walking a linked list of slots; the registered side is filled by
 * RegisterIncludedInternalCalls, which has to run before names are looked up. The second test uses
 * a slot of its own outside that list and takes its registration back when it ends.
 */
#include "Platform/Calvex/Calvex.h"
#include "Runtime/Scripting/Bindings/BindingRegistration.h"
#include "Runtime/Scripting/Bindings/IncludedInternalCalls.h"
#include "Runtime/Scripting/Bindings/InternalCallTable.h"
#include "Scripts/EngineAPI/Core/InternalCallSlot.h"

#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <string>
#include <vector>

namespace
{
// One slot in two spellings: managedForm keeps the parameter list and registeredForm stops before
// the '(', so "A::B(System.Int32)" gives "A::B". The signature pointer stays valid because
// type_info objects live until the program ends.
struct DeclaredCall
{
    std::string managedForm;
    std::string registeredForm;
    const std::type_info* signature;
};

std::vector<DeclaredCall> DeclaredCalls()
{
    std::vector<DeclaredCall> calls;
    for (const auto* slot = OrvelEngine::InternalCallDeclaration::First(); slot != nullptr;
         slot = slot->Next())
    {
        const std::string name = slot->Name();
        // For a name without '(' find returns npos, and substr then keeps the whole name.
        calls.push_back({name, name.substr(0, name.find('(')), &slot->Signature()});
    }
    return calls;
}

// "OrvelEngine[.Sub]::Method(Qualified.Type,Other.Type&,Element[])", or a TouchGame class for the calls of
// the game's offer bridge, which the engine's offer layer answers.
const std::regex kManagedForm(
    R"((OrvelEngine|TouchGame)(\.\w+)*::\w+\((([A-Z]\w*(\.\w+)+(/\w+)?(\[\])?&?)(,|(?=\))))*\))");

TEST(EngineAPIInternalCalls, EveryCallTheAPIMakesIsRegisteredUnderItsNameWithItsSignatureAndNoOtherIs)
{
    RegisterIncludedInternalCalls();
    const std::vector<DeclaredCall> declared = DeclaredCalls();
    ASSERT_FALSE(declared.empty());

    // A pending row's slot is declared for the script API while its native side is owed by another piece.
    std::set<std::string> pending;
    for (const InternalCallRow& row : InternalCallTable())
        if (row.state == InternalCallState::Pending)
            pending.insert(row.managedForm);

    std::set<std::string> managedForms;
    std::set<std::string> registeredForms;
    for (const DeclaredCall& call : declared)
    {
        if (pending.contains(call.managedForm))
        {
            // A pending call must resolve to nothing, so registering its native side fails here
            // until the row leaves the Pending state.
            EXPECT_EQ(calvex::ResolveInternalCall(call.managedForm.c_str()).function, nullptr)
                << call.managedForm << " is pending but registered";
            continue;
        }
        EXPECT_TRUE(managedForms.insert(call.managedForm).second) << "two slots for " << call.managedForm;
        // Bindings are registered without parameters, so two overloads in one class would compete
        // for one name.
        EXPECT_TRUE(registeredForms.insert(call.registeredForm).second)
            << "two calls of one class share the method name of " << call.managedForm;
        // Each parameter needs a dotted type name that begins with a capital: System.Int32
        // matches, a bare Int32 does not.
        EXPECT_TRUE(std::regex_match(call.managedForm, kManagedForm)) << call.managedForm;

        const calvex::InternalCallEntry entry = calvex::ResolveInternalCall(call.managedForm.c_str());
        // ASSERT rather than EXPECT, because the comparison below dereferences entry.tag.
        ASSERT_NE(entry.function, nullptr) << call.managedForm << " is not registered";
        ASSERT_NE(entry.tag, nullptr) << call.managedForm;
        EXPECT_TRUE(*entry.tag == *call.signature)
            << call.managedForm << ": the native body takes " << entry.tag->name() << ", the API passes "
            << call.signature->name();
    }
    const std::vector<std::string> registered = RegisteredBindingNames();
    for (const std::string& name : registered)
        EXPECT_TRUE(registeredForms.contains(name)) << "no managed method calls the registered " << name;
    const std::set<std::string> registeredSet(registered.begin(), registered.end());
    for (const std::string& name : registeredForms)
        EXPECT_TRUE(registeredSet.contains(name)) << "nothing is registered for " << name;
}

TEST(EngineAPIInternalCalls, AnUnknownNameRaisesMissingMethodOnEachCallUntilItIsRegistered)
{
    // A slot of calvex's own kind, so it stays out of the engine API's list.
    calvex::ICall<int32_t(int32_t)> unknown{"OrvelEngine.Nowhere::Missing(System.Int32)"};
    // The name registered below resolves to nothing again at the end.
    struct Forget
    {
        // As a destructor this also runs when the test is left early by an exception.
        ~Forget() { calvex::RegisterInternalCallAddress("OrvelEngine.Nowhere::Missing", nullptr, nullptr); }
    } forget;
    calvex::StartRuntime(calvex::RuntimeOptions{"CALVEX Root Domain", "v2.0.50727", "", ""});
    calvex::InvocationScope invocation;
    // The second attempt shows that a failed lookup is not remembered.
    for (int attempt = 0; attempt < 2; ++attempt)
    {
        try
        {
            unknown(1);
            ADD_FAILURE() << "nothing raised at attempt " << attempt;
        }
        catch (const calvex::ManagedThrow& thrown)
        {
            EXPECT_EQ(calvex::FullNameOf(thrown.exception->GetClass()), "System.MissingMethodException");
            EXPECT_NE(thrown.exception->_message->ToUtf8().find("OrvelEngine.Nowhere::Missing"),
                      std::string::npos)
                << thrown.exception->_message->ToUtf8();
        }
        EXPECT_FALSE(unknown.IsResolved()) << "an unresolved name is looked up again";
    }
    // The unary plus turns the lambda into a plain function pointer. The name has no parameter
    // list, so the slot's "(System.Int32)" form reaches it through the fallback.
    calvex::RegisterInternalCall(
        "OrvelEngine.Nowhere::Missing", +[](int32_t value) { return value + 1; });
    EXPECT_EQ(unknown(41), 42);
    EXPECT_TRUE(unknown.IsResolved());
    EXPECT_EQ(calvex::ResolveInternalCall("OrvelEngine.Nowhere::Elsewhere").function, nullptr)
        << "a name without a parameter list has nothing to fall back to";
}
} // namespace
