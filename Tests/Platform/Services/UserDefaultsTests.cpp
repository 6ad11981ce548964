/*
 * Checks that the user defaults store keeps its data through damage, failed writes, a second
 * process, kills and threads. A change goes to a journal beside the store file, and synchronizing
 * folds the journal into a new store file. Most tests set values, close the store, alter its files
 * or the conditions around it, then open it again and compare what is loaded with what was
 * written. The store is shared by the whole process, so opening another path replaces the one in
 * use. Because an open store is also locked against other processes, a test closes it before a
 * child process takes over.
 */
#include "Platform/Services/UserDefaults.h"
#include "Runtime/Core/Services/CRC32.h"
#include "Tests/Platform/Services/PreferencesStoreFixture.h"
#include "Tests/Runtime/Core/Logging/LogTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cinttypes>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <random>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace
{
using UserDefaultsStore = PreferencesStoreTest;

UserDefaultValue Integer(int64_t value)
{
    UserDefaultValue result;
    result.kind = UserDefaultKind::kInteger;
    result.integer = value;
    return result;
}

// The text passes through a C string, so it would end at its first zero byte.
UserDefaultValue Text(const std::string& value)
{
    UserDefaultValue result;
    result.kind = UserDefaultKind::kString;
    result.text = value.c_str();
    return result;
}

// Answers -1 for a missing key and for a value of another kind, so the tests store no -1 of their
// own.
int64_t GetInteger(const char* key)
{
    UserDefaultValue value;
    return UserDefaultsGet(key, value) && value.kind == UserDefaultKind::kInteger ? value.integer : -1;
}

TEST_F(UserDefaultsStore, RefusesEveryCutAndEveryDamagedByteAndKeepsTheFileAside)
{
    ASSERT_TRUE(UserDefaultsSet("level", Integer(4)));
    ASSERT_TRUE(UserDefaultsSet("name", Text("tab\there")));
    // Folds both changes into the store file. Before this they may be in the journal, and the
    // bytes read next would not hold them.
    ASSERT_TRUE(UserDefaultsSynchronize());
    const std::string whole = ReadFile(m_Path);
    ASSERT_FALSE(whole.empty());
    std::vector<std::string> bad;
    // Length 0 is included: a store file that exists but is empty is refused, not taken for a
    // missing one. The longest cut lacks only the last line end.
    for (size_t length = 0; length < whole.size(); ++length)
        bad.push_back(whole.substr(0, length));
    for (size_t i = 0; i < whole.size(); ++i)
    {
        std::string damaged = whole;
        // This bit turns a small letter into its capital and back, so much of the damage still
        // looks like plausible text.
        damaged[i] ^= 0x20;
        bad.push_back(damaged);
    }
    // A well-formed entry after the end line is refused too, as nothing may follow that line.
    bad.push_back(whole + "i\textra\t1\n");
    bad.push_back("level\t4\nname\tx\n"); // a file of another format
    for (const std::string& bytes : bad)
    {
        SCOPED_TRACE(testing::PrintToString(bytes));
        UserDefaultsCloseStore();
        WriteFile(m_Path, bytes);
        // These bytes are no valid journal. They only need to be recognised after the move, which
        // shows that the journal is set aside unread together with its store file.
        WriteFile(Journal(), "changes that followed it");
        testing::internal::CaptureStdout();
        UserDefaultsOpenResult opened = Reopen();
        std::string printed = testing::internal::GetCapturedStdout();
        ASSERT_EQ(opened, UserDefaultsOpenResult::kRefused);
        EXPECT_NE(printed.find("refused"), std::string::npos);
        EXPECT_EQ(GetInteger("level"), -1);
        std::string aside = UserDefaultsRefusedFilePath().c_str();
        // The refused file keeps its bytes under the path the store reports, and its journal takes
        // the same path with .journal added.
        EXPECT_EQ(ReadFile(aside), bytes);
        EXPECT_EQ(ReadFile(aside + ".journal"), "changes that followed it");
        // Passes for an empty journal as well as for none, as both read as an empty string.
        EXPECT_EQ(ReadFile(Journal()), "");
        EXPECT_NE(access(m_Path.c_str(), F_OK), 0);
        // Clears the files set aside, so that the next bad file starts from the same folder
        // contents.
        std::remove(aside.c_str());
        std::remove((aside + ".journal").c_str());
    }
    // The store starts again from the defaults.
    ASSERT_TRUE(UserDefaultsSet("level", Integer(5)));
    // Nothing was synchronized here: one accepted change is enough for the next open to find a
    // store.
    ASSERT_EQ(Reopen(), UserDefaultsOpenResult::kLoaded);
    EXPECT_EQ(GetInteger("level"), 5);
}

TEST_F(UserDefaultsStore, ASecondRefusedFileDoesNotReplaceTheFirst)
{
    WriteFile(m_Path, "first");
    testing::internal::CaptureStdout();
    UserDefaultsOpenResult firstOpen = Reopen();
    // Copied now, because the next refusal changes the path that the call answers.
    std::string first = UserDefaultsRefusedFilePath().c_str();
    WriteFile(m_Path, "second");
    UserDefaultsOpenResult secondOpen = Reopen();
    // The capture ends before the assertions below. A failed one leaves the test at once, and a
    // capture still running would make the next test's capture abort.
    testing::internal::GetCapturedStdout();
    ASSERT_EQ(firstOpen, UserDefaultsOpenResult::kRefused);
    ASSERT_EQ(secondOpen, UserDefaultsOpenResult::kRefused);
    std::string second = UserDefaultsRefusedFilePath().c_str();
    EXPECT_NE(first, second);
    EXPECT_EQ(ReadFile(first), "first");
    EXPECT_EQ(ReadFile(second), "second");
}

// A store file with a correct end line around the entry lines.
std::string StoreFileOf(const std::string& lines, size_t count)
{
    std::string body = "OrvelPlayerPrefs 1\n" + lines;
    char end[48];
    // The checksum covers the first line and the entries, but not the end line itself. The longest
    // end line takes 4 + 20 + 1 + 8 + 1 characters and a closing zero, 35 bytes in all, so the
    // buffer has room.
    snprintf(end, sizeof(end), "end %zu %08" PRIx32 "\n", count, CRC32(body.data(), body.size()));
    return body + end;
}

TEST_F(UserDefaultsStore, EntriesWithAGoodChecksumButBadValuesAreRefused)
{
    // The count and checksum are right for each case, which leaves the entry itself as the only
    // ground for refusal. The integers stop at the largest 64-bit value: one more is refused and
    // not clamped. A number with letters after it, an unknown escape and an unknown kind are
    // refused as well.
    struct Case
    {
        const char* lines;
        size_t count;
        bool accepted;
    } cases[] = {
        {"b\tflag\t1\n", 1, true},
        {"b\tflag\t0\n", 1, true},
        {"b\tflag\t2\n", 1, false},
        {"b\tflag\t-1\n", 1, false},
        {"i\tflag\t9223372036854775807\n", 1, true},
        {"i\tflag\t9223372036854775808\n", 1, false},
        {"i\tflag\t12x\n", 1, false},
        {"f\tflag\tloud\n", 1, false},
        {"s\tflag\tan \\q escape\n", 1, false},
        {"x\tflag\tno such kind\n", 1, false},
        {"i\tflag\t1\ni\tflag\t2\n", 2, false}, // one key twice
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.lines);
        UserDefaultsCloseStore();
        WriteFile(m_Path, StoreFileOf(c.lines, c.count));
        testing::internal::CaptureStdout();
        UserDefaultsOpenResult opened = Reopen();
        testing::internal::GetCapturedStdout();
        UserDefaultValue value;
        if (c.accepted)
        {
            EXPECT_EQ(opened, UserDefaultsOpenResult::kLoaded);
            EXPECT_TRUE(UserDefaultsGet("flag", value));
            continue;
        }
        EXPECT_EQ(opened, UserDefaultsOpenResult::kRefused);
        // One bad line refuses the whole file. In the case with one key twice, not even the first
        // of the two values is kept.
        EXPECT_FALSE(UserDefaultsGet("flag", value));
        EXPECT_EQ(ReadFile(UserDefaultsRefusedFilePath().c_str()), StoreFileOf(c.lines, c.count));
        std::remove(UserDefaultsRefusedFilePath().c_str());
    }
}

