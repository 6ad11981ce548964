/*
 * Exercises the input manager through whole frames and through its stored settings. In the frame
 * tests the setters come first, BeginFrame then advances the clock, merges the joysticks and
 * brings the axes up to date, the queries follow, and EndFrame clears what lasts one frame. The
 * storage tests write a manager, or the older StoredInputV1 layout, to a settings file and load it
 * into a new manager with ReadManager, or feed whole and damaged bytes straight to the reader.
 */
#include "Tests/Runtime/Input/InputTestSupport.h"
#include "Tests/Runtime/Serialize/SerializedFileTestSupport.h"
#include "Tests/Runtime/Transfer/SerializeTestUtilities.h"

#include <cstring>
#include <string>
#include <vector>

namespace
{
constexpr int32_t kMouse0 = 323;
constexpr int32_t kRightArrow = 275;

std::vector<std::string> AxisNames(const InputManager& input)
{
    std::vector<std::string> names;
    for (const InputAxis& axis : input.GetAxes())
        names.push_back(axis.GetName().c_str());
    return names;
}

// Names repeat because several axes can share one, such as a key axis and a joystick axis, and
// lookups by name take both into account. The tests rely on the positions: 2 is the first Fire1,
// 10 the second Vertical, and an appended axis gets 15.
const std::vector<std::string> kDefaultNames = {
    "Horizontal",        "Vertical",   "Fire1",    "Fire2", "Fire3", "Jump",  "Mouse X", "Mouse Y",
    "Mouse ScrollWheel", "Horizontal", "Vertical", "Fire1", "Fire2", "Fire3", "Jump"};

// The input settings of the first stored version: only the axes.
struct StoredInputV1
{
    dynamic_array<InputAxis> axes{kMemTempAlloc};
    template <typename TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(1);
        transfer.Transfer(axes, "m_Axes", 0x800);
    }
};

class InputManagerTest : public InputFrameTest
{
protected:
    // The manager as the writer stores it in a settings file, read back into a
    // fresh manager through the file reader.
    InputManager& WriteAndRead(InputManager& source, const SerializedFileWriteSettings& settings)
    {
        SerializedFileWriter writer(settings);
        writer.AddObject(1, source);
        dynamic_array<uint8_t> bytes(kMemTempAlloc);
        EXPECT_TRUE(writer.Write(bytes));
        return ReadManager(bytes);
    }

    InputManager& ReadManager(const dynamic_array<uint8_t>& bytes)
    {
        InMemorySerializedFile file(bytes);
        EXPECT_EQ(file.Open(), 0);
        // The fixture keeps the produced manager until TearDown, so the returned reference stays
        // valid after the local file is gone.
        auto* loaded = static_cast<InputManager*>(Produce(InputManager::kClassID));
        // A new manager already has the default axes; clearing them makes sure that what the tests
        // see came from the file.
        loaded->GetAxes().clear();
        const TypeTree* stored = nullptr;
        bool tolerant = false;
        file.file.ReadObject(1, 0, true, &stored, &tolerant, *loaded);
        loaded->CheckConsistency();
        return *loaded;
    }
};
} // namespace

TEST_F(InputManagerTest, KeyEdgesLastOneFrame)
{
    m_Input->SetKeyState(kRightArrow, true);
    m_Input->SetKeyState(kRightArrow, true);
    BeginFrame(0.02);
    EXPECT_TRUE(m_Input->GetKey(kRightArrow));
    EXPECT_TRUE(m_Input->GetKeyDown(kRightArrow));
    EXPECT_FALSE(m_Input->GetKeyUp(kRightArrow));
    EndFrame();

    BeginFrame(0.02);
    EXPECT_TRUE(m_Input->GetKey(kRightArrow));
    EXPECT_FALSE(m_Input->GetKeyDown(kRightArrow)) << "a repeated press sets no edge";
    EndFrame();

    m_Input->SetKeyState(kRightArrow, false);
    m_Input->SetKeyState(kRightArrow, false);
    m_Input->SetKeyState(kMouse0, true);
    m_Input->SetKeyState(kMouse0, false);
    BeginFrame(0.02);
    EXPECT_FALSE(m_Input->GetKey(kRightArrow));
    EXPECT_TRUE(m_Input->GetKeyUp(kRightArrow));
    // Pressed and released between two frames: both edges, and it counts as held this frame.
    EXPECT_TRUE(m_Input->GetKeyDown(kMouse0));
    EXPECT_TRUE(m_Input->GetKeyUp(kMouse0));
    EXPECT_TRUE(m_Input->GetKey(kMouse0));
    EndFrame();
    BeginFrame(0.02);
    EXPECT_FALSE(m_Input->GetKey(kMouse0));
    EXPECT_FALSE(m_Input->GetKeyUp(kMouse0));
}

