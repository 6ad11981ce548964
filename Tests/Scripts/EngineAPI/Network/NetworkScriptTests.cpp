/*
 * Exercises the script-side networking values: the bit stream, view IDs, players and message info.
 * A network manager is put into its slot for each test, since owners, ports and view lookups are
 * answered through it. Stream tests attach a native packer to a managed stream by hand, once for
 * writing and once for reading, and detach it before the packer goes out of scope. The other tests
 * check equality, text forms and the answers given for unknown players and views.
 */
#include "Tests/Runtime/Mono/ScriptTestSupport.h"

#include "Platform/Calvex/Calvex.h"
#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/Network/NetworkBindings.h"
#include "Runtime/Network/NetworkManager.h"
#include "Runtime/Network/NetworkStatePacker.h"
#include "Runtime/Network/NetworkView.h"
#include "Runtime/Scripting/Bindings/IncludedInternalCalls.h"
#include "Scripts/EngineAPI/Network/NetworkClasses.h"

#include <string>

namespace
{
using calvex::Ref;
namespace E = OrvelEngine;

Ref<calvex::String> Text(const char* utf8)
{
    return calvex::NewString(std::string_view(utf8));
}

// The scripts' networking types over a manager in its slot.
class NetworkScript : public ScriptFixture
{
protected:
    static void SetUpTestSuite()
    {
        AddInternalCallRegistration(&RegisterNetworkBindings);
        ScriptFixture::SetUpTestSuite();
    }
    void SetUp() override
    {
        ScriptFixture::SetUp();
        // Made directly and placed in the slot, where the script calls look for it; the fixture
        // destroys it again.
        m_Network = static_cast<NetworkManager*>(
            Object::Produce(NetworkManager::kClassID, 0, kMemBaseObject, kCreationModeNormal));
        GetManagerTable().SetManager(kNetworkManagerSlot, m_Network);
    }
    void TearDown() override
    {
        DestroyObjectInstance(m_Network);
        GetManagerTable().SetManager(kNetworkManagerSlot, nullptr);
        ScriptFixture::TearDown();
    }

