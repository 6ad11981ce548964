#include "Platform/Calvex/Calvex.h"
#include "Runtime/CloudWebService/CloudServiceBindings.h"
#include "Runtime/Network/NetworkBindings.h"
#include "Runtime/Scripting/Bindings/BindingRegistration.h"
#include "Runtime/Scripting/Bindings/IncludedInternalCalls.h"
#include "Runtime/Scripting/Bindings/InternalCallTable.h"
#include "Scripts/EngineAPI/Core/InternalCallSlot.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>
#include <map>
#include <set>
#include <string>

namespace
{
std::string RegisteredForm(const std::string& name)
{
    return name.substr(0, name.find('('));
}

TEST(InternalCallTable, EachChapterListsItsCountOfRowsAndEachRegisteredFormIsOneRowOrAddition)
{
    // Chapter, rows it lists. The networking round's chapters 127 and 129 and the
    // GUI chapters 141-142 are counted as found in their lists.
    const std::map<int, int> expected = {
        {102, 15}, {103, 28}, {104, 27}, {105, 21}, {106, 5},  {108, 1},  {110, 6},  {111, 1},
        {112, 11}, {113, 5},  {114, 23}, {115, 34}, {116, 13}, {117, 23}, {118, 23}, {119, 10},
        {120, 13}, {121, 6},  {122, 28}, {123, 30}, {124, 8},  {125, 12}, {126, 21}, {127, 8},
        {128, 22}, {129, 27}, {130, 33}, {131, 21}, {132, 55}, {134, 39}, {135, 22}, {137, 15},
        {138, 26}, {139, 16}, {140, 45}, {141, 10}, {142, 59}, {144, 2},  {149, 22},
    };
    std::map<int, int> found;
    std::set<std::string> forms;
    for (const InternalCallRow& row : InternalCallTable())
    {
        ++found[row.section];
        EXPECT_TRUE(forms.insert(RegisteredForm(row.managedForm)).second)
            << "two rows for " << row.managedForm;
    }
    EXPECT_EQ(found, expected);
    EXPECT_EQ(InternalCallTable().size(), 786u);
    EXPECT_EQ(InternalCallAdditions().size(), 35u);
    for (const char* addition : InternalCallAdditions())
        EXPECT_TRUE(forms.insert(addition).second) << addition << " is a row and an addition";
}

TEST(InternalCallTable, EachDeclaredSlotIsOneRowOrAdditionAndBodiesMatchTheirState)
{
    // The cloud services add their group at start-up, from the class registration.
    AddInternalCallRegistration(&OrvelEngine::CloudWebService::RegisterCloudServiceBindings);
    AddInternalCallRegistration(&RegisterNetworkBindings);
    RegisterIncludedInternalCalls();
    std::map<std::string, const InternalCallRow*> rows;
    for (const InternalCallRow& row : InternalCallTable())
        rows[RegisteredForm(row.managedForm)] = &row;
    const std::set<std::string> additions(InternalCallAdditions().begin(), InternalCallAdditions().end());

    std::map<std::string, const std::type_info*> declared;
    for (const auto* slot = OrvelEngine::InternalCallDeclaration::First(); slot != nullptr;
         slot = slot->Next())
    {
        const std::string form = RegisteredForm(slot->Name());
        EXPECT_TRUE(declared.emplace(form, &slot->Signature()).second) << "two slots for " << form;
        const auto row = rows.find(form);
        EXPECT_TRUE(row != rows.end() || additions.count(form) == 1)
            << form << " is neither a row nor an addition";
        // A row listed without a parameter list takes the slot's.
        if (row != rows.end() && std::string(row->second->managedForm).find('(') != std::string::npos)
        {
            EXPECT_EQ(row->second->managedForm, std::string(slot->Name()))
                << "the slot's name differs from its row";
        }
    }
    int bound = 0;
    for (const InternalCallRow& row : InternalCallTable())
    {
        const calvex::InternalCallEntry entry = calvex::ResolveInternalCall(row.managedForm);
        if (row.state == InternalCallState::Pending)
        {
            EXPECT_EQ(entry.function, nullptr) << row.managedForm << " is pending yet registered";
            continue;
        }
        bound += row.state == InternalCallState::Bound;
        ASSERT_NE(entry.function, nullptr) << row.managedForm << " has no body";
        const auto slot = declared.find(RegisteredForm(row.managedForm));
        if (slot != declared.end())
        {
            EXPECT_TRUE(*entry.tag == *slot->second)
                << row.managedForm << ": the body takes " << entry.tag->name();
        }
    }
    EXPECT_EQ(bound, 786);
}

TEST(InternalCallTable, NoRowIsPending)
{
    // Each owner lowers its count as it binds its rows.
    const std::map<InternalCallOwner, int> expected = {};
    std::map<InternalCallOwner, int> found;
    for (const InternalCallRow& row : InternalCallTable())
        if (row.state == InternalCallState::Pending)
        {
            ++found[row.owner];
            std::cout << InternalCallOwnerName(row.owner) << ": " << row.managedForm << "\n";
        }
    EXPECT_EQ(found, expected);
}

TEST(InternalCallTable, APendingNameRaisesMissingMethodUntilItsBodyIsRegistered)
{
    // A name no table lists, so no start-up registration binds it first.
    const char* pending = "OrvelEngine.TestOnly::Internal_Unbound()";
    calvex::ICall<calvex::String*()> slot{pending};
    struct Forget
    {
        ~Forget()
        {
            calvex::RegisterInternalCallAddress("OrvelEngine.TestOnly::Internal_Unbound", nullptr, nullptr);
        }
    } forget;
    calvex::StartRuntime(calvex::RuntimeOptions{"CALVEX Root Domain", "v2.0.50727", "", ""});
    calvex::InvocationScope invocation;
    for (int attempt = 0; attempt < 2; ++attempt)
    {
        try
        {
            slot();
            ADD_FAILURE() << "nothing raised at attempt " << attempt;
        }
        catch (const calvex::ManagedThrow& thrown)
        {
            EXPECT_EQ(calvex::FullNameOf(thrown.exception->GetClass()), "System.MissingMethodException");
            EXPECT_NE(thrown.exception->_message->ToUtf8().find("OrvelEngine.TestOnly::Internal_Unbound"),
                      std::string::npos);
        }
    }
    calvex::RegisterInternalCall(
        "OrvelEngine.TestOnly::Internal_Unbound", +[]() { return calvex::NewString("10.0.0.7").Get(); });
    EXPECT_EQ(slot()->ToUtf8(), "10.0.0.7");
}

TEST(InternalCallTable, TheStartUpListRegistersEachBoundRowOnceAndNothingElse)
{
    RegisterIncludedInternalCalls();
    EXPECT_EQ(CheckInternalCallRegistrations(RegisteredBindingCounts()), std::vector<std::string>());
}

TEST(InternalCallTable, TheStartUpCheckNamesEachMisregisteredCall)
{
    RegistrationCounts registrations;
    for (const InternalCallRow& row : InternalCallTable())
        if (row.state != InternalCallState::Pending)
            registrations[RegisteredForm(row.managedForm)] = 1;
    for (const char* addition : InternalCallAdditions())
        registrations[addition] = 1;
    EXPECT_TRUE(CheckInternalCallRegistrations(registrations).empty());

    registrations["OrvelEngine.Object::get_name"] = 2;
    registrations["OrvelEngine.Nowhere::Stray"] = 1;
    registrations.erase("OrvelEngine.Object::set_name");
    const std::vector<std::string> expected = {
        "internal call registered 2 times: OrvelEngine.Object::get_name",
        "internal call registered 0 times: OrvelEngine.Object::set_name",
        "internal call in no table: OrvelEngine.Nowhere::Stray",
    };
    const std::vector<std::string> problems = CheckInternalCallRegistrations(registrations);
    for (const std::string& problem : expected)
        EXPECT_NE(std::find(problems.begin(), problems.end(), problem), problems.end()) << problem;
    EXPECT_EQ(problems.size(), expected.size());
}
} // namespace