TEST_F(InputManagerTest, KeyCodesOutsideTheTableAreIgnored)
{
    // 570 is the first code past the last key. INT32_MIN has no positive counterpart, which would
    // catch a range check that takes the absolute value.
    for (int32_t code : {-1, 570, 100000, INT32_MIN})
    {
        m_Input->SetKeyState(code, true);
        EXPECT_FALSE(m_Input->GetKey(code)) << code;
        EXPECT_FALSE(m_Input->GetKeyDown(code)) << code;
        EXPECT_FALSE(m_Input->GetKeyUp(code)) << code;
    }
    // A truncated or wrapped index could have hit a real entry without the checks above seeing it.
    for (int32_t code = 0; code < kKeyCodeCount; ++code)
        ASSERT_FALSE(m_Input->GetKey(code)) << "no write landed on code " << code;
}

TEST_F(InputManagerTest, DefaultAxesThroughAFrameSequence)
{
    EXPECT_EQ(AxisNames(*m_Input), kDefaultNames);
    m_Input->SetKeyState(kRightArrow, true);
    BeginFrame(0.1);
    EXPECT_NEAR(m_Input->GetAxis("Horizontal"), 0.3f, 1e-5f);
    EXPECT_EQ(m_Input->GetAxisRaw("Horizontal"), 1.0f);
    EXPECT_EQ(m_Input->GetAxis("Vertical"), 0.0f);
    EndFrame();

    m_Input->SetKeyState(kRightArrow, false);
    // The stick gives (0.6 - 0.19) / 0.81, about 0.506 to the negative side, while the released
    // keys are at 0.3 or less, so the stick decides the result.
    m_Input->SetJoystickAxisValue(1, 0, -0.6f);
    BeginFrame(0.02);
    EXPECT_NEAR(m_Input->GetAxis("Horizontal"), -(0.6f - 0.19f) / 0.81f, 1e-6f)
        << "the stick's larger magnitude wins over the keys";
    EXPECT_FLOAT_EQ(m_Input->GetAxisRaw("Horizontal"), m_Input->GetAxis("Horizontal"))
        << "a joystick axis's raw reading is its value; the released keys read 0 raw";
    EndFrame();

    m_Input->SetJoystickAxisValue(1, 1, 0.5f);
    BeginFrame(0.02);
    EXPECT_LT(m_Input->GetAxis("Vertical"), 0.0f) << "the stick's vertical default is inverted";
    EXPECT_EQ(m_Input->GetAxis("No Such Axis"), 0.0f);
    EXPECT_EQ(m_Input->GetAxisRaw("No Such Axis"), 0.0f);
    EndFrame();
}

TEST_F(InputManagerTest, ButtonsReadEveryKeyOfTheirAxes)
{
    m_Input->SetKeyState(kMouse0, true);
    BeginFrame(0.02);
    EXPECT_TRUE(m_Input->GetButtonDown("Fire1"));
    EXPECT_TRUE(m_Input->GetButton("Fire1"));
    EXPECT_FALSE(m_Input->GetButtonDown("Fire2"));
    EXPECT_EQ(m_Input->GetAxis("Fire1"), 1.0f);
    EndFrame();
    BeginFrame(0.02);
    EXPECT_FALSE(m_Input->GetButtonDown("Fire1")) << "only the frame after the press";
    EXPECT_TRUE(m_Input->GetButton("Fire1"));
    EndFrame();

    // This axis has only negative buttons, which must count as the button too. Mouse 0 is still
    // held from above, so GetButton would be true in any case and only GetButtonDown shows the new
    // press.
    InputAxis& custom = *m_Input->GetAxes().push_back(InputAxis("Fire1"));
    custom.negativeButton = KeyNameToCode("q");
    custom.altNegativeButton = KeyNameToCode("e");
    for (const char* key : {"q", "e"})
    {
        m_Input->SetKeyState(KeyNameToCode(key), true);
        BeginFrame(0.02);
        EXPECT_TRUE(m_Input->GetButtonDown("Fire1")) << key;
        EndFrame();
        m_Input->SetKeyState(KeyNameToCode(key), false);
    }
    m_Input->SetKeyState(KeyNameToCode("joystick button 0"), true);
    BeginFrame(0.02);
    EXPECT_TRUE(m_Input->GetButtonDown("Fire1")) << "the joystick's Fire1 axis";
    EXPECT_FALSE(m_Input->GetButtonDown("Mouse X")) << "movement axes have no buttons";
    EndFrame();
}

