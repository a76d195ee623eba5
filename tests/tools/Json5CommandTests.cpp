/*
 * Feeds JSON5 files to calc-cli json5 and compares the exact bytes of both output streams and the
 * exit status. The fixture writes each document to a temporary folder and hands its path to the
 * command. A file that cannot be read or parsed is expected to give 1, and a wrong argument count
 * 2.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "tests/support/TempFolder.h"
#include "tests/tools/CliTestSupport.h"

namespace calc::cli {
namespace {

using test::CliRun;
using test::runCli;

class CalcCliJson5 : public testing::Test {
protected:
    // Binary mode keeps the bytes as given, and the temporary stream closes at the end of its
    // statement, so the file is complete before the command opens it.
    std::string write(const std::string& name, const std::string& bytes) {
        std::filesystem::path path = folder_ / name;
        std::ofstream(path, std::ios::binary) << bytes;
        return path.string();
    }

    ::test::TempFolder temp_;
    std::filesystem::path folder_ = temp_.path();
};

TEST_F(CalcCliJson5, PrintsCompactJsonInDocumentOrder) {
    // The second alpha replaces the array but keeps the first one's place, so "again" is printed
    // between zeta and q. The backslash before the line break in q joins the two lines, leaving
    // only the space.
    std::string path = write("doc.json5",
                             "// comment\n{zeta: 'z', alpha: [0x10, .5, 5., 1e3, -0,],\n"
                             "  'q': \"a\\\n b\", n: {x: NaN, y: -Infinity, z: +Infinity},\n"
                             "  big: 1e21, tiny: 1e-7, alpha: 'again',}\n");
    CliRun r = runCli({"json5", path});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out, R"({"zeta":"z","alpha":"again","q":"a b",)"
                     R"("n":{"x":NaN,"y":-Infinity,"z":Infinity},"big":1e+21,"tiny":1e-07})"
                     "\n");
}

TEST_F(CalcCliJson5, SyntaxErrorGivesLineAndColumn) {
    std::string path = write("broken.json5", "{\n  a: 1,\n  b: ?\n}\n");
    CliRun r = runCli({"json5", path});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    // Lines and columns count from 1: on the third line two spaces, "b", ":" and a space come
    // before the "?", which puts it in column 6.
    EXPECT_EQ(r.err, "error: 3:6: unexpected character '?'\n");
}

TEST_F(CalcCliJson5, EmptyFileIsASyntaxError) {
    CliRun r = runCli({"json5", write("empty.json5", "")});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "error: 1:1: unexpected end of input\n");
}

TEST_F(CalcCliJson5, UnreadableFileExitsWithStatusOne) {
    // The second path exists but is a folder, so being there is not enough to be readable.
    for (std::string path : {(folder_ / "missing.json5").string(), folder_.string()}) {
        CliRun r = runCli({"json5", path});
        EXPECT_EQ(r.status, 1) << path;
        EXPECT_EQ(r.out, "") << path;
        EXPECT_NE(r.err.find("cannot read " + path), std::string::npos) << r.err;
    }
}

// Read whole, so capped: a device without end is refused instead of read until memory runs out.
TEST_F(CalcCliJson5, InputWithoutEndIsCutOffAtTheCap) {
    CliRun r = runCli({"json5", "/dev/zero"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "calc-cli: cannot read /dev/zero: larger than 16 MB\n");
}

TEST_F(CalcCliJson5, WrongArgumentCountExitsWithStatusTwo) {
    std::string path = write("doc.json5", "{}");
    for (auto args : std::vector<std::vector<std::string>>{{"json5"}, {"json5", path, path}}) {
        CliRun r = runCli(args);
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.out, "");
        EXPECT_NE(r.err.find("json5 FILE"), std::string::npos) << r.err;  // the usage text
    }
}

}  // namespace
}  // namespace calc::cli