// Finds a key of any kind, where GetInteger would answer -1 for a text.
bool Has(const char* key)
{
    UserDefaultValue value;
    return UserDefaultsGet(key, value);
}

TEST_F(UserDefaultsStore, AJournalIsReadUpToItsFirstDamagedOrCutRecord)
{
    ASSERT_TRUE(UserDefaultsSet("base", Integer(1)));
    ASSERT_TRUE(UserDefaultsSynchronize());
    const std::string storeFile = ReadFile(m_Path);
    // Synchronizing leaves no bytes in the journal, so all that is read from it later comes from
    // the two changes below.
    ASSERT_EQ(ReadFile(Journal()), "");
    ASSERT_TRUE(UserDefaultsSet("first", Integer(2)));
    // The offset just past the first record. It counts the journal's header too, which is written
    // along with the first change.
    const size_t firstEnd = ReadFile(Journal()).size();
    ASSERT_TRUE(UserDefaultsSet("second", Text("two")));
    const std::string journal = ReadFile(Journal());
    ASSERT_GT(journal.size(), firstEnd);
    ASSERT_EQ(ReadFile(m_Path), storeFile); // the changes are in the journal only

    struct Variant
    {
        std::string bytes;
        bool first;
        bool second;
    };
    std::vector<Variant> variants;
    // A record counts only when all of it is there. If the first ended at byte 40 of 70, a cut to
    // 55 bytes would keep the first change and drop the second, and only the full 70 would keep
    // both.
    for (size_t length = 0; length <= journal.size(); ++length)
        variants.push_back({journal.substr(0, length), length >= firstEnd, length == journal.size()});
    for (size_t i = 0; i < journal.size(); ++i)
    {
        std::string damaged = journal;
        damaged[i] ^= 0x01;
        // Reading stops at the first bad record. Damage before firstEnd therefore loses the second
        // change as well, although its own bytes are intact, while damage after it loses the
        // second alone.
        variants.push_back({damaged, i >= firstEnd, false});
    }
    for (const Variant& v : variants)
    {
        SCOPED_TRACE(testing::PrintToString(v.bytes));
        UserDefaultsCloseStore();
        WriteFile(Journal(), v.bytes);
        testing::internal::CaptureStdout();
        UserDefaultsOpenResult opened = Reopen();
        testing::internal::GetCapturedStdout();
        // A damaged journal does not make the store refused, unlike a damaged store file. The
        // changes before the damage are still loaded.
        ASSERT_EQ(opened, UserDefaultsOpenResult::kLoaded);
        EXPECT_EQ(GetInteger("base"), 1);
        EXPECT_EQ(Has("first"), v.first);
        EXPECT_EQ(Has("second"), v.second);
        // Opening does not fold the surviving changes into the store file.
        EXPECT_EQ(ReadFile(m_Path), storeFile);
        // The damaged end is cut away, so a change made now is read back.
        ASSERT_TRUE(UserDefaultsSet("third", Integer(3)));
        // The second open also shows that cutting the journal did not remove a record that had
        // been accepted.
        ASSERT_EQ(Reopen(), UserDefaultsOpenResult::kLoaded);
        EXPECT_EQ(GetInteger("third"), 3);
        EXPECT_EQ(Has("first"), v.first);
        EXPECT_EQ(Has("second"), v.second);
    }
}