    NetworkManager* m_Network = nullptr;
};

// What a script's state callback packs: every kind written, then read back
// by a second stream over the same bits.
struct Values
{
    bool flag = false;
    char16_t character = 0;
    int16_t shortValue = 0;
    int32_t intValue = 0;
    float floatValue = 0.0f;
    E::Vector3 vector{};
    E::Quaternion rotation{};
    E::NetworkViewID viewID{};
    E::NetworkPlayer player{};
    Ref<calvex::String> text;
};

// Serves both writing and reading. The values are read back in the order they were written, so one
// shared function keeps the two sides in step.
void PackThrough(E::BitStream& stream, Values& v)
{
    stream.Serialize(v.flag);
    stream.Serialize(v.character);
    stream.Serialize(v.shortValue);
    stream.Serialize(v.intValue);
    stream.Serialize(v.floatValue);
    stream.Serialize(v.vector);
    stream.Serialize(v.rotation);
    stream.Serialize(v.viewID);
    stream.Serialize(v.player);
    stream.Serialize(v.text);
}

TEST_F(NetworkScript, AStreamPacksEveryKindAndReadsItBack)
{
    Values written;
    written.flag = true;
    written.character = u'\u0141'; // only the low byte, 0x41, travels
    written.shortValue = -12345;
    written.intValue = 123456789;
    written.floatValue = 2.5f;
    written.vector = E::Vector3{1.0f, -2.0f, 3.5f};
    // A unit quaternion, since 0.6 and 0.8 squared add up to 1.
    written.rotation = E::Quaternion{0.0f, 0.6f, 0.0f, 0.8f};
    written.viewID = E::NetworkViewID{0, 7, 1};
    written.player = E::NetworkPlayer{3};
    // Longer than a reader hands back, so the check at the end can show where the text is cut.
    written.text = Text(std::string(5000, 'x').c_str());
    // A second reference to the same string, to tell later whether writing replaced the object and
    // not just whether the text is equal.
    const Ref<calvex::String> sent = written.text;

    netkit::BitStream bits;
    // The flag chooses the direction: false writes into bits, true reads from them.
    NetworkStatePacker writer(bits, false);
    Ref<E::BitStream> stream = calvex::New<E::BitStream>();
    SetBitStreamPacker(stream.Get(), &writer);
    EXPECT_TRUE(stream->get_isWriting());
    EXPECT_FALSE(stream->get_isReading());
    PackThrough(*stream, written);
    // Writing leaves the flag and the string reference as they were.
    EXPECT_TRUE(written.flag);
    EXPECT_EQ(written.text.Get(), sent.Get());
    int32_t five = 5;
    // Treats the int as a yes or no: 5 goes out as 1, and the variable itself is changed to 1 even
    // though the stream is writing. It follows the ten values, so the reader below never gets to
    // it.
    stream->Serializeb(five);
    EXPECT_EQ(five, 1);

    NetworkStatePacker reader(bits, true);
    SetBitStreamPacker(stream.Get(), &reader);
    Values read;
    // The high byte is filled beforehand; if reading replaced only the low byte, the result would
    // be 0xFF41 and not 0x41.
    read.character = u'\uFF00';
    PackThrough(*stream, read);
    // The stream was declared before reader and outlives it, so the pointer is removed before
    // reader is destroyed.
    SetBitStreamPacker(stream.Get(), nullptr);
    EXPECT_TRUE(reader.HasSucceeded());
    EXPECT_TRUE(read.flag);
    EXPECT_EQ(read.character, u'\u0041') << "the read byte alone, the high byte cleared";
    EXPECT_EQ(read.shortValue, -12345);
    EXPECT_EQ(read.intValue, 123456789);
    // Exact comparison holds because floats travel with all their bits.
    EXPECT_EQ(read.floatValue, 2.5f);
    EXPECT_EQ(read.vector.y, -2.0f);
    EXPECT_EQ(read.rotation.w, 0.8f);
    EXPECT_TRUE(E::NetworkViewID::op_Equality(read.viewID, written.viewID));
    EXPECT_EQ(read.player.index, 3);
    ASSERT_FALSE(read.text.IsNull());
    // Of the 5000 characters written, the first 4095 come back, and the read still counts as a
    // success.
    EXPECT_EQ(read.text->ToUtf8(), std::string(4095, 'x'));
}

// The packer is looked up before the argument is used, so a failed call must leave both the number
// and the string as they were.
TEST_F(NetworkScript, AStreamWithoutAPackerRaisesBeforeTouchingAnything)
{
    Ref<E::BitStream> stream = calvex::New<E::BitStream>();
    int32_t value = 9;
    EXPECT_EQ(Raised([&] { stream->Serialize(value); }), "System.NullReferenceException: CHECK_PTR");
    EXPECT_EQ(value, 9);
    EXPECT_EQ(Raised([&] { stream->get_isReading(); }), "System.NullReferenceException: CHECK_PTR");
    Ref<calvex::String> text = Text("kept");
    EXPECT_EQ(Raised([&] { stream->Serialize(text); }), "System.NullReferenceException: CHECK_PTR");
    EXPECT_EQ(text->ToUtf8(), "kept");
}

TEST_F(NetworkScript, ViewIDsComparePlayersAndTexts)
{
    const E::NetworkViewID unassigned = E::NetworkViewID::get_unassigned();
    const E::NetworkViewID zero{};
    // A default-constructed ID is the same as the unassigned one, so scripts can compare either
    // way.
    EXPECT_TRUE(E::NetworkViewID::op_Equality(zero, unassigned));
    EXPECT_EQ(zero.ToString()->ToUtf8(), "AllocatedID: 0");
    // The last number tells the kinds apart: 1 reads as a scene ID and 0 as an allocated one. The
    // first number is the level prefix, here 2, and the second the ID itself, 5.
    EXPECT_EQ((E::NetworkViewID{2, 5, 1}).ToString()->ToUtf8(), "SceneID: 5 Level Prefix: 2");
    // Differing only in the kind: unequal.
    EXPECT_TRUE(E::NetworkViewID::op_Inequality(E::NetworkViewID{0, 5, 1}, E::NetworkViewID{0, 5, 0}));
    // The hash is the XOR of the three numbers, here 7.
    EXPECT_EQ((E::NetworkViewID{1, 2, 4}).GetHashCode(), 1 ^ 2 ^ 4);

    // A boxed int with the same value is not a player.
    const E::NetworkPlayer player{4};
    EXPECT_FALSE(player.Equals(calvex::Boxed<int32_t>::New(4).Get()));
    EXPECT_TRUE(player.Equals(calvex::Boxed<E::NetworkPlayer>::New(E::NetworkPlayer{4}).Get()));
    EXPECT_EQ(player.ToString()->ToUtf8(), "4");
    EXPECT_EQ(E::NetworkPlayer::get_unassigned().index, -1);

    // Unknown players: empty address, port 0, GUID "0"; no exception.
    EXPECT_EQ(player.get_ipAddress()->ToUtf8(), "");
    EXPECT_EQ(player.get_port(), 0);
    EXPECT_EQ(player.get_guid()->ToUtf8(), "0");

    // On a server scene IDs are its own.
    ASSERT_TRUE(m_Network->InitializeServer(1, 0, "127.0.0.1"));
    EXPECT_TRUE((E::NetworkViewID{0, 3, 1}).get_isMine());
    EXPECT_EQ((E::NetworkViewID{0, 3, 1}).get_owner().index, 0);
    EXPECT_EQ(E::NetworkPlayer{0}.get_port(), m_Network->GetOwnPort());
    // Shuts the server down before TearDown destroys the manager.
    m_Network->Disconnect(0, true);
}

TEST_F(NetworkScript, FindGivesTheViewOrNullAndARecordWithoutViewLogs)
{
    EXPECT_TRUE(E::NetworkView::Find(E::NetworkViewID{0, 8, 1}).IsNull());
    // The view ID is left at its default, so no view can match; asking for it gives null and logs
    // an error text instead of raising.
    E::NetworkMessageInfo info{-1.0, E::NetworkPlayer{-1}, E::NetworkViewID{}};
    EXPECT_TRUE(info.get_networkView().IsNull());
    EXPECT_FALSE(LogsContaining("No NetworkView is assigned").empty());
}
} // namespace