TEST_F(InputManagerTest, JoysticksMergeByLargestMagnitude)
{
    // Row 0 receives, per column, the reading of largest size with its sign: 0.5 against -0.7
    // gives -0.7. For 0.4 and -0.4 a later row has to be strictly larger to take over.
    m_Input->SetJoystickAxisValue(2, 5, 0.5f);
    m_Input->SetJoystickAxisValue(3, 5, -0.7f);
    m_Input->SetJoystickAxisValue(4, 6, 0.4f);
    m_Input->SetJoystickAxisValue(5, 6, -0.4f);
    m_Input->SetJoystickAxisValue(0, 7, 0.9f);
    BeginFrame(0.02);
    EXPECT_FLOAT_EQ(m_Input->GetJoystickAxisValue(0, 5), -0.7f);
    EXPECT_FLOAT_EQ(m_Input->GetJoystickAxisValue(0, 6), 0.4f) << "the first joystick wins a tie";
    EXPECT_EQ(m_Input->GetJoystickAxisValue(0, 7), 0.0f) << "row 0 is rebuilt each frame";
    EndFrame();
    EXPECT_FLOAT_EQ(m_Input->GetJoystickAxisValue(3, 5), -0.7f) << "joystick values carry over";

    // Each pair breaks one limit while its other index is valid, so the bounds are tested one at a
    // time. A write outside is dropped and a read outside gives 0.
    for (auto [row, column] : {std::pair{12, 0}, {-1, 0}, {0, 28}, {0, -1}})
    {
        m_Input->SetJoystickAxisValue(row, column, 1.0f);
        EXPECT_EQ(m_Input->GetJoystickAxisValue(row, column), 0.0f);
    }
}

TEST_F(InputManagerTest, NewFrameAndResetClearWhatTheyShould)
{
    m_Input->SetKeyState(kRightArrow, true);
    m_Input->SetMousePosition(Vector2f(10.0f, 20.0f));
    m_Input->SetMouseDelta(Vector2f(1.0f, 2.0f));
    m_Input->SetScrollDelta(Vector2f(0.0f, 3.0f));
    m_Input->SetJoystickAxisValue(1, 0, 0.5f);
    m_Input->AppendInputString("hi");
    m_Input->SetCompositionString("ka");
    BeginFrame(0.1);
    // Ending the frame clears edges, movement, scroll and typed text. Held keys, the pointer
    // position and the axis values stay.
    EndFrame();
    EXPECT_TRUE(m_Input->GetKey(kRightArrow));
    EXPECT_FALSE(m_Input->GetKeyDown(kRightArrow));
    EXPECT_EQ(m_Input->GetMouseDelta(), Vector2f());
    EXPECT_EQ(m_Input->GetScrollDelta(), Vector2f());
    EXPECT_EQ(m_Input->GetMousePosition(), Vector2f(10.0f, 20.0f));
    EXPECT_STREQ(m_Input->GetInputString().c_str(), "");
    EXPECT_NE(m_Input->GetAxis("Horizontal"), 0.0f) << "axis values carry over";

    // This goes further and drops held keys, joystick readings and axis values, but keeps the
    // pointer position and the composition text.
    m_Input->CheckConsistency();
    EXPECT_FALSE(m_Input->GetKey(kRightArrow));
    EXPECT_EQ(m_Input->GetJoystickAxisValue(1, 0), 0.0f);
    EXPECT_EQ(m_Input->GetAxis("Horizontal"), 0.0f);
    EXPECT_EQ(m_Input->GetAxisRaw("Horizontal"), 0.0f);
    EXPECT_EQ(m_Input->GetMousePosition(), Vector2f(10.0f, 20.0f));
    EXPECT_STREQ(m_Input->GetCompositionString().c_str(), "ka");

    m_Input->GetAxes().push_back(InputAxis("Project"));
    // Reset also puts back the default axis list, so "Project" goes, and empties the composition
    // text.
    m_Input->Reset();
    EXPECT_EQ(AxisNames(*m_Input), kDefaultNames);
    EXPECT_STREQ(m_Input->GetCompositionString().c_str(), "");
}