TEST_F(UserDefaultsStore, AJournalPastTheLargestStoreKeepsItsRecordsAndLosesItsEnd)
{
    ASSERT_TRUE(UserDefaultsSet("first", Integer(1)));
    UserDefaultsCloseStore();
    const uintmax_t records = std::filesystem::file_size(Journal());
    // Growing the file fills it with zero bytes, which form no valid record. The added part alone
    // is as large as the largest store, so the journal is past that size whatever its records
    // take.
    std::filesystem::resize_file(Journal(), records + kUserDefaultsMaxStoreSize);
    testing::internal::CaptureStdout();
    ASSERT_EQ(Reopen(), UserDefaultsOpenResult::kLoaded);
    EXPECT_NE(testing::internal::GetCapturedStdout().find("ignored"), std::string::npos);
    EXPECT_EQ(GetInteger("first"), 1);
    // The file is cut back to exactly its records, so the next change is appended right behind
    // them.
    EXPECT_EQ(std::filesystem::file_size(Journal()), records);
    ASSERT_TRUE(UserDefaultsSet("second", Integer(2)));
    ASSERT_EQ(Reopen(), UserDefaultsOpenResult::kLoaded);
    EXPECT_EQ(GetInteger("second"), 2);
}

TEST_F(UserDefaultsStore, AJournalOfAnotherStoreFileIsIgnored)
{
    // Another store file, as a user may copy one in.
    const std::string other = m_Folder + "/other";
    // This replaces the store that the fixture opened. That one has written nothing so far, which
    // is why opening it again below still answers that it is missing.
    ASSERT_EQ(UserDefaultsOpenStore(other.c_str()), UserDefaultsOpenResult::kMissing);
    ASSERT_TRUE(UserDefaultsSet("level", Integer(9)));
    ASSERT_TRUE(UserDefaultsSynchronize());
    ASSERT_EQ(Reopen(), UserDefaultsOpenResult::kMissing);
    ASSERT_TRUE(UserDefaultsSet("level", Integer(1)));
    ASSERT_TRUE(UserDefaultsSynchronize());
    // The journal now holds 5 and names the store file that holds 1.
    ASSERT_TRUE(UserDefaultsSet("level", Integer(5))); // in the journal
    UserDefaultsCloseStore();

    // Only the store file is swapped. Its journal stays behind, but its header names the old file,
    // so the 5 is not applied and the copied 9 stands.
    WriteFile(m_Path, ReadFile(other));
    ASSERT_EQ(Reopen(), UserDefaultsOpenResult::kLoaded);
    EXPECT_EQ(GetInteger("level"), 9);
}

