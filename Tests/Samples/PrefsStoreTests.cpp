/*
 * Lets two implementations of one file format take turns on the same file in a temporary folder:
 * the UserDefaults functions, and the pair ReadPrefsStore and WritePrefsStore, which deal in text
 * entries made of a kind letter, a key and a value. The UserDefaults functions take no handle and
 * work on one open store, so a test closes it before the other side uses the file.
 */
#include "Samples/Check/PrefsStore.h"
#include "Tests/Runtime/Core/Logging/LogTestSupport.h"

#include "Platform/Services/UserDefaults.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

// The checker's reading and writing of the preference store against the engine's own store: each reads
// what the other writes, escapes included, and both refuse a file cut short or changed.
namespace
{
class PrefsStoreForm : public testing::Test
{
protected:
    void SetUp() override
    {
        // mkdtemp writes the chosen name over the X's, so this has to be a writable array and not
        // a pointer to a literal.
        char pattern[] = "/tmp/orvel-prefs-form-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_Folder = pattern;
        m_Store = m_Folder + "/PlayerPrefs";
    }
    void TearDown() override
    {
        // Closed before the folder goes, since a test may end, or fail, with the store still open.
        UserDefaultsCloseStore();
        std::filesystem::remove_all(m_Folder);
    }
    std::string Bytes() const
    {
        std::ifstream file(m_Store, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(file), {});
    }
    void Rewrite(const std::string& bytes) const
    {
        std::ofstream(m_Store, std::ios::binary | std::ios::trunc) << bytes;
    }

    std::string m_Folder, m_Store;
};

TEST_F(PrefsStoreForm, TheCheckerReadsWhatTheEngineWritesAndTheEngineWhatTheCheckerWrites)
{
    ASSERT_EQ(UserDefaultsOpenStore(m_Store.c_str()), UserDefaultsOpenResult::kMissing);
    UserDefaultValue coins;
    coins.kind = UserDefaultKind::kInteger;
    coins.integer = -12;
    UserDefaultValue volume;
    volume.kind = UserDefaultKind::kFloat;
    volume.real = 0.25;
    UserDefaultValue text;
    text.kind = UserDefaultKind::kString;
    text.text = "tab\there\nline \\ end";
    ASSERT_TRUE(UserDefaultsSet("coins", coins));
    ASSERT_TRUE(UserDefaultsSet("seVolume", volume));
    ASSERT_TRUE(UserDefaultsSet("bonusTime", text));
    ASSERT_TRUE(UserDefaultsSynchronize());
    UserDefaultsCloseStore();

    std::vector<std::string> entries;
    std::string error;
    ASSERT_TRUE(ReadPrefsStore(m_Store, entries, error)) << error;
    // The entries come in the order they were set, not sorted by key, and the string's value stays
    // in its escaped form.
    const std::vector<std::string> expected = {"i coins -12", "f seVolume 0.25",
                                               "s bonusTime tab\\there\\nline \\\\ end"};
    EXPECT_EQ(entries, expected);

    // Written back by the checker, the same bytes; with another value, the engine reads that.
    std::filesystem::remove(m_Store + ".journal");
    const std::string engineBytes = Bytes();
    ASSERT_TRUE(WritePrefsStore(m_Store, entries, error)) << error;
    EXPECT_EQ(Bytes(), engineBytes);
    ASSERT_TRUE(WritePrefsStore(m_Store, {"s coins 12", "b greeting 1", "d big 1e300"}, error)) << error;
    ASSERT_EQ(UserDefaultsOpenStore(m_Store.c_str()), UserDefaultsOpenResult::kLoaded);
    UserDefaultValue read;
    ASSERT_TRUE(UserDefaultsGet("coins", read));
    EXPECT_EQ(read.kind, UserDefaultKind::kString);
    EXPECT_EQ(std::string(read.text.c_str()), "12");
    ASSERT_TRUE(UserDefaultsGet("greeting", read));
    EXPECT_EQ(read.kind, UserDefaultKind::kBoolean);
    ASSERT_TRUE(UserDefaultsGet("big", read));
    // 1e300 is far beyond the range of a float, so this holds only if the value is kept in double
    // precision all the way.
    EXPECT_EQ(read.real, 1e300);
}

TEST_F(PrefsStoreForm, AStoreCutShortOrChangedIsRefusedByBoth)
{
    std::string error;
    ASSERT_TRUE(WritePrefsStore(m_Store, {"i coins 0", "s bonusTime 2025-06-20T06:00:00"}, error)) << error;
    const std::string whole = Bytes();
    std::string changed = whole;
    // The key and its value are parted by a tab, so the value starts 5 + 1 = 6 characters after
    // the key does. Swapping one digit for another keeps the length and the layout intact, which
    // leaves only a check over the contents to notice it.
    changed[changed.find("coins\t0") + 6] = '7';
    for (const std::string& bytes : {whole.substr(0, whole.size() - 5), whole.substr(0, 40), changed})
    {
        Rewrite(bytes);
        std::vector<std::string> entries;
        // The checker has to go first, because the engine moves a refused file aside when it opens
        // it. For the same reason the file is written anew in each round.
        EXPECT_FALSE(ReadPrefsStore(m_Store, entries, error)) << bytes;
        EXPECT_NE(error.find(m_Store), std::string::npos) << error;
        ScopedLogCapture log; // the store's one error for the file it moves aside
        EXPECT_EQ(UserDefaultsOpenStore(m_Store.c_str()), UserDefaultsOpenResult::kRefused) << bytes;
        // Copied while the store is still open, so the file can be removed after the close.
        const std::string aside = UserDefaultsRefusedFilePath().c_str();
        UserDefaultsCloseStore();
        std::filesystem::remove(aside);
    }
    // An entry the store would refuse is not written.
    for (const char* entry : {"i coins 12x", "b greeting 2", "x coins 1", "s bonus\ttime t", "f se"})
        EXPECT_FALSE(WritePrefsStore(m_Store, {entry}, error)) << entry;
}
} // namespace
