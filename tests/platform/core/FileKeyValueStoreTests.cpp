#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include "platform/core/FileKeyValueStore.h"
#include "platform/core/Log.h"
#include "platform/core/StoreDocument.h"
#include "tests/platform/core/CoreTestSupport.h"

namespace core {
namespace {

using testing_support::readText;
using testing_support::TempFolder;
using testing_support::writeText;

class FileKeyValueStoreTest : public testing::Test {
protected:
    std::filesystem::path folder() const { return temp_ / "com.example.app"; }
    std::filesystem::path file() const { return folder() / FileKeyValueStore::kFileName; }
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
        auto store = FileKeyValueStore::open(folder());
        ASSERT_TRUE(store);
        EXPECT_TRUE(store->values().empty());
        EXPECT_TRUE(store->setBool("b", false));
        EXPECT_TRUE(store->setInteger("i", 1));
        EXPECT_TRUE(store->setDouble("d", 1.0));
        EXPECT_TRUE(store->setString("s", "1"));
        EXPECT_TRUE(store->setData("data", Data{'{', '}'}));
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
    store->setInteger("n", 4);
    // No temporary files are left behind.
    EXPECT_EQ(folderEntries(), std::vector<std::string>{FileKeyValueStore::kFileName});
    EXPECT_EQ(store->file(), file());
    struct stat info {};
    ASSERT_EQ(::stat(file().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);  // settings are the user's own
}

TEST_F(FileKeyValueStoreTest, ReplacesTheFileInsteadOfRewritingItInPlace) {
    auto store = FileKeyValueStore::open(folder());
    ASSERT_TRUE(store);
    store->setString("k", "old");
    std::string oldText = readText(file());
    // A second name for the old file: an in-place rewrite would change what it shows.
    auto oldLink = temp_ / "old-link";
    ASSERT_EQ(::link(file().c_str(), oldLink.c_str()), 0);
    store->setString("k", "new");
    EXPECT_EQ(readText(oldLink), oldText);
    auto now = parseStoreDocument(readText(file()));
    ASSERT_TRUE(now);
    EXPECT_EQ(now->at("k"), StoreValue(std::string("new")));
}

TEST_F(FileKeyValueStoreTest, LeftoverTemporaryFilesDoNotMatter) {
    // A save interrupted before its rename leaves a temporary file and the old content.
    writeText(file(), serializeStoreDocument({{"k", std::string("kept")}}));
    writeText(folder() / "defaults.json.tmp-AbC123", R"({"k": {"type": "str)");
    auto store = FileKeyValueStore::open(folder());
    ASSERT_TRUE(store);
    EXPECT_EQ(store->stringValue("k"), "kept");
}

TEST_F(FileKeyValueStoreTest, CorruptFileIsMovedAsideAndTheStoreStartsEmpty) {
    for (const char* garbage : {"{\"k\": {\"type\": \"bool\", \"value\": tru", "[1, 2]",
                                R"({"k": {"type": "bool", "value": "yes"}})", "\xff\xfe"}) {
        writeText(file(), garbage);
        LogCapture capture;
        auto store = FileKeyValueStore::open(folder());
        ASSERT_TRUE(store) << garbage;
        EXPECT_TRUE(store->values().empty()) << garbage;
        ASSERT_EQ(capture.messages("", LogLevel::error).size(), 1u) << garbage;
        EXPECT_NE(capture.messages("", LogLevel::error)[0].find("is corrupt"), std::string::npos);
        EXPECT_FALSE(std::filesystem::exists(file())) << garbage;
        EXPECT_EQ(readText(folder() / "defaults.json.corrupt"), garbage);

        // The store works afterwards and leaves the corrupt copy alone.
        EXPECT_TRUE(store->setBool("fresh", true));
        EXPECT_EQ(FileKeyValueStore::open(folder())->boolValue("fresh"), true);
        EXPECT_EQ(readText(folder() / "defaults.json.corrupt"), garbage);
        std::filesystem::remove(file());
    }
}

TEST_F(FileKeyValueStoreTest, UnreadableStoreOrFolderGivesNoStore) {
    LogCapture capture;
    // The store's file is a folder.
    std::filesystem::create_directories(file());
    EXPECT_FALSE(FileKeyValueStore::open(folder()));
    // The folder cannot be created: a file is in its way.
    writeText(temp_ / "blocked", "");
    EXPECT_FALSE(FileKeyValueStore::open(temp_ / "blocked"));
    EXPECT_FALSE(FileKeyValueStore::open(temp_ / "blocked" / "inner"));
    EXPECT_EQ(capture.messages("", LogLevel::error).size(), 3u);
}

TEST_F(FileKeyValueStoreTest, FailedSaveIsReportedAndKeepsTheValueInMemory) {
    auto store = FileKeyValueStore::open(folder());
    ASSERT_TRUE(store);
    store->setString("a", "1");
    // Something else takes the folder's place.
    std::filesystem::remove_all(folder());
    writeText(folder(), "not a folder");
    LogCapture capture;
    EXPECT_FALSE(store->setString("b", "2"));
    EXPECT_EQ(capture.messages("", LogLevel::error).size(), 1u);
    EXPECT_EQ(store->stringValue("b"), "2");
    EXPECT_EQ(readText(folder()), "not a folder");
}

TEST_F(FileKeyValueStoreTest, RecreatesAFolderRemovedSinceOpening) {
    auto store = FileKeyValueStore::open(folder());
    ASSERT_TRUE(store);
    std::filesystem::remove_all(folder());
    EXPECT_TRUE(store->setString("a", "1"));
    EXPECT_EQ(FileKeyValueStore::open(folder())->stringValue("a"), "1");
}

TEST_F(FileKeyValueStoreTest, SeesAndKeepsChangesMadeByOtherWriters) {
    auto first = FileKeyValueStore::open(folder());
    auto second = FileKeyValueStore::open(folder());
    ASSERT_TRUE(first && second);
    first->setString("from-first", "1");
    EXPECT_EQ(second->stringValue("from-first"), "1");
    second->setString("from-second", "2");
    first->setString("from-first-again", "3");  // must not drop second's key
    auto onDisk = parseStoreDocument(readText(file()));
    ASSERT_TRUE(onDisk);
    EXPECT_EQ(onDisk->size(), 3u);
    EXPECT_TRUE(onDisk->contains("from-second"));

    // A writer outside any store object, e.g. a tool.
    writeText(file(), serializeStoreDocument({{"tool", true}}));
    EXPECT_EQ(first->keys(), std::vector<std::string>{"tool"});
    std::filesystem::remove(file());
    EXPECT_FALSE(first->hasKey("tool"));
}

}  // namespace
}  // namespace core
