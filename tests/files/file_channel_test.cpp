// The file channel: how a file's bytes become text and number items, how records are written,
// and the single channel's open and close rules.
#include "files/file_channel.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fake_file_service.h"
#include "support/raised_error.h"

namespace quillfern {
namespace {

using testing::errorOf;
using testing::FakeFileService;

// Every text item of `contents`, read until the channel finds the end of the file.
std::vector<std::string> textItemsOf(const std::string& contents) {
    // The service is declared before the channel so that it outlives it: a file the channel still
    // holds counts itself out of the service's openFiles when it is destroyed.
    FakeFileService files;
    files.files["F"] = contents;
    FileChannel channel(files);
    channel.openForReading("F");
    std::vector<std::string> items;
    while (!channel.atEndOfFile()) items.push_back(channel.readTextItem());
    return items;
}

// Every number item of `contents`. An error raised by a conversion leaves the loop and the
// function, so items that fail to convert need a test that reads them one at a time.
std::vector<Single> numberItemsOf(const std::string& contents) {
    FakeFileService files;
    files.files["F"] = contents;
    FileChannel channel(files);
    channel.openForReading("F");
    std::vector<Single> items;
    while (!channel.atEndOfFile()) items.push_back(channel.readNumberItem());
    return items;
}

// `contents` is a std::string, not a char pointer, because some cases hold NUL bytes:
// std::string("A\0B,\0C", 6) keeps all six, where a pointer would stop after the A.
struct TextItemCase {
    const char* name;
    std::string contents;
    std::vector<std::string> expected;
};

TEST(TextItems, SplitAsTheReaderRulesSay) {
    // Literals with 1Ah are split because a hex escape takes every hex digit after it: "\x1AC"
    // would be one escape, not 1Ah and a C. In the block case 16380 P's and a comma fill offsets 0
    // to 16380, so the second item starts at 16381 and a 16384-byte block ends after its S,
    // leaving TUVWXYZ for the next read.
    const TextItemCase cases[] = {
        // Quoted items.
        {"quoted", "\"RENT\",400", {"RENT", "400"}},
        {"comma inside quotes", "\"A,B\",C", {"A,B", "C"}},
        {"line ends inside quotes", "\"A\r\nB\"\r\nC", {"A\r\nB", "C"}},
        {"blanks kept inside quotes", "\"  A  \"", {"  A  "}},
        {"no closing quote runs to the end", "\"A,B\r\nC", {"A,B\r\nC"}},
        {"blanks after the closing quote", "\"A\"   ,B", {"A", "B"}},
        {"text after the closing quote is the next item", "\"A\"B,C", {"A", "B", "C"}},
        {"empty quotes", "\"\",0", {"", "0"}},
        // Unquoted items.
        {"unquoted", "RENT,400", {"RENT", "400"}},
        {"leading and trailing blanks go", "   RENT   ,X", {"RENT", "X"}},
        {"leading tabs go, inner blanks stay", "\t\tA  B\r\n", {"A  B"}},
        {"trailing tab stays", "A\t,B", {"A\t", "B"}},
        {"empty between commas", "A,,B", {"A", "", "B"}},
        {"an empty line is one empty item", "A\r\n\r\nB", {"A", "", "B"}},
        {"a line of blanks is one empty item", "   \r\nB", {"", "B"}},
        {"a double quote inside is kept", "AB\"C,D", {"AB\"C", "D"}},
        {"no limit of 255", std::string(300, 'X') + ",Y", {std::string(300, 'X'), "Y"}},
        // Line ends: CR LF, a lone CR and a lone LF each end a line once.
        {"CR LF", "A\r\nB\r\n", {"A", "B"}},
        {"lone CR", "A\rB\r", {"A", "B"}},
        {"lone LF", "A\nB\n", {"A", "B"}},
        {"LF after a quoted item", "\"A\"\nB", {"A", "B"}},
        {"no line end at the end", "A\r\nB", {"A", "B"}},
        // The end of the file and the bytes it ignores.
        {"1Ah ends the file",
         "A,B\x1A"
         "C,D",
         {"A", "B"}},
        {"1Ah inside quotes ends the item",
         "\"AB\x1A"
         "CD\"",
         {"AB"}},
        {"NUL bytes are dropped", std::string("A\0B,\0C", 6), {"AB", "C"}},
        {"NUL between CR and LF", std::string("A\r\0\nB", 5), {"A", "B"}},
        {"NUL bytes inside quotes are dropped", std::string("\"A\0B\",C", 7), {"AB", "C"}},
        // An item across the end of the 16 KB block the channel reads at a time.
        {"an item across a block's end",
         std::string(16380, 'P') + ",QRSTUVWXYZ,R",
         {std::string(16380, 'P'), "QRSTUVWXYZ", "R"}},
    };
    // EXPECT_EQ does not stop the loop, so one run reports every failing case, each by its name.
    for (const TextItemCase& testCase : cases) {
        EXPECT_EQ(textItemsOf(testCase.contents), testCase.expected) << testCase.name;
    }
}

struct NumberItemCase {
    const char* name;
    std::string contents;
    std::vector<Single> expected;
};

TEST(NumberItems, SplitAndConvertAsTheReaderRulesSay) {
    // Two cases differ from text items: a quote is an ordinary character here, so "5" in quotes
    // does not begin with a number and gives 0, and a blank separates items. In the NUL case the
    // literal is split after \0 because \02 would be a single octal escape; dropping the NUL joins
    // 1 and 2 into 12.
    const NumberItemCase cases[] = {
        {"commas", "1,2.5,-3", {1, 2.5F, -3}},
        {"file forms", ".5,1.234568E+07", {0.5F, 12345680}},
        {"blanks around numbers", "  1  ,  2  \r\n3", {1, 2, 3}},
        // A blank ends the item; "1 2" is two numbers, not 12.
        {"a blank ends the item", "1 2", {1, 2}},
        {"text after the number is ignored", "12abc,7", {12, 7}},
        {"text alone reads as 0", "abc,7", {0, 7}},
        {"an empty item reads as 0", "1,,2", {1, 0, 2}},
        {"a quote has no meaning", "\"5\",6", {0, 6}},
        {"CR LF", "1\r\n2\r\n", {1, 2}},
        {"lone CR", "1\r2", {1, 2}},
        {"lone LF", "1\n2\n", {1, 2}},
        {"1Ah ends the file",
         "1,2\x1A"
         "3",
         {1, 2}},
        {"NUL bytes are dropped",
         std::string("1\0"
                     "2,3",
                     5),
         {12, 3}},
    };
    for (const NumberItemCase& testCase : cases) {
        EXPECT_EQ(numberItemsOf(testCase.contents), testCase.expected) << testCase.name;
    }
}

TEST(NumberItems, FailuresOfTheNumberItself) {
    FakeFileService files;
    // 1E+39 is above the largest single, about 3.4E+38, and 1.5% is refused outright instead of
    // being read as 1.5.
    files.files["F"] = "1E+39,1.5%,5";
    FileChannel channel(files);
    channel.openForReading("F");
    EXPECT_EQ(errorOf([&] { channel.readNumberItem(); }), overflow);
    EXPECT_EQ(errorOf([&] { channel.readNumberItem(); }), typeMismatch);
    // Reading 5 here shows that a failing item is taken together with its comma before the error
    // is raised. Otherwise the next read would meet the same item again.
    EXPECT_EQ(channel.readNumberItem(), 5);
}

TEST(Items, ARecordOfFiveItemsTakesItsLineEnd) {
    FakeFileService files;
    // Text and number reads move through the same position in the file. The CR LF after 70 has to
    // go with the 70: left behind, it would look like an empty line and the next number would be 0
    // instead of 650.
    files.files["F"] = "\"FOOD\",62.5,58,61.25,70\r\n650\r\n";
    FileChannel channel(files);
    channel.openForReading("F");
    EXPECT_EQ(channel.readTextItem(), "FOOD");
    EXPECT_EQ(channel.readNumberItem(), 62.5F);
    EXPECT_EQ(channel.readNumberItem(), 58);
    EXPECT_EQ(channel.readNumberItem(), 61.25F);
    EXPECT_EQ(channel.readNumberItem(), 70);
    EXPECT_EQ(channel.readNumberItem(), 650);
    EXPECT_TRUE(channel.atEndOfFile());
}

TEST(Items, ReadingPastTheEndFails) {
    // Each of these runs out without another item. Blanks with no line end are not an item, though
    // "   " followed by CR LF is an empty one, and the comma in "A," does not promise an item
    // after it.
    const std::string contents[] = {"", "   ", "A,", std::string("\0\0", 2),
                                    "\x1A"
                                    "A"};
    for (const std::string& file : contents) {
        FakeFileService files;
        files.files["F"] = file;
        FileChannel channel(files);
        channel.openForReading("F");
        // This is the one case with an item ahead of the end, so it is taken first.
        if (file == "A,") channel.readTextItem();
        EXPECT_EQ(errorOf([&] { channel.readTextItem(); }), inputPastEndOfFile) << file;
        // The failed text read must leave the channel at the end, so that a further read fails in
        // the same way.
        EXPECT_EQ(errorOf([&] { channel.readNumberItem(); }), inputPastEndOfFile) << file;
    }
}

TEST(Items, AtEndOfFileLooksWithoutTaking) {
    FakeFileService files;
    files.files["F"] = "  A";
    FileChannel channel(files);
    channel.openForReading("F");
    // Asked twice on purpose: if the look used up the A, the second call would find the end and
    // the read below would have nothing to return.
    EXPECT_FALSE(channel.atEndOfFile());
    EXPECT_FALSE(channel.atEndOfFile());
    EXPECT_EQ(channel.readTextItem(), "A");
    EXPECT_TRUE(channel.atEndOfFile());
}

TEST(Items, TheFileIsReadInBlocksNotByteByByte) {
    FakeFileService files;
    std::string contents;
    // A line is 15 bytes: 5 for the quoted ROW, 8 for the four commas and digits, 2 for CR LF. In
    // 16 KB blocks, 5000 lines take five reads with data and one that returns 0, which the service
    // counts too.
    for (int line = 0; line < 5000; ++line) contents += "\"ROW\",1,2,3,4\r\n";
    files.files["F"] = contents;
    FileChannel channel(files);
    channel.openForReading("F");
    while (!channel.atEndOfFile()) channel.readTextItem();
    // 75000 bytes: a handful of block reads and the one that finds the end.
    EXPECT_LT(files.readCalls, 20);
}

// Writing.

std::string writtenFile(const std::vector<std::vector<RecordItem>>& records) {
    FakeFileService files;
    FileChannel channel(files);
    channel.openForWriting("F");
    for (const auto& record : records) channel.writeRecord(record);
    // The close has to come before the look at the map, since the service only stores the file on
    // commit.
    channel.closeChannel();
    // at() throws when no file was put in place, where operator[] would add an empty one and hide
    // the failure.
    return files.files.at("F");
}

// Numbers are written without padding: 0.5 loses its leading zero, and 12345678 is rounded to
// seven digits and goes to exponent form.
TEST(Records, ItemsJoinedByCommasAndEndedByCrLf) {
    EXPECT_EQ(
        writtenFile({{TextString("RENT"), Single(400), Single(0), Single(0.5F), Single(12345678)}}),
        "\"RENT\",400,0,.5,1.234568E+07\r\n");
    EXPECT_EQ(writtenFile({{Single(-650)}}), "-650\r\n");
    // Opening and closing with no records still puts an empty file in place.
    EXPECT_EQ(writtenFile({}), "");
    const std::string longText(1000, 'L');
    EXPECT_EQ(writtenFile({{longText}}), "\"" + longText + "\"\r\n");
}

TEST(Records, ADoubleQuoteIsWrittenAsASingleQuote) {
    // "12" PIPE" would end the item after 12 on reading and shift every item after it.
    EXPECT_EQ(writtenFile({{TextString("12\" PIPE"), Single(3)}}), "\"12' PIPE\",3\r\n");
}

TEST(Records, A1AhIsLeftOutOfTheText) {
    // "A<1Ah>B",5 would end the file after A on reading, losing every item after it.
    EXPECT_EQ(writtenFile({{TextString("A\x1A"
                                       "B"),
                            Single(5)},
                           {Single(7)}}),
              "\"AB\",5\r\n7\r\n");
}

TEST(Records, AWrittenFileReadsBackItemForItem) {
    // The texts are ones that only survive in quotes: unquoted, "A, B" would split at its comma
    // and "  C" would lose its leading blanks.
    const std::string file = writtenFile(
        {{TextString("A, B"), Single(1.5F)}, {TextString("  C"), Single(-2)}, {Single(7)}});
    FakeFileService files;
    files.files["F"] = file;
    FileChannel channel(files);
    channel.openForReading("F");
    EXPECT_EQ(channel.readTextItem(), "A, B");
    EXPECT_EQ(channel.readNumberItem(), 1.5F);
    EXPECT_EQ(channel.readTextItem(), "  C");
    EXPECT_EQ(channel.readNumberItem(), -2);
    EXPECT_EQ(channel.readNumberItem(), 7);
    EXPECT_TRUE(channel.atEndOfFile());
}

// The one channel.

TEST(Channel, HoldsOneFileAtATime) {
    FakeFileService files;
    files.files["F"] = "A";
    FileChannel channel(files);
    channel.openForReading("F");
    EXPECT_EQ(errorOf([&] { channel.openForReading("F"); }), fileAlreadyOpen);
    // The second refusal also shows that the first one left the open file as it was.
    EXPECT_EQ(errorOf([&] { channel.openForWriting("G"); }), fileAlreadyOpen);
    channel.closeChannel();
    EXPECT_FALSE(channel.isOpen());
    // The count only falls when the file object is destroyed, so closing must drop the object and
    // not just mark the channel closed.
    EXPECT_EQ(files.openFiles, 0);
    channel.closeChannel();  // closing a closed channel does nothing
    channel.openForWriting("G");
    EXPECT_EQ(errorOf([&] { channel.openForReading("F"); }), fileAlreadyOpen);
}

TEST(Channel, RefusalsOfTheFileServicePassThrough) {
    FakeFileService files;
    FileChannel channel(files);
    EXPECT_EQ(errorOf([&] { channel.openForReading("MISSING"); }), fileNotFound);
    files.openForWritingError = pathFileAccessError;
    // Getting the service's own error, and not fileAlreadyOpen, shows that the failed open before
    // it left the channel free.
    EXPECT_EQ(errorOf([&] { channel.openForWriting("F"); }), pathFileAccessError);
    EXPECT_FALSE(channel.isOpen());
}

TEST(Channel, ADiskFullAtCloseFreesTheChannelAndKeepsTheOldFile) {
    FakeFileService files;
    files.files["F"] = "OLD";
    files.diskSpace = 4;
    FileChannel channel(files);
    channel.openForWriting("F");
    // The record comes to 15 bytes with its quotes and CR LF, more than the 4 that fit, yet
    // nothing is raised here: the channel holds the bytes back, and the service first sees them at
    // the close.
    channel.writeRecord({TextString("NEW CONTENT")});
    EXPECT_EQ(errorOf([&] { channel.closeChannel(); }), diskFull);
    EXPECT_FALSE(channel.isOpen());
    // The file must be dropped even though the close raised an error; the commit is never reached,
    // so the old contents stay.
    EXPECT_EQ(files.openFiles, 0);
    EXPECT_EQ(files.files["F"], "OLD");
}

TEST(Channel, ADiskFullWhileWritingGivesTheFileUp) {
    FakeFileService files;
    files.files["F"] = "OLD";
    // A record of 100 R's is 104 bytes with quotes and CR LF. 192 of them make 19968 bytes and the
    // 193rd passes the limit, so the 1000 records are far more than the disk takes and the error
    // comes up inside the loop.
    files.diskSpace = 20000;
    FileChannel channel(files);
    channel.openForWriting("F");
    const std::string row(100, 'R');
    // The error ends the loop at the record that raised it. If none is raised, value_or gives 0
    // and the check below fails.
    const int code = errorOf([&] {
                         for (int record = 0; record < 1000; ++record) channel.writeRecord({row});
                     }).value_or(0);
    EXPECT_EQ(code, diskFull);
    // Not even the close at the end of the program puts the broken file in place.
    channel.closeAtEnd();
    EXPECT_EQ(files.files["F"], "OLD");
    EXPECT_EQ(files.openFiles, 0);
}

TEST(Channel, ReleaseDropsTheFileWithoutWritingIt) {
    FakeFileService files;
    files.files["F"] = "OLD";
    FileChannel channel(files);
    channel.openForWriting("F");
    channel.writeRecord({TextString("NEW")});
    // Unlike a close, release neither writes the held record nor commits, so the old file
    // survives.
    channel.release();
    EXPECT_FALSE(channel.isOpen());
    EXPECT_EQ(files.files["F"], "OLD");
    // The same channel can open the file again straight away, which it would refuse if release had
    // left it open.
    channel.openForReading("F");
    EXPECT_EQ(channel.readTextItem(), "OLD");
}

TEST(Channel, TheEndOfTheProgramWritesOutAndCloses) {
    FakeFileService files;
    FileChannel channel(files);
    channel.openForWriting("F");
    channel.writeRecord({Single(1)});
    // With no earlier write error, closeAtEnd does what closeChannel does: it writes the held
    // bytes, commits the file and frees the channel.
    channel.closeAtEnd();
    EXPECT_EQ(files.files["F"], "1\r\n");
    EXPECT_FALSE(channel.isOpen());
}

}  // namespace
}  // namespace quillfern
