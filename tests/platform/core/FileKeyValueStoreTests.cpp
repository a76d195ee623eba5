/*
 * Exercises the file-backed key-value store in a real folder: what it saves, how it treats damaged
 * or odd files, and how several stores and processes share one file. The tests open a store on the
 * fixture's folder, change it, and then judge the result from outside by reopening, parsing the
 * file, or looking at folder entries and inodes. A changed value is saved within the set call by
 * replacing the file, so no test has to flush. Failures are read from a LogCapture, which must
 * exist before the call that logs.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <set>

#include "platform/core/FileKeyValueStore.h"
#include "platform/core/Log.h"
#include "platform/core/StoreDocument.h"
#include "tests/platform/core/CoreTestSupport.h"

namespace core {
namespace {

using test::readText;
using test::TempFolder;
using test::writeText;

// The store folder is not created here, because several tests depend on the store making it. Tests
// that need files first create it through writeText or create_directories.
class FileKeyValueStoreTest : public testing::Test {
protected:
    std::filesystem::path folder() const { return temp_ / "com.example.app"; }
    std::filesystem::path file() const { return folder() / FileKeyValueStore::kFileName; }
    // Sorted because directory iteration has no fixed order. The folder has to exist, otherwise
    // the iterator throws.
    std::vector<std::string> folderEntries() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(folder()))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    TempFolder temp_;
};

TEST_F(FileKeyValueStoreTest, ValuesSurviveReopeningWithTheirTypes) {
    {
        // This store is destroyed at the end of the block, so what the reopened one returns can
        // come only from the file.
        auto store = FileKeyValueStore::open(folder());
        ASSERT_TRUE(store);
        EXPECT_TRUE(store->values().empty());
        EXPECT_TRUE(store->setBool("b", false));
        // The integer 1, the real 1.0 and the text "1" look alike once written, so they survive as
        // three types only if the type is stored beside the value. The data bytes below look like
        // JSON and must still come back as data.
        EXPECT_TRUE(store->setInteger("i", 1));
        EXPECT_TRUE(store->setDouble("d", 1.0));
        EXPECT_TRUE(store->setString("s", "1"));
        EXPECT_TRUE(store->setData("data", Data{'{', '}'}));
        // The half second shows that fractions of a date are kept.
        EXPECT_TRUE(store->setDate("date", Date::fromSecondsSince1970(1700000000.5)));
        EXPECT_TRUE(store->setString("gone", "x"));
        EXPECT_TRUE(store->removeValue("gone"));
    }
    auto reopened = FileKeyValueStore::open(folder());
    ASSERT_TRUE(reopened);
    StoreValues expected{{"b", false},
                         {"i", std::int64_t{1}},
                         {"d", 1.0},
                         {"s", std::string("1")},
                         {"data", Data{'{', '}'}},
                         {"date", Date::fromSecondsSince1970(1700000000.5)}};
    EXPECT_EQ(reopened->values(), expected);
    EXPECT_EQ(typeOf(*reopened->value("d")), StoreValueType::real);
}

TEST_F(FileKeyValueStoreTest, CreatesItsFolderAndWritesOnlyTheStoreFile) {
    auto store = FileKeyValueStore::open(folder());
    ASSERT_TRUE(store);
    EXPECT_TRUE(std::filesystem::is_directory(folder()));
    EXPECT_FALSE(std::filesystem::exists(file()));  // nothing written before the first change
    store->setInteger("n", 3);
    // The second save has an existing file to replace, which the first had not.
    store->setInteger("n", 4);
    // No temporary files are left behind.
    EXPECT_EQ(folderEntries(), std::vector<std::string>{FileKeyValueStore::kFileName});
    EXPECT_EQ(store->file(), file());
    struct stat info {};
    ASSERT_EQ(::stat(file().c_str(), &info), 0);
    // The mask drops the file type bits from st_mode and leaves the permissions.
    EXPECT_EQ(info.st_mode & 0777, 0600u);  // settings are the user's own
}

TEST_F(FileKeyValueStoreTest, ReplacesTheFileInsteadOfRewritingItInPlace) {
    auto store = FileKeyValueStore::open(folder());
    ASSERT_TRUE(store);
    store->setString("k", "old");
    std::string oldText = readText(file());
    // A second name for the old file: an in-place rewrite would change what it shows.
    auto oldLink = temp_ / "old-link";
    // A hard link is tied to the file's inode, not to its name. Renaming a new file over the
    // store's name leaves the link showing the old content, which is also what a reader holding
    // the old file open keeps seeing.
    ASSERT_EQ(::link(file().c_str(), oldLink.c_str()), 0);
    store->setString("k", "new");
    EXPECT_EQ(readText(oldLink), oldText);
    // The store's own name must by now lead to the new content, and to a complete document.
    auto now = parseStoreDocument(readText(file()));
    ASSERT_TRUE(now);
    EXPECT_EQ(now->at("k"), StoreValue(std::string("new")));
}

TEST_F(FileKeyValueStoreTest, SettingTheValueAlreadyStoredWritesNothing) {
    auto store = FileKeyValueStore::open(folder());
    ASSERT_TRUE(store);
    // Reads the inode number afresh at each call, as the name may lead to another file after a
    // save.
    auto inode = [this] {
        struct stat info {};
        EXPECT_EQ(::stat(file().c_str(), &info), 0);
        return info.st_ino;
    };
    ASSERT_TRUE(store->setString("k", "same"));
    ASSERT_TRUE(store->setData("d", Data{1, 2, 3}));
    const auto written = inode();
    // Every write replaces the file, so the same inode means no write.
    EXPECT_TRUE(store->setString("k", "same"));
    EXPECT_TRUE(store->setData("d", Data{1, 2, 3}));
    EXPECT_EQ(inode(), written);
    // Another value, or the same number of another type, is written.
    EXPECT_TRUE(store->setData("d", Data{1, 2, 4}));
    // The replacement is written while the old file still exists, so it cannot have been given the
    // same inode number.
    EXPECT_NE(inode(), written);
    EXPECT_TRUE(store->setInteger("n", 1));
    const auto withInteger = inode();
    // Equal as numbers but not as stored values. A comparison by number alone would skip this
    // write and leave an integer in the file.
    EXPECT_TRUE(store->setDouble("n", 1.0));
    EXPECT_NE(inode(), withInteger);
    auto reopened = FileKeyValueStore::open(folder());
    ASSERT_TRUE(reopened);
    EXPECT_EQ(reopened->value("d"), StoreValue(Data{1, 2, 4}));
    EXPECT_EQ(reopened->value("n"), StoreValue(1.0));
}

TEST_F(FileKeyValueStoreTest, LeftoverTemporaryFilesAreRemovedOnOpening) {
    // Saves killed before their rename leave temporary files and the old content.
    writeText(file(), serializeStoreDocument({{"k", std::string("kept")}}));
    // A temporary name is the store's file name, ".tmp-" and exactly six letters or digits. The
    // content does not matter: a half-written document goes as well as plain filler.
    writeText(folder() / "defaults.json.tmp-AbC123", R"({"k": {"type": "str)");
    writeText(folder() / "defaults.json.tmp-xYz789", std::string(1000, 'x'));
    // Not of our naming: left alone.
    for (const char* other : {"defaults.json.tmp-AbC12", "defaults.json.tmp-AbC1234",
                              "defaults.json.tmp-AbC-12", "other.json.tmp-AbC123", "notes"}) {
        // Each name misses the pattern in one way: five characters, seven, a hyphen among the six,
        // another base name, or no likeness at all. Loosening the match would delete files that
        // are not the store's.
        writeText(folder() / other, "mine");
    }
    auto store = FileKeyValueStore::open(folder());
    ASSERT_TRUE(store);
    EXPECT_EQ(store->stringValue("k"), "kept");
    EXPECT_EQ(folderEntries(),
              (std::vector<std::string>{"defaults.json", "defaults.json.tmp-AbC-12",
                                        "defaults.json.tmp-AbC12", "defaults.json.tmp-AbC1234",
                                        "notes", "other.json.tmp-AbC123"}));
    // Opening for reading only removes nothing.
    writeText(folder() / "defaults.json.tmp-AbC123", "");
    // Another process may be saving at this moment, and a store that only looks must leave its
    // temporary file in place.
    ASSERT_TRUE(FileKeyValueStore::open(folder(), {.readOnly = true}));
    EXPECT_TRUE(std::filesystem::exists(folder() / "defaults.json.tmp-AbC123"));
}

TEST_F(FileKeyValueStoreTest, CorruptFileIsMovedAsideAndTheStoreStartsEmpty) {
    // Three kinds of damage: JSON that breaks off, valid JSON that is not an object, and bytes
    // that are not UTF-8.
    for (const char* garbage :
         {"{\"k\": {\"type\": \"bool\", \"value\": tru", "[1, 2]", "\xff\xfe"}) {
        writeText(file(), garbage);
        LogCapture capture;
        auto store = FileKeyValueStore::open(folder());
        ASSERT_TRUE(store) << garbage;
        EXPECT_TRUE(store->values().empty()) << garbage;
        // Exactly two errors are expected, and the first has to say that the file is corrupt.
        ASSERT_EQ(capture.messages("", LogLevel::error).size(), 2u) << garbage;
        EXPECT_NE(capture.messages("", LogLevel::error)[0].find("is corrupt"), std::string::npos);
        EXPECT_FALSE(std::filesystem::exists(file())) << garbage;
        EXPECT_EQ(readText(folder() / "defaults.json.corrupt"), garbage);

        // The store works afterwards and leaves the corrupt copy alone.
        EXPECT_TRUE(store->setBool("fresh", true));
        EXPECT_EQ(FileKeyValueStore::open(folder())->boolValue("fresh"), true);
        EXPECT_EQ(readText(folder() / "defaults.json.corrupt"), garbage);
        // Both files go before the next round, which expects its copy under the plain ".corrupt"
        // name and not under a numbered one.
        std::filesystem::remove(file());
        std::filesystem::remove(folder() / "defaults.json.corrupt");
    }
}

// One bad entry must not cost the others: a launch would otherwise start as a fresh install.
TEST_F(FileKeyValueStoreTest, UnreadableEntriesAreDroppedAndTheOthersKept) {
    // Three of the five entries are unreadable, each in its own way: a value that does not fit its
    // type, an unknown type, and a bare number where an object belongs. "appstate" and "count" are
    // sound and must survive.
    const std::string original =
        R"({"appstate": {"type": "data", "value": "e30="},)"
        R"( "wrong": {"type": "bool", "value": "yes"}, "count": {"type": "integer", "value": 3},)"
        R"( "strange": {"type": "colour", "value": 1}, "bare": 7})";
    writeText(file(), original);
    LogCapture capture;
    auto store = FileKeyValueStore::open(folder());
    ASSERT_TRUE(store);
    EXPECT_EQ(store->values(),
              (StoreValues{{"appstate", Data{'{', '}'}}, {"count", std::int64_t{3}}}));
    for (const char* key : {"wrong", "strange", "bare"}) {
        // Each dropped key is named in exactly one error, so a loss can be traced to its entry.
        EXPECT_EQ(std::count_if(capture.records().begin(), capture.records().end(),
                                [key](const LogRecord& r) {
                                    return r.level == LogLevel::error &&
                                           r.message.find("dropped unreadable key \"" +
                                                          std::string(key) + "\"") !=
                                               std::string::npos;
                                }),
                  1)
            << key;
    }
    // The original is kept once, however often it is read again before the next save.
    EXPECT_EQ(readText(folder() / "defaults.json.corrupt"), original);
    // Opening does not repair the file, so this store meets the same damage again. It has to
    // recognise that the copy already exists, or each launch would add another one.
    ASSERT_TRUE(FileKeyValueStore::open(folder()));
    EXPECT_EQ(readText(file()), original);
    EXPECT_FALSE(std::filesystem::exists(folder() / "defaults.json.corrupt-2"));
    // The next save writes the kept entries only.
    EXPECT_TRUE(store->setBool("new", true));
    // The two entries kept from the damaged file and the new one make three.
    EXPECT_EQ(FileKeyValueStore::open(folder())->values().size(), 3u);
}

// Each damaged original is kept, up to a bounded number of copies (the oldest replaced).
TEST_F(FileKeyValueStoreTest, EachCorruptOriginalIsKeptOnce) {
    // Two more than the limit, so that replacing old copies is needed and happens more than once.
    const int total = FileKeyValueStore::kMaxCorruptCopies + 2;
    for (int i = 1; i <= total; ++i) {
        writeText(file(), "garbage " + std::to_string(i));
        // Distinct modification times, so "oldest" is well defined.
        std::filesystem::last_write_time(
            file(), std::filesystem::file_time_type::clock::now() + std::chrono::seconds(i));
        // The damaged file is moved aside here, which frees the name for the next round.
        ASSERT_TRUE(FileKeyValueStore::open(folder()));
    }
    std::set<std::string> kept;
    for (const auto& name : folderEntries()) {
        // The store file itself is gone after the last move, so only copies are left in the
        // folder.
        EXPECT_TRUE(name.starts_with("defaults.json.corrupt")) << name;
        kept.insert(readText(folder() / name));
    }
    // The set counts different contents. Reaching the limit exactly means that no original was
    // kept twice and no more copies were made than allowed.
    EXPECT_EQ(kept.size(), std::size_t(FileKeyValueStore::kMaxCorruptCopies));
    EXPECT_TRUE(kept.contains("garbage " + std::to_string(total)));
    EXPECT_TRUE(kept.contains("garbage " + std::to_string(total - 1)));
    EXPECT_FALSE(kept.contains("garbage 1"));
}

TEST_F(FileKeyValueStoreTest, ReadOnlyStoreOnlyReads) {
    writeText(file(), "not json");
    LogCapture capture;
    auto looking = FileKeyValueStore::open(folder(), {.readOnly = true});
    ASSERT_TRUE(looking);
    EXPECT_TRUE(looking->values().empty());
    // Writing is refused with false, so a caller can tell that nothing was saved.
    EXPECT_FALSE(looking->setString("k", "v"));
    // No copy is set aside and the damaged file is not moved, although the store starts empty just
    // as a writable one would.
    EXPECT_EQ(folderEntries(), std::vector<std::string>{"defaults.json"});
    EXPECT_EQ(readText(file()), "not json");
    // A missing folder is not created.
    EXPECT_TRUE(FileKeyValueStore::open(temp_ / "absent", {.readOnly = true}));
    EXPECT_FALSE(std::filesystem::exists(temp_ / "absent"));
}

// A FIFO or device in the file's place must not block opening, and an oversized file is not read
// whole: the store cannot be opened, and the odd file stays as it is.
TEST_F(FileKeyValueStoreTest, OddFilesAreRefusedAndLeftAlone) {
    std::filesystem::create_directories(folder());
    // Opening a FIFO for reading normally waits until someone writes to it, so a store that opened
    // it plainly would hang this test instead of failing it.
    ASSERT_EQ(::mkfifo(file().c_str(), 0600), 0);
    LogCapture capture;
    EXPECT_FALSE(FileKeyValueStore::open(folder()));
    EXPECT_TRUE(capture.contains(
        "", LogLevel::error,
        "Cannot read store cannot read " + file().string() + ": not a regular file"));
    struct stat info {};
    ASSERT_EQ(::stat(file().c_str(), &info), 0);
    EXPECT_TRUE(S_ISFIFO(info.st_mode));
    std::filesystem::remove(file());

    writeText(file(), "{}");
    // One byte above the limit tests the border itself. The file is only stretched, so the test
    // need not write that much data.
    std::filesystem::resize_file(file(), kMaxDocumentBytes + 1);
    EXPECT_FALSE(FileKeyValueStore::open(folder()));
    EXPECT_TRUE(capture.contains(
        "", LogLevel::error,
        "Cannot read store cannot read " + file().string() + ": larger than 16 MB"));
    EXPECT_EQ(std::filesystem::file_size(file()), kMaxDocumentBytes + 1);
    // An oversized file is not treated as corrupt: no copy appears beside it.
    EXPECT_EQ(folderEntries(), std::vector<std::string>{"defaults.json"});
}

// Writers in several processes, each its own keys: every key survives.
TEST_F(FileKeyValueStoreTest, ConcurrentWritersKeepEachOthersKeys) {
    constexpr int kWriters = 3;
    constexpr int kKeysEach = 100;
    // Creates the folder before the processes split, so the writers compete over the file and not
    // over making its folder.
    ASSERT_TRUE(FileKeyValueStore::open(folder()));
    std::vector<pid_t> children;
    for (int w = 0; w < kWriters; ++w) {
        pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        // The child reports only through its exit code. An ASSERT here would return from the test
        // body and let the child run on through the remaining tests, and _exit skips the exit
        // handlers and buffered output inherited from the parent.
        if (pid == 0) {
            auto store = FileKeyValueStore::open(folder());
            bool ok = store != nullptr;
            for (int k = 0; ok && k < kKeysEach; ++k)
                ok = store->setInteger("w" + std::to_string(w) + "-" + std::to_string(k), k);
            ::_exit(ok ? 0 : 1);
        }
        children.push_back(pid);
    }
    // All writers have to be finished before the file is read, and waiting also collects each exit
    // code.
    for (pid_t pid : children) {
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    auto onDisk = parseStoreDocument(readText(file()));
    ASSERT_TRUE(onDisk);
    // 3 writers with 100 keys each make 300. A save that wrote only what its own process knew
    // would erase keys the others had added in between.
    EXPECT_EQ(onDisk->size(), std::size_t(kWriters * kKeysEach));
}

TEST_F(FileKeyValueStoreTest, UnreadableStoreOrFolderGivesNoStore) {
    LogCapture capture;
    // The store's file is a folder.
    std::filesystem::create_directories(file());
    // A folder under the file's name is an error, not an empty store; otherwise the settings would
    // seem lost without a word.
    EXPECT_FALSE(FileKeyValueStore::open(folder()));
    // The folder cannot be created: a file is in its way.
    writeText(temp_ / "blocked", "");
    EXPECT_FALSE(FileKeyValueStore::open(temp_ / "blocked"));
    EXPECT_FALSE(FileKeyValueStore::open(temp_ / "blocked" / "inner"));
    // Three failed openings with one error each.
    EXPECT_EQ(capture.messages("", LogLevel::error).size(), 3u);
}

TEST_F(FileKeyValueStoreTest, FailedSaveIsReportedAndKeepsTheValueInMemory) {
    auto store = FileKeyValueStore::open(folder());
    ASSERT_TRUE(store);
    store->setString("a", "1");
    // Something else takes the folder's place.
    std::filesystem::remove_all(folder());
    // A plain file under the folder's name also keeps the store from creating the folder again, so
    // the save has no way to succeed.
    writeText(folder(), "not a folder");
    LogCapture capture;
    EXPECT_FALSE(store->setString("b", "2"));
    EXPECT_EQ(capture.messages("", LogLevel::error).size(), 1u);
    // The file is out of reach now, but the unsaved value must still be answered from memory, so
    // the running program keeps working with it.
    EXPECT_EQ(store->stringValue("b"), "2");
    EXPECT_EQ(readText(folder()), "not a folder");
}

TEST_F(FileKeyValueStoreTest, RecreatesAFolderRemovedSinceOpening) {
    auto store = FileKeyValueStore::open(folder());
    ASSERT_TRUE(store);
    // Nothing takes the folder's place this time, so the next save can create it again and
    // succeed.
    std::filesystem::remove_all(folder());
    EXPECT_TRUE(store->setString("a", "1"));
    EXPECT_EQ(FileKeyValueStore::open(folder())->stringValue("a"), "1");
}

TEST_F(FileKeyValueStoreTest, SeesAndKeepsChangesMadeByOtherWriters) {
    // Both stores open before anything is written, so neither knows the other's keys from its
    // opening.
    auto first = FileKeyValueStore::open(folder());
    auto second = FileKeyValueStore::open(folder());
    ASSERT_TRUE(first && second);
    first->setString("from-first", "1");
    // A read notices that the file has changed since this store last looked; values are not frozen
    // at opening.
    EXPECT_EQ(second->stringValue("from-first"), "1");
    second->setString("from-second", "2");
    // The first store has not read since the second one wrote. Its save must start from what is on
    // disk, or the result would hold two keys instead of three.
    first->setString("from-first-again", "3");  // must not drop second's key
    auto onDisk = parseStoreDocument(readText(file()));
    ASSERT_TRUE(onDisk);
    EXPECT_EQ(onDisk->size(), 3u);
    EXPECT_TRUE(onDisk->contains("from-second"));

    // A writer outside any store object, e.g. a tool.
    writeText(file(), serializeStoreDocument({{"tool", true}}));
    // The file decides, not memory: the tool's document replaced all three keys, so none of them
    // may linger in the store.
    EXPECT_EQ(first->keys(), std::vector<std::string>{"tool"});
    std::filesystem::remove(file());
    // A file that has disappeared counts as empty, so values read earlier are forgotten as well.
    EXPECT_FALSE(first->hasKey("tool"));
}

}  // namespace
}  // namespace core