TEST_F(UserDefaultsStore, AChangePastTheLargestStoreAnswersFalseAndChangesNothing)
{
    ASSERT_TRUE(UserDefaultsSet("big", Text("")));
    ASSERT_TRUE(UserDefaultsSet("small", Integer(1)));
    ASSERT_TRUE(UserDefaultsSynchronize());
    // The file already counts the key and everything around its empty text. Each x adds one byte,
    // so a text of this length brings the file to exactly the limit. With a limit of 1000 and a
    // file of 100 bytes, the room would be 900.
    const size_t room = kUserDefaultsMaxStoreSize - ReadFile(m_Path).size();
    ASSERT_TRUE(UserDefaultsSet("big", Text(std::string(room, 'x'))));
    ASSERT_TRUE(UserDefaultsSynchronize());
    // The limit itself is still allowed; only going past it is refused.
    EXPECT_EQ(std::filesystem::file_size(m_Path), kUserDefaultsMaxStoreSize);

    testing::internal::CaptureStdout();
    // From here the store is full. A change is judged by the size of the store after it, so one
    // byte more is too much, whether it comes from a longer text, a new key or another digit.
    EXPECT_FALSE(UserDefaultsSet("big", Text(std::string(room + 1, 'x'))));
    EXPECT_FALSE(UserDefaultsSet("new key", Integer(1)));
    EXPECT_FALSE(UserDefaultsSet("small", Integer(10))); // one digit more
    EXPECT_NE(testing::internal::GetCapturedStdout().find("nothing was changed"), std::string::npos);
    // Replacing one digit by another needs no room, so a full store can still be changed. This
    // would fail if a refused change had been added to the size.
    EXPECT_TRUE(UserDefaultsSet("small", Integer(2))); // the same size
    EXPECT_FALSE(Has("new key"));

    ASSERT_EQ(Reopen(), UserDefaultsOpenResult::kLoaded);
    UserDefaultValue big;
    ASSERT_TRUE(UserDefaultsGet("big", big));
    // The earlier text is still there in full, so the refused longer one did not replace it.
    EXPECT_EQ(big.text.size(), room);
    EXPECT_EQ(GetInteger("small"), 2);
    EXPECT_FALSE(Has("new key"));
}

TEST_F(UserDefaultsStore, AStoreThatIsALinkIsWrittenAtItsTargetAndStaysALink)
{
    struct Case
    {
        const char* name;
        bool absolute;
        bool targetExists;
    } cases[] = {
        {"an absolute link to a store", true, true},
        {"a relative link to no file yet", false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        UserDefaultsCloseStore();
        // Each case starts from an empty folder, so neither the link nor the target of the case
        // before is left.
        std::filesystem::remove_all(m_Folder);
        ASSERT_TRUE(std::filesystem::create_directories(m_Folder + "/real"));
        const std::string target = m_Folder + "/real/Prefs";
        if (c.targetExists)
        {
            // Written through its real path, so that the link made below leads to a store with a
            // value in it.
            UserDefaultsOpenStore(target.c_str());
            ASSERT_TRUE(UserDefaultsSet("old", Integer(7)));
            ASSERT_TRUE(UserDefaultsSynchronize());
            UserDefaultsCloseStore();
        }
        // A relative link is resolved from the folder that holds it, here m_Folder, and not from
        // the folder the process runs in.
        const std::string linkText = c.absolute ? target : "real/Prefs";
        ASSERT_EQ(symlink(linkText.c_str(), m_Path.c_str()), 0);
        // A link whose target does not exist yet counts as a missing store and is not refused.
        EXPECT_EQ(Reopen(),
                  c.targetExists ? UserDefaultsOpenResult::kLoaded : UserDefaultsOpenResult::kMissing);
        ASSERT_TRUE(UserDefaultsSet("level", Integer(3)));
        ASSERT_TRUE(UserDefaultsSynchronize());

        std::error_code error;
        // Putting a new store file in place of m_Path itself would turn the link into a plain
        // file. The new file has to go to the target's place instead.
        EXPECT_TRUE(std::filesystem::is_symlink(m_Path));
        EXPECT_EQ(std::filesystem::read_symlink(m_Path, error).string(), linkText);
        EXPECT_TRUE(std::filesystem::is_regular_file(target + ".journal"));
        // symlink_status does not follow links, so even a dangling link at the journal's path
        // would be noticed.
        EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(Journal())));
        // Opened by its real path, which shows that the changes made through the link are in the
        // target's files.
        ASSERT_EQ(UserDefaultsOpenStore(target.c_str()), UserDefaultsOpenResult::kLoaded);
        EXPECT_EQ(GetInteger("level"), 3);
        EXPECT_EQ(GetInteger("old"), c.targetExists ? 7 : -1);
    }
}

TEST_F(UserDefaultsStore, AStoreThatIsNoRegularFileIsRefusedAtOnce)
{
    // Opening a pipe to read normally waits until someone writes to it, so a store that did so
    // would hang here. Each case makes its object at the store's path and answers 0 on success.
    // The linked pipe joins two results with a bitwise or, which gives 0 only if both calls
    // succeeded.
    struct Case
    {
        const char* name;
        int (*make)(const std::string& path, const std::string& folder);
        std::filesystem::file_type type;
    } cases[] = {
        {"a pipe", [](const std::string& path, const std::string&) { return mkfifo(path.c_str(), 0600); },
         std::filesystem::file_type::fifo},
        {"a folder", [](const std::string& path, const std::string&) { return mkdir(path.c_str(), 0700); },
         std::filesystem::file_type::directory},
        {"a link to a pipe",
         [](const std::string& path, const std::string& folder)
         { return mkfifo((folder + "/pipe").c_str(), 0600) | symlink("pipe", path.c_str()); },
         std::filesystem::file_type::fifo},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        UserDefaultsCloseStore();
        std::filesystem::remove_all(m_Folder);
        ASSERT_TRUE(std::filesystem::create_directory(m_Folder));
        ASSERT_EQ(c.make(m_Path, m_Folder), 0);
        testing::internal::CaptureStdout();
        EXPECT_EQ(Reopen(), UserDefaultsOpenResult::kRefused);
        EXPECT_FALSE(Has("level"));
        // The change must fail as well. Otherwise a new store file could take the place of the
        // pipe or folder.
        EXPECT_FALSE(UserDefaultsSet("level", Integer(1)));
        std::string printed = testing::internal::GetCapturedStdout();
        EXPECT_NE(printed.find("refused because it is not a regular file"), std::string::npos) << printed;
        EXPECT_NE(printed.find("could not be written"), std::string::npos) << printed;
        // status follows links, so the third case reports the pipe behind the link. The type being
        // unchanged shows that the object was left in place.
        EXPECT_EQ(std::filesystem::status(m_Path).type(), c.type);
        // Such an object is not set aside as a damaged store file would be, so there is no path to
        // report.
        EXPECT_TRUE(UserDefaultsRefusedFilePath().empty());
    }
}

