// Booth texts reach the bulletins without control characters: a booth file holding escape
// sequences must not clear or query the screens of the callers who read the bulletin.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "bulletin/bulletin_maker.h"
#include "tests/harness/session_harness.h"

namespace ballotix {
namespace {

enum class Field { kCreator, kCreatedOn, kQuestion, kChoice };

struct ShownCase {
    const char* name;
    Field field;
    std::string stored;  // as the booth file holds it
    std::string shown;   // as both bulletins must show it
};

void PrintTo(const ShownCase& c, std::ostream* os) {
    *os << c.name;
}

// Which text of the case the booth file holds: the stored one, or the one shown.
enum class CaseText { kStored, kShown };

std::vector<std::string> BoothLines(const ShownCase& c, CaseText which) {
    const std::string& text = which == CaseText::kStored ? c.stored : c.shown;
    const auto pick = [&](Field f, const std::string& plain) {
        return c.field == f ? text : plain;
    };
    return {"Seasons",
            pick(Field::kCreator, "ANN BELL"),
            pick(Field::kCreatedOn, "1-05-94"),
            "no",
            "no",
            "3",
            "0",
            pick(Field::kQuestion, "Which one?"),
            "2",
            "1",
            pick(Field::kChoice, "Summer"),
            "2",
            "Winter"};
}

struct Bulletins {
    std::string ascii;
    std::string ansi;
    std::string boothFile;  // the booth file after the run
};

Bulletins MakeBulletins(const std::vector<std::string>& booth) {
    test::ScratchDir dir;
    dir.WriteLines("SEASONS.VTE", booth);
    dir.WriteLines("BALLOTIX.CFG",
                   {"2", "1", "100", "", "", "", "", "0", "1", "SEASONS", "Seasons"});
    BulletinContext ctx;
    EXPECT_EQ(RunBulletinMaker(ctx, {"BALLOTIX.CFG", "B.TXT", "B.ANS"}), 0);
    return {dir.Read("B.TXT"), dir.Read("B.ANS"), dir.Read("SEASONS.VTE")};
}

class BulletinShownTextTest : public ::testing::TestWithParam<ShownCase> {};

TEST_P(BulletinShownTextTest, ControlCharactersLeftOutFilesKeepTheirBytes) {
    const ShownCase& c = GetParam();
    const Bulletins stored = MakeBulletins(BoothLines(c, CaseText::kStored));
    const Bulletins clean = MakeBulletins(BoothLines(c, CaseText::kShown));
    // The same bulletins as a booth whose text never held the control characters, columns
    // included.
    EXPECT_EQ(stored.ascii, clean.ascii);
    EXPECT_EQ(stored.ansi, clean.ansi);
    EXPECT_NE(stored.ascii.find(c.shown), std::string::npos);
    EXPECT_EQ(stored.ascii.find('\x1b'), std::string::npos);
    EXPECT_EQ(stored.ansi.find("\x1b[2J"), std::string::npos);
    EXPECT_EQ(stored.ansi.find("\x1b[6n"), std::string::npos);
    // The booth file is only read.
    EXPECT_NE(stored.boothFile.find(c.stored), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(
    BoothTexts, BulletinShownTextTest,
    ::testing::Values(
        ShownCase{"CreatorClearsScreen", Field::kCreator, "ANN\x1b[2J BELL", "ANN[2J BELL"},
        ShownCase{"DateWithBellAndDelete", Field::kCreatedOn, "1-05\x07-94\x7f", "1-05-94"},
        ShownCase{"QuestionAsksCursor", Field::kQuestion, "\x1b[6nWhich\tone?", "[6nWhichone?"},
        ShownCase{"ChoiceClearsScreen", Field::kChoice, "Sum\x1b[2Jmer\x01", "Sum[2Jmer"},
        ShownCase{"ChoiceKeepsHighBytes", Field::kChoice, "Caf\x82 \x1b[0m\xb0",
                  "Caf\x82 [0m\xb0"}),
    [](const ::testing::TestParamInfo<ShownCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace ballotix