TEST_F(InputManagerTest, StoredSettingsReplaceTheDefaultsInEitherByteOrder)
{
    InputManager& project = *static_cast<InputManager*>(Produce(InputManager::kClassID));
    InputAxis& extra = *project.GetAxes().push_back(InputAxis("Throttle"));
    extra.SetKeyPairs(KeyNameToCode("page up"), KeyNameToCode("page down"), 0, 0);
    // Code 569 is the last key there is, so a name table cut short would lose it between writing
    // and reading.
    project.GetAxes()[2].altPositiveButton = KeyNameToCode("joystick 11 button 19");
    std::vector<std::string> expected = kDefaultNames;
    expected.push_back("Throttle");

    for (bool bigEndian : {false, true})
    {
        SCOPED_TRACE(bigEndian);
        SerializedFileWriteSettings settings;
        settings.bigEndian = bigEndian;
        InputManager& loaded = WriteAndRead(project, settings);
        ASSERT_EQ(AxisNames(loaded), expected);
        EXPECT_EQ(loaded.GetAxes()[2].altPositiveButton, 569);
        EXPECT_EQ(loaded.GetAxes()[15].negativeButton, KeyNameToCode("page down"));
        EXPECT_EQ(loaded.GetAxes()[15].sensitivity, 3.0f);
        EXPECT_TRUE(loaded.GetAxes()[10].invert);

        // BeginFrame works on the fixture's own manager, so the loaded one is put into the slot
        // and updated directly. The time step is the 0.02 s left from SetUp, which lifts Throttle
        // to about 0.06.
        GetManagerTable().SetManager(kInputManagerSlot, &loaded);
        loaded.SetKeyState(KeyNameToCode("page up"), true);
        loaded.MergeJoystickAxes();
        EXPECT_GT(loaded.GetAxis("Throttle"), 0.0f) << "hashes were recomputed on read";
        EXPECT_EQ(loaded.GetAxis("Horizontal"), 0.0f);
    }
    GetManagerTable().SetManager(kInputManagerSlot, m_Input);
}

TEST_F(InputManagerTest, FirstVersionSettingsGainSubmitAndCancel)
{
    StoredInputV1 stored;
    stored.axes.push_back(InputAxis("Horizontal"));
    stored.axes.push_back(InputAxis("Jump"));
    // The file carries the type tree of the old layout, so loading has to go by that tree and not
    // by the manager's present fields.
    TypeTree tree(kMemTypeTree);
    GenerateTypeTree(stored, "InputManager", tree, 0);
    dynamic_array<uint8_t> object = WriteToBytes(stored);

    SerializedFileWriter writer{SerializedFileWriteSettings()};
    writer.AddType(InputManager::kClassID, &tree);
    writer.AddObject(1, InputManager::kClassID, InputManager::kClassID, object.data(), object.size());
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    ASSERT_TRUE(writer.Write(bytes));
    InputManager& loaded = ReadManager(bytes);
    // The added axes are appended after the stored ones, so they are found at positions 2 to 4.
    // The other default axes are not brought in.
    EXPECT_EQ(AxisNames(loaded),
              (std::vector<std::string>{"Horizontal", "Jump", "Submit", "Submit", "Cancel"}));
    EXPECT_EQ(loaded.GetAxes()[2].positiveButton, KeyNameToCode("return"));
    EXPECT_EQ(loaded.GetAxes()[3].altPositiveButton, KeyNameToCode("space"));
    EXPECT_EQ(loaded.GetAxes()[4].altPositiveButton, KeyNameToCode("joystick button 1"));

    // Writing stores the current version, so reading again must not append Submit and Cancel a
    // second time.
    SerializedFileWriteSettings current;
    EXPECT_EQ(AxisNames(WriteAndRead(loaded, current)).size(), 5u) << "the current version keeps its axes";
}

TEST_F(InputManagerTest, TruncatedOrInflatedStoredAxesAreReportedNotOverrun)
{
    const dynamic_array<uint8_t> whole = WriteToBytes(*m_Input);
    InputManager& target = *static_cast<InputManager*>(Produce(InputManager::kClassID));
    // Steps of 7 share no factor with the 4-byte alignment, so the cuts fall at every offset
    // within a unit: in counts, in text and in padding. Length 0 covers empty input, and the whole
    // size is never reached.
    for (size_t length = 0; length < whole.size(); length += 7)
    {
        dynamic_array<uint8_t> prefix(kMemTempAlloc);
        prefix.assign(whole.begin(), whole.begin() + length);
        EXPECT_FALSE(ReadFromBytes<BinaryStreamReader>(target, prefix)) << length;
    }
    dynamic_array<uint8_t> inflated = whole;
    const uint32_t hugeCount = 0x7FFFFFFF;
    // The stream begins with the number of axes. A count of 2147483647 is far more than the bytes
    // behind it can hold, and the read must fail on it.
    std::memcpy(inflated.data(), &hugeCount, 4);
    EXPECT_FALSE(ReadFromBytes<BinaryStreamReader>(target, inflated));
    // The same target took all the failed reads, so a good read must fully replace whatever they
    // left behind.
    ASSERT_TRUE(ReadFromBytes<BinaryStreamReader>(target, whole));
    EXPECT_EQ(AxisNames(target), kDefaultNames);
}