TEST_F(UserDefaultsStore, ASecondProcessReadsTheStoreButCannotWriteIt)
{
    ASSERT_TRUE(UserDefaultsSet("level", Integer(1)));
    // Closed before the fork, so that the child can take the store's lock.
    UserDefaultsCloseStore();
    // One pipe tells the parent that the child holds the store, and the other tells the child to
    // go on. The two steps would otherwise race.
    int toChild[2];
    int toParent[2];
    ASSERT_EQ(pipe(toChild), 0);
    ASSERT_EQ(pipe(toParent), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0)
    {
        // Holds the store open while the parent tries it, and writes after.
        char signal = UserDefaultsOpenStore(m_Path.c_str()) == UserDefaultsOpenResult::kLoaded &&
                              UserDefaultsSet("level", Integer(2))
                          ? 'y'
                          : 'n';
        // The read blocks until the parent has made its attempts, and the store stays open in the
        // child all that time.
        if (write(toParent[1], &signal, 1) != 1 || read(toChild[0], &signal, 1) != 1)
            _exit(2);
        // _exit leaves without running the test framework's cleanup, which belongs to the parent.
        // Code 1 means that a write failed and 2 that a pipe did.
        _exit(UserDefaultsSet("level", Integer(4)) && UserDefaultsSynchronize() ? 0 : 1);
    }
    char signal = 0;
    // Once this byte arrives, the child has opened the store and written 2, so the lock is
    // certainly taken.
    ASSERT_EQ(read(toParent[0], &signal, 1), 1);
    ASSERT_EQ(signal, 'y');

    {
        ScopedLogCapture log;
        EXPECT_EQ(Reopen(), UserDefaultsOpenResult::kLoaded);
        // The value comes from the change the child made, so a reader also sees what the holder
        // wrote before the open.
        EXPECT_EQ(GetInteger("level"), 2);
        EXPECT_FALSE(UserDefaultsSet("level", Integer(3)));
        EXPECT_FALSE(UserDefaultsRemove("level"));
        EXPECT_FALSE(UserDefaultsSet("name", Text("dropped")));
        // One warning names the store and the holder; the dropped changes add no line each.
        ASSERT_EQ(log.entries.size(), 1u);
        EXPECT_EQ(log.entries[0].type, kLogTypeWarning);
        // A search from the end that may only match at position 0 tests whether the message starts
        // with this text. What follows the colon is left open.
        EXPECT_EQ(log.entries[0].message.rfind("Player preferences \"" + m_Path + "\" are held by process " +
                                                   std::to_string(child) + ":",
                                               0),
                  0u)
            << log.entries[0].message;
    }

    // Lets the child make its last change, which must succeed although this process has the store
    // open too.
    ASSERT_EQ(write(toChild[1], "g", 1), 1);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    // With the child gone, opening again makes this process the writer. It loads the child's 4, so
    // the refused 3 left no trace.
    ASSERT_EQ(Reopen(), UserDefaultsOpenResult::kLoaded);
    EXPECT_EQ(GetInteger("level"), 4);
    EXPECT_TRUE(UserDefaultsSet("level", Integer(5)));
    for (int fd : {toChild[0], toChild[1], toParent[0], toParent[1]})
        close(fd);
}

// Lowers the largest file this process may write for its lifetime: a write
// past it is cut short and the next one fails, as on a full disk.
class FileSizeLimit
{
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &m_Saved);
        // Passing the limit raises this signal, which ends the process by default. When it is
        // ignored, the write fails with an error that the store can report.
        m_SavedHandler = signal(SIGXFSZ, SIG_IGN);
        rlimit lowered = m_Saved;
        // Only the soft limit is lowered. The hard limit stays, so the destructor may raise the
        // soft one again without special rights. The limit holds for every file the process
        // writes, captured output included, so an object should live only around the call under
        // test.
        lowered.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &lowered);
    }
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &m_Saved);
        signal(SIGXFSZ, m_SavedHandler);
    }

private:
    rlimit m_Saved = {};
    sighandler_t m_SavedHandler = nullptr;
};

TEST_F(UserDefaultsStore, AFailedOrShortWriteIsReportedAndLeavesTheStoreAsItWas)
{
    // The first size fits in a journal record. The second is too large for the journal, so the
    // store has to write a whole new file, which takes another path through the code.
    struct Case
    {
        const char* name;
        size_t valueSize;
    } cases[] = {
        {"a record appended to the journal", 4000},
        {"a new store file", 256 << 10}, // more than the journal takes
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        UserDefaultsCloseStore();
        std::filesystem::remove_all(m_Folder);
        ASSERT_TRUE(std::filesystem::create_directory(m_Folder));
        ASSERT_EQ(Reopen(), UserDefaultsOpenResult::kMissing);
        ASSERT_TRUE(UserDefaultsSet("kept", Integer(1)));
        ASSERT_TRUE(UserDefaultsSynchronize());
        const std::string storeFile = ReadFile(m_Path);
        testing::internal::CaptureStdout();
        {
            // Half the size lets the write begin and then cuts it: 2000 bytes of a 4000 byte text,
            // or 131072 of 262144. The inner block ends the limit before the captured output is
            // read and the store is opened again.
            FileSizeLimit limit(c.valueSize / 2);
            EXPECT_FALSE(UserDefaultsSet("value", Text(std::string(c.valueSize, 'v'))));
        }
        EXPECT_NE(testing::internal::GetCapturedStdout().find("could not be written"), std::string::npos);
        EXPECT_EQ(ReadFile(m_Path), storeFile);
        // The new store file is written under this name first, and a failed attempt must not leave
        // it behind.
        EXPECT_FALSE(std::filesystem::exists(m_Path + ".tmp"));

        testing::internal::CaptureStdout();
        UserDefaultsCloseStore();
        UserDefaultsOpenResult opened = Reopen();
        testing::internal::GetCapturedStdout();
        ASSERT_EQ(opened, UserDefaultsOpenResult::kLoaded);
        EXPECT_EQ(GetInteger("kept"), 1);
        // The limit was lifted before the store was closed, yet closing did not write the value
        // that had been answered with false. Nor did the part that reached the disk come back as a
        // value.
        EXPECT_FALSE(Has("value"));
    }
}

TEST_F(UserDefaultsStore, AChangeThatCouldNotBeWrittenIsWrittenWithTheNextOne)
{
    struct Case
    {
        const char* name;
        bool folderMissing; // else the write is cut short
    } cases[] = {
        {"the store's folder could not be made yet", true},
        {"the write was cut short", false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The store's folder is made at the first change, provided its parent exists.
        const std::string parent = m_Folder + "/" + (c.folderMissing ? "later" : "now");
        // Two folders lie between the fixture's folder and the file. The store makes Prefs by
        // itself, but not the parent above it. Each case has its own parent, so both start with a
        // missing store.
        const std::string path = parent + "/Prefs/PlayerPrefs";
        if (!c.folderMissing)
        {
            ASSERT_EQ(mkdir(parent.c_str(), 0755), 0);
        }
        ASSERT_EQ(UserDefaultsOpenStore(path.c_str()), UserDefaultsOpenResult::kMissing);
        testing::internal::CaptureStdout();
        {
            // A limit of 0 lets no byte through, while the case with the missing folder needs no
            // limit to fail.
            FileSizeLimit limit(c.folderMissing ? RLIM_INFINITY : 0);
            // False here means not written yet. The value stays in memory, unlike a change refused
            // for its size, which is dropped.
            EXPECT_FALSE(UserDefaultsSet("early", Integer(1)));
        }
        testing::internal::GetCapturedStdout();
        if (c.folderMissing)
        {
            ASSERT_EQ(mkdir(parent.c_str(), 0755), 0);
        }
        // Answers true only once the store can be written, and takes the earlier change to the
        // disk with it. Writing just its own record would lose the first key at the next open.
        EXPECT_TRUE(UserDefaultsSet("late", Integer(2)));
        ASSERT_EQ(UserDefaultsOpenStore(path.c_str()), UserDefaultsOpenResult::kLoaded);
        EXPECT_EQ(GetInteger("early"), 1);
        EXPECT_EQ(GetInteger("late"), 2);
    }
}

// The writer's keys, set in this order each round: eight integers, then a
// text whose length changes every round, all holding the round number. The
// text is longer by the padding of the case under test.
constexpr int kRoundKeys = 9;
// Set before the fork, so the child inherits the same padding and both processes build the same
// text for a round.
size_t gRoundTextPadding = 0;

std::string RoundKey(int i)
{
    return "key" + std::to_string(i);
}

// With no padding, round 53 gives "53:" and round 54 gives "54:x". The varying length makes
// records and files differ in size from round to round, and lets the reader rebuild the exact text
// from the number alone.
std::string RoundText(int64_t round)
{
    return std::to_string(round) + ":" +
           std::string(static_cast<size_t>(round % 53) + gRoundTextPadding, 'x');
}

// The round number each key holds; -1 for a missing or malformed value.
std::vector<int64_t> ReadRound()
{
    std::vector<int64_t> values;
    for (int i = 0; i < kRoundKeys - 1; ++i)
        values.push_back(GetInteger(RoundKey(i).c_str()));
    UserDefaultValue text;
    int64_t round = -1;
    if (UserDefaultsGet(RoundKey(kRoundKeys - 1).c_str(), text) && text.kind == UserDefaultKind::kString)
    {
        // The conversion stops at the colon and yields the round. The whole text is then built
        // again and compared, so a text that is cut or mixed from two rounds does not count.
        round = std::stoll(text.text.c_str());
        if (RoundText(round) != text.text.c_str())
            round = -1;
    }
    values.push_back(round);
    return values;
}

// Called in the child only. Leaving with a status of its own lets the parent tell a failed write
// from its own kill.
void SetRoundKey(int i, int64_t round)
{
    bool written = i < kRoundKeys - 1 ? UserDefaultsSet(RoundKey(i).c_str(), Integer(round))
                                      : UserDefaultsSet(RoundKey(i).c_str(), Text(RoundText(round)));
    if (!written)
        _exit(2);
}

// Runs in the child until it is killed: carries on from where the store
// stands, one key per change. It writes a byte to `progress` once the store
// is open and another after each whole round, so the parent times its kill
// from the writer's own pace, however late or slowly the child runs.
[[noreturn]] void WriteRoundsForever(const std::string& path, int progress)
{
    if (UserDefaultsOpenStore(path.c_str()) != UserDefaultsOpenResult::kLoaded)
        _exit(3);
    std::vector<int64_t> values = ReadRound();
    if (write(progress, "s", 1) != 1)
        _exit(4);
    // Finds the first key that the previous writer did not reach. If the keys hold 7 7 7 6 6 6 6 6
    // 6, next is 3 and round 7 is finished from there. If all nine hold 7, next is 9 and round 8
    // starts at key 0.
    int next = 0;
    while (next < kRoundKeys && values[static_cast<size_t>(next)] == values[0])
        ++next;
    int64_t round = next == kRoundKeys ? values[0] + 1 : values[0];
    // Ends the child by itself after ten seconds, so it does not run on if the parent is gone and
    // no kill comes.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < deadline)
    {
        for (int i = next % kRoundKeys; i < kRoundKeys; ++i)
            SetRoundKey(i, round);
        // Only the first round may start in the middle; each later one covers all the keys. This
        // order is what lets the parent expect new values first and old values after them.
        next = 0;
        ++round;
        (void)!write(progress, "r", 1); // a full pipe only loses a mark nobody reads
    }
    _exit(0);
}

TEST_F(UserDefaultsStore, EveryStoreLeftByAKilledWriterIsWhole)
{
    // Small changes are appended to the journal; a text longer than the
    // journal may grow folds everything into a new store file each round.
    struct Case
    {
        const char* name;
        size_t textPadding;
        int kills;
        bool killsDuringCompaction; // some kill must find the new store file half written
    } cases[] = {
        {"appending to the journal", 0, 60, false},
        {"a new store file every round", 96 << 10, 150, true},
    };
    // The fixed seed repeats the same fractions in each run, though the moment a kill lands still
    // depends on the machine.
    std::mt19937 random(12345);
    std::uniform_real_distribution<double> roundsBeforeKill(0.0, 2.0);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        gRoundTextPadding = c.textPadding;
        ASSERT_EQ(Reopen(), UserDefaultsOpenResult::kMissing);
        for (int i = 0; i < kRoundKeys; ++i)
            ASSERT_TRUE(
                UserDefaultsSet(RoundKey(i).c_str(), i < kRoundKeys - 1 ? Integer(1) : Text(RoundText(1))));
        // Round 1 is complete in a store file before the first writer starts, since the writer
        // gives up unless its open loads a store.
        ASSERT_TRUE(UserDefaultsSynchronize());
        int killsDuringCompaction = 0;
        std::chrono::steady_clock::duration roundTime{};
        for (int iteration = 0; iteration < c.kills; ++iteration)
        {
            UserDefaultsCloseStore(); // the writer takes the store's lock
            int progress[2];
            ASSERT_EQ(pipe2(progress, O_CLOEXEC), 0);
            pid_t child = fork();
            ASSERT_GE(child, 0);
            if (child == 0)
            {
                close(progress[0]);
                fcntl(progress[1], F_SETFL, O_NONBLOCK);
                WriteRoundsForever(m_Path, progress[1]);
            }
            // With the parent's copy of the write end closed, the read below answers 0 if the
            // child dies early. Otherwise it would wait forever.
            close(progress[1]);
            char mark = 0;
            // Waits for the mark sent after the open, so the time the child needs to start is not
            // counted in the delay before the kill.
            bool started = read(progress[0], &mark, 1) == 1;
            if (iteration == 0)
            {
                // The first writer runs one whole round: its time scales every later kill's delay.
                auto begin = std::chrono::steady_clock::now();
                started = started && read(progress[0], &mark, 1) == 1;
                roundTime = std::chrono::steady_clock::now() - begin;
            }
            else if (c.killsDuringCompaction && iteration % 3 == 1)
            {
                // Every third kill waits for the new store file to appear, so that
                // a loaded machine's timing cannot make every kill miss it. The first
                // round may have run on an idle machine, so the wait has a floor.
                const auto wait =
                    std::max<std::chrono::steady_clock::duration>(4 * roundTime, std::chrono::seconds(2));
                const auto deadline = std::chrono::steady_clock::now() + wait;
                const std::string temporary = m_Path + ".tmp";
                // Polls without sleeping, because the file may exist for a short time only and a
                // pause could miss it. If the deadline passes, the kill goes ahead anyway.
                while (access(temporary.c_str(), F_OK) != 0 && std::chrono::steady_clock::now() < deadline)
                {
                }
            }
            else
            {
                // The delay lies between zero and two measured rounds, so kills are spread over
                // the whole round and also fall on the step from one round to the next.
                std::this_thread::sleep_for(roundTime * roundsBeforeKill(random));
            }
            kill(child, SIGKILL);
            int status = 0;
            // Waiting until the child has ended makes sure that its lock is gone before the store
            // is opened again.
            ASSERT_EQ(waitpid(child, &status, 0), child);
            close(progress[0]);
            // A writer that left by itself would mean a failed call or a passed deadline, and the
            // checks below would prove nothing about a kill.
            ASSERT_TRUE(WIFSIGNALED(status))
                << "the writer stopped by itself with status " << WEXITSTATUS(status);
            ASSERT_TRUE(started) << "the writer never opened the store";
            // Looked at before the store is opened again. A temporary file still present means the
            // kill came before the new store file was put in place.
            killsDuringCompaction += access((m_Path + ".tmp").c_str(), F_OK) == 0;

            testing::internal::CaptureStdout(); // a cut record is reported
            UserDefaultsOpenResult opened = Reopen();
            testing::internal::GetCapturedStdout();
            ASSERT_EQ(opened, UserDefaultsOpenResult::kLoaded) << "iteration " << iteration;
            // Old or new value per key: the first keys hold round r, the rest r - 1.
            std::vector<int64_t> values = ReadRound();
            // Values of 8 8 8 7 7 7 7 7 7 give a split of 3, and all later keys must hold 7. A
            // sequence such as 8 8 7 8 fails, as a later change would have survived an earlier
            // one, and so does the -1 of a lost or malformed value. If all keys agree, there is
            // nothing left to compare.
            size_t split = 1;
            while (split < values.size() && values[split] == values[0])
                ++split;
            for (size_t i = split; i < values.size(); ++i)
                ASSERT_EQ(values[i], values[0] - 1) << "iteration " << iteration << ", key " << i;
        }
        // The first key starts at 1, so a value above 2 means that round 2 was completed and
        // another begun.
        EXPECT_GT(ReadRound()[0], 2) << "the writer made no progress";
        if (c.killsDuringCompaction)
        {
            // Fifty of the 150 kills wait for the temporary file, and at least one of all the
            // kills must have found it. Without this check the case could pass although no kill
            // ever hit that step.
            EXPECT_GT(killsDuringCompaction, 0);
        }
        UserDefaultsCloseStore();
        std::filesystem::remove_all(m_Folder);
        // The next case expects a missing store, and the store needs its folder to exist.
        std::filesystem::create_directory(m_Folder);
    }
}
} // namespace

namespace
{
using UserDefaultsStoreThreaded = PreferencesStoreTest;

// Four threads set 25 keys each, 100 in all, and no two threads share a key. Each thread reads its
// value back at once while the others write, so both the reads and the writes overlap.
TEST_F(UserDefaultsStoreThreaded, WritersOnSeveralThreadsLoseNothing)
{
    constexpr int kThreads = 4;
    constexpr int kKeysPerThread = 25;
    std::vector<std::thread> writers;
    // The thread number is captured by value, because the loop variable goes on changing while the
    // threads run.
    for (int t = 0; t < kThreads; ++t)
        writers.emplace_back(
            [t]
            {
                for (int i = 0; i < kKeysPerThread; ++i)
                {
                    std::string key = "thread" + std::to_string(t) + "-" + std::to_string(i);
                    // The values are unique, so a mix-up between keys would show: thread 2 stores
                    // 2007 under "thread2-7".
                    EXPECT_TRUE(UserDefaultsSet(key.c_str(), Integer(t * 1000 + i)));
                    EXPECT_EQ(GetInteger(key.c_str()), t * 1000 + i);
                }
            });
    for (std::thread& writer : writers)
        writer.join();
    // All writers have been joined, so the open meets no change in progress. It loads from the
    // disk, where a record lost or damaged by two overlapping appends would leave a key missing.
    ASSERT_EQ(Reopen(), UserDefaultsOpenResult::kLoaded);
    for (int t = 0; t < kThreads; ++t)
        for (int i = 0; i < kKeysPerThread; ++i)
            EXPECT_EQ(GetInteger(("thread" + std::to_string(t) + "-" + std::to_string(i)).c_str()),
                      t * 1000 + i);
}
} // namespace
