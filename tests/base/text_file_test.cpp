/*
 * Runs the text file library against real files in a scratch directory, and checks the halt and
 * run-time error helpers it relies on. The fixture gives each test its own directory and removes
 * it afterwards, so tests share no files. A typical test puts exact bytes there, calls the library
 * with a name in other case or with backslashes, then compares the returned value, the raw bytes
 * or the directory listing. Failures come back either as a returned error number or as a thrown
 * RunError, which RunErrorOf turns into a comparable value.
 */
#include "base/text_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "base/halt.h"

namespace ballotix {
namespace {

class TextFileTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // mkdtemp writes the unique name over the six X characters, so this must be a writable
        // array and not a pointer to a literal.
        char templ[] = "/tmp/bx_text_file_XXXXXX";
        ASSERT_NE(mkdtemp(templ), nullptr);
        dir_ = templ;
    }
    void TearDown() override {
        // With an error_code argument a failed removal is reported there instead of being thrown
        // out of TearDown.
        std::error_code ignored;
        std::filesystem::remove_all(dir_, ignored);
    }

    std::string Path(const std::string& name) const { return dir_ + "/" + name; }

    // Binary mode and no added line end: the file holds exactly the bytes given, replacing earlier
    // content. The stream closes on return, so the next call sees them on disk.
    void Put(const std::string& name, const std::string& content) const {
        std::ofstream out(Path(name), std::ios::binary);
        out << content;
    }
    // A file that cannot be opened gives an empty string, just like an empty file, so use Entries
    // to tell the two apart.
    std::string Get(const std::string& name) const {
        std::ifstream in(Path(name), std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // A failed ASSERT leaves only this helper; the calling test goes on.
    void MakeDir(const std::string& name) const { ASSERT_EQ(mkdir(Path(name).c_str(), 0755), 0); }

    // Sorted because readdir promises no order. Only "." and ".." are left out, so a forgotten
    // temporary file shows up even if its name starts with a dot. The directory must exist.
    std::vector<std::string> Entries(const std::string& sub = "") const {
        std::vector<std::string> names;
        DIR* d = opendir(sub.empty() ? dir_.c_str() : Path(sub).c_str());
        while (const dirent* e = readdir(d)) {
            const std::string n = e->d_name;
            if (n != "." && n != "..") names.push_back(n);
        }
        closedir(d);
        std::sort(names.begin(), names.end());
        return names;
    }

    // Rewrites the same IN.TXT on each call, which lets table tests call it in a loop. The check
    // is an EXPECT because ASSERT cannot be used in a function that returns a value.
    TextInFile Open(const std::string& content) {
        Put("IN.TXT", content);
        TextInFile f;
        EXPECT_EQ(OpenTextIn(f, Path("IN.TXT")), 0);
        return f;
    }

    // Absolute path without a trailing separator; tests append "/" or a backslash themselves.
    std::string dir_;
};

// The run-time error a call raises, or nothing.
template <typename F>
std::optional<int> RunErrorOf(F&& f) {
    try {
        f();
    } catch (const RunError& e) {
        return e.number;
    }
    // An empty optional equals no number, so a call that raises nothing fails the comparison.
    // Exceptions of other types pass through and fail the test.
    return std::nullopt;
}

TEST(HaltTest, ThrowsItsCodeAndNumber) {
    try {
        Halt(9);
        // Reached only if Halt returns, which it must not do.
        FAIL();
    } catch (const ProgramHalt& h) {
        EXPECT_EQ(h.code, 9);
    }
    EXPECT_EQ(RunErrorOf([] { RaiseRunError(106); }), 106);
}

TEST(HaltTest, DosErrorFromErrno) {
    struct Case {
        int err;
        int reading, writing;
    };
    // Most rows give the same number both ways. EIO, EOVERFLOW and ELOOP depend on the access, 100
    // for reading and 101 for writing, while ENOSPC is 101 even for reading.
    const Case cases[] = {
        {ENOENT, 2, 2},        {ENOTDIR, 3, 3},   {ENAMETOOLONG, 3, 3}, {EMFILE, 4, 4},
        {ENFILE, 4, 4},        {EACCES, 5, 5},    {EPERM, 5, 5},        {EISDIR, 5, 5},
        {EBADF, 6, 6},         {EROFS, 150, 150}, {EIO, 100, 101},      {ENOSPC, 101, 101},
        {EOVERFLOW, 100, 101}, {ELOOP, 100, 101},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DosErrorFromErrno(c.err, FileAccess::kRead), c.reading) << c.err;
        EXPECT_EQ(DosErrorFromErrno(c.err, FileAccess::kWrite), c.writing) << c.err;
    }
}

TEST_F(TextFileTest, NamesAreFoundWithoutRegardToCaseAndWithBackslashes) {
    MakeDir("Nodes");
    Put("Nodes/DOOR.SYS", "COM1:\r\n");
    TextInFile f;
    ASSERT_EQ(OpenTextIn(f, dir_ + "\\nodes\\door.sys"), 0);
    // osPath holds the spelling found on disk, not the one asked for.
    EXPECT_EQ(f.osPath, Path("Nodes/DOOR.SYS"));
    EXPECT_EQ(ReadTextLine(f), "COM1:");

    // A name that does not exist keeps its own spelling below the directory it found.
    EXPECT_EQ(OsPath(dir_ + "\\NODES\\new.dat"), Path("Nodes/new.dat"));
    // No directory "missing" exists, so there is nothing to match below it and the rest keeps its
    // case.
    EXPECT_EQ(OsPath(dir_ + "/missing/Door.Sys"), Path("missing/Door.Sys"));
    EXPECT_EQ(OsPath(dir_ + "\\nodes\\"), Path("Nodes/"));
    // The exact name wins over a name of other case.
    Put("Nodes/door.sys", "exact");
    EXPECT_EQ(OsPath(dir_ + "/Nodes/door.sys"), Path("Nodes/door.sys"));
}

TEST_F(TextFileTest, RelativeNamesAreLookedUpInTheCurrentDirectory) {
    Put("BALLOTIX.CFG", "x");
    char old[4096];
    // The current directory belongs to the whole process. Both results are taken inside the
    // scratch directory and compared only after going back, before TearDown deletes it.
    ASSERT_NE(getcwd(old, sizeof old), nullptr);
    ASSERT_EQ(chdir(dir_.c_str()), 0);
    const std::string path = OsPath("ballotix.cfg");
    const bool exists = FileExists("Ballotix.Cfg");
    ASSERT_EQ(chdir(old), 0);
    // A relative name stays relative: only its case changes, and no directory is put in front.
    EXPECT_EQ(path, "BALLOTIX.CFG");
    EXPECT_TRUE(exists);
}

TEST_F(TextFileTest, FileExistsOnlyForOrdinaryFiles) {
    Put("BOOTH1.VTE", "");
    Put(".HIDDEN.TMP", "");
    MakeDir("SUBDIR");
    struct Case {
        std::string name;
        bool expected;
    };
    // Wildcards match ordinary files only, so "SUB*" finds nothing although SUBDIR fits. A "?"
    // stands for one character, hence "B?.VTE" misses BOOTH1.VTE. A leading dot must be written
    // out: "*.TMP" does not find .HIDDEN.TMP, ".*.TMP" does. Empty files count as existing.
    const Case cases[] = {
        {Path("booth1.vte"), true},   {Path("BOOTH1.VTE"), true}, {Path("BOOTH2.VTE"), false},
        {Path("SUBDIR"), false},      {Path("subdir"), false},    {Path("*.vte"), true},
        {dir_ + "\\BOOTH?.*", true},  {Path("*.*"), true},        {Path("*.DAT"), false},
        {Path("B?.VTE"), false},      {Path("SUB*"), false},      {"", false},
        {Path("nodir/x.vte"), false}, {Path("*.TMP"), false},     {Path(".*.TMP"), true},
    };
    for (const Case& c : cases) EXPECT_EQ(FileExists(c.name), c.expected) << c.name;
}

// The whole name is looked up, however long: a board installed deep in the tree finds its
// files, and a name that only begins like an existing one is not that file.
TEST_F(TextFileTest, FileExistsLooksAtTheWholeName) {
    // Each part stays below the usual limit of 255 bytes for one name, while the path below the
    // scratch directory is 200 + 1 + 200 = 401 characters. With "TAIL.TXT" the last part has 208,
    // still legal, so the false result comes from the lookup and not from a refused name.
    MakeDir(std::string(200, 'D'));
    const std::string name = std::string(200, 'D') + "/" + std::string(200, 'N');
    Put(name, "x");
    EXPECT_TRUE(FileExists(Path(name)));
    EXPECT_FALSE(FileExists(Path(name) + "TAIL.TXT"));
    EXPECT_FALSE(FileExists(Path(name.substr(0, name.size() - 1))));
}

TEST_F(TextFileTest, OpenFailuresGiveDosErrorNumbers) {
    MakeDir("DATA");
    TextInFile f;
    EXPECT_EQ(OpenTextIn(f, Path("MISSING.TXT")), 2);
    // The system reports ENOENT for a missing directory as well as for a missing file, so telling
    // 3 from 2 takes more than the errno value.
    EXPECT_EQ(OpenTextIn(f, Path("NODIR/MISSING.TXT")), 3);
    EXPECT_EQ(OpenTextIn(f, Path("DATA")), 5);
    EXPECT_EQ(RunErrorOf([&] { OpenTextInOrFail(f, Path("MISSING.TXT")); }), 2);
    // Root may read a file whatever its mode, so this case only means something for other users.
    if (geteuid() != 0) {
        Put("LOCKED.TXT", "x");
        chmod(Path("LOCKED.TXT").c_str(), 0);
        EXPECT_EQ(OpenTextIn(f, Path("LOCKED.TXT")), 5);
    }
}

// A FIFO, a device or a directory in a file's place is refused as a file that may not be
// read, without waiting: a FIFO without a writer would otherwise block the open for good, and
// /dev/zero would be read until memory runs out.
TEST_F(TextFileTest, OnlyRegularFilesAreReadAndNoneBlocks) {
    ASSERT_EQ(mkfifo(Path("FIFO.VTE").c_str(), 0644), 0);
    ASSERT_EQ(symlink("/dev/zero", Path("ZERO.VTE").c_str()), 0);
    ASSERT_EQ(symlink("/dev/null", Path("NULL.VTE").c_str()), 0);
    MakeDir("DIR.VTE");
    // The lower-case name takes the lookup that ignores case and must be refused in the same way.
    for (const char* name : {"FIFO.VTE", "ZERO.VTE", "NULL.VTE", "DIR.VTE", "fifo.vte"}) {
        SCOPED_TRACE(name);
        TextInFile f;
        EXPECT_EQ(OpenTextIn(f, Path(name), 1000), 5);
        EXPECT_EQ(RunErrorOf([&] { OpenTextInOrFail(f, Path(name)); }), 5);
        EXPECT_TRUE(f.data.empty());
    }
    // A link to a regular file is that file.
    Put("REAL.VTE", "Booth\r\n");
    ASSERT_EQ(symlink(Path("REAL.VTE").c_str(), Path("LINK.VTE").c_str()), 0);
    TextInFile f;
    ASSERT_EQ(OpenTextIn(f, Path("LINK.VTE"), 1000), 0);
    EXPECT_EQ(ReadTextLine(f), "Booth");
}

// Each kind of file has a size no good file of it exceeds; a larger one is damaged (run-time
// error 100) and is not read, so a huge file costs neither time nor memory.
TEST_F(TextFileTest, AFileLargerThanItsBoundIsDamaged) {
    // The bound is inclusive: 999 characters and the line feed make 1000 bytes and pass, one byte
    // more does not.
    Put("EXACT.TXT", std::string(999, 'x') + "\n");
    Put("OVER.TXT", std::string(1000, 'x') + "\n");
    TextInFile f;
    ASSERT_EQ(OpenTextIn(f, Path("EXACT.TXT"), 1000), 0);
    EXPECT_EQ(f.data.size(), 1000u);
    // Being too large is raised even by OpenTextIn, which returns its other failures as numbers.
    // Callers that test only the result still get the exception.
    EXPECT_EQ(RunErrorOf([&] { OpenTextIn(f, Path("OVER.TXT"), 1000); }), 100);
    EXPECT_EQ(RunErrorOf([&] { OpenTextInOrFail(f, Path("OVER.TXT"), 1000); }), 100);
    // Without a bound it is read whole.
    ASSERT_EQ(OpenTextIn(f, Path("OVER.TXT")), 0);
    EXPECT_EQ(f.data.size(), 1001u);

    // 300 MB, sparse: refused by its size alone.
    const int fd = open(Path("HUGE.VTE").c_str(), O_WRONLY | O_CREAT, 0644);
    ASSERT_GE(fd, 0);
    // Sets the length without writing data, so the test itself stays quick. The bound below is
    // 1048576 bytes against a size of 314572800.
    ASSERT_EQ(ftruncate(fd, off_t{300} * 1024 * 1024), 0);
    close(fd);
    EXPECT_EQ(RunErrorOf([&] { OpenTextIn(f, Path("HUGE.VTE"), 1 << 20); }), 100);
    // f still held the 1001 bytes of OVER.TXT, so a refused open must also clear what an earlier
    // one loaded.
    EXPECT_TRUE(f.data.empty());
}

// Only a name the system reports as not there (ENOENT) is absent: bxsetup creates its default
// file only then, never over a file it merely cannot read.
TEST_F(TextFileTest, FileAbsentOnlyWhenNothingIsThere) {
    Put("THERE.CFG", "2\r\n");
    MakeDir("DIR.CFG");
    ASSERT_EQ(mkfifo(Path("FIFO.CFG").c_str(), 0644), 0);
    // The link is there although its target is not. Following it would give ENOENT and wrongly
    // report the name as absent.
    ASSERT_EQ(symlink(Path("GONE.CFG").c_str(), Path("DANGLING.CFG").c_str()), 0);
    EXPECT_TRUE(FileAbsent(Path("MISSING.CFG")));
    // 204 characters are a legal name, so this one is simply not found, unlike the 5000 characters
    // below.
    EXPECT_TRUE(FileAbsent(Path(std::string(200, 'M') + ".CFG")));
    for (const char* name : {"THERE.CFG", "there.cfg", "DIR.CFG", "FIFO.CFG", "DANGLING.CFG",
                             "THERE.CFG/INSIDE.CFG"}) {
        EXPECT_FALSE(FileAbsent(Path(name))) << name;
    }
    EXPECT_FALSE(FileAbsent(Path(std::string(5000, 'L'))));  // too long for the system
    if (geteuid() != 0) {
        MakeDir("LOCKED");
        Put("LOCKED/BALLOTIX.CFG", "2\r\n");
        // Without search permission on the directory the system cannot say whether the file
        // exists, and that must not count as absent.
        chmod(Path("LOCKED").c_str(), 0);
        EXPECT_FALSE(FileAbsent(Path("LOCKED/BALLOTIX.CFG")));
        // Permissions are restored so that TearDown can empty the directory.
        chmod(Path("LOCKED").c_str(), 0755);
    }
}

TEST_F(TextFileTest, LinesEndInCrLfOrBareLf) {
    // A CR without LF is ordinary text, two line ends in a row give an empty line, and a last line
    // without an end still counts.
    TextInFile f = Open("one\r\ntwo\nthr\ree\r\n\r\nlast");
    const char* expected[] = {"one", "two", "thr\ree", "", "last"};
    for (const char* line : expected) {
        ASSERT_FALSE(AtEof(f));
        EXPECT_EQ(ReadTextLine(f), line);
    }
    EXPECT_TRUE(AtEof(f));
    // Reading past the end gives an empty line, not an error.
    EXPECT_EQ(ReadTextLine(f), "");
}

TEST_F(TextFileTest, LongLinesAreCutAndTheRestSkipped) {
    TextInFile f = Open("abcdef\r\nxy\r\nlonger line\n");
    // The limit cuts what is returned, not what is consumed: "def" is dropped and the next read
    // starts at "xy".
    EXPECT_EQ(ReadTextLine(f, 3), "abc");
    EXPECT_EQ(ReadTextLine(f, 3), "xy");
    SkipLines(f, 0);
    EXPECT_EQ(ReadTextLine(f, 6), "longer");
    EXPECT_TRUE(AtEof(f));
}

TEST_F(TextFileTest, SkipLinesAndEndOfFileCharacter) {
    // Byte 0x1a ends the text wherever it stands, so "garbage" is never seen.
    TextInFile f = Open(std::string("1\r\n2\n3\r\n4\r\n\x1a") + "garbage\r\n");
    SkipLines(f, 2);
    EXPECT_EQ(ReadTextLine(f), "3");
    EXPECT_EQ(ReadTextLine(f), "4");
    EXPECT_TRUE(AtEof(f));
    // Skipping more lines than there are stops quietly at the end.
    SkipLines(f, 5);
    EXPECT_TRUE(AtEof(f));
}

TEST_F(TextFileTest, ReadNumberSkipsBlanksAndTheRestOfItsLine) {
    struct Case {
        std::string content;
        std::vector<int32_t> numbers;
    };
    // Blank lines before a number are skipped, and at the end of the text the result is 0. "$"
    // marks hexadecimal, so $1F is 16 + 15 = 31. In "5\r6" the CR ends the number but not the
    // line, so the 6 is dropped with the rest.
    const Case cases[] = {
        {" 12\r\n", {12, 0}},
        {"\t-7 votes so far\r\n5\r\n", {-7, 5, 0}},
        {"$1F\r\n+3\r\n", {31, 3}},
        {"\r\n\r\n   42", {42, 0}},
        {"", {0, 0}},
        {"  \r\n \t ", {0}},
        {"1\t2\r\n3 4\n5\r6\r\n", {1, 3, 5}},
        {std::string("7\x1a") + "8\r\n", {7, 0}},
    };
    for (const Case& c : cases) {
        TextInFile f = Open(c.content);
        for (int32_t n : c.numbers) EXPECT_EQ(ReadInt32(f), n) << c.content;
    }
}

TEST_F(TextFileTest, ReadNumberLeavesTheNextLineForTheLineReader) {
    TextInFile f = Open("5 choices\r\nFirst choice\r\n-1\nSecond\r\n");
    EXPECT_EQ(ReadInt16(f), 5);
    // ReadInt16 has used up " choices" and its line end; otherwise this would return that
    // remainder.
    EXPECT_EQ(ReadTextLine(f), "First choice");
    EXPECT_EQ(ReadInt16(f), -1);
    EXPECT_EQ(ReadTextLine(f), "Second");
}

TEST_F(TextFileTest, ReadNumberOfBadOrOutOfRangeTextIsRunError106) {
    // Covers letters, digits run together with letters, a "$" without digits, a fraction, and
    // values outside -32768 to 32767. The last one exceeds even 64 bits, so overflow has to be
    // noticed rather than wrapped.
    const std::string bad[] = {"abc\r\n",
                               "12abc\r\n",
                               "40000\r\n",
                               "-32769",
                               "$\r\n",
                               "1.5\r\n",
                               "99999999999999999999\r\n"};
    for (const std::string& content : bad) {
        TextInFile f = Open(content);
        EXPECT_EQ(RunErrorOf([&] { ReadInt16(f); }), 106) << content;
    }
    TextInFile f = Open("5\r\n9\r\n");
    // The limits are the caller's own: 5 is a good number but lies above 4.
    EXPECT_EQ(RunErrorOf([&] { ReadNumber(f, 1, 4); }), 106);
}

TEST_F(TextFileTest, ReadTextCharGivesRawBytes) {
    TextInFile f = Open("a\r\n\x1b[0m\n");
    std::string got;
    char ch;
    while (ReadTextChar(f, ch)) got += ch;
    // CR, LF and escape bytes arrive unchanged, with no line handling.
    EXPECT_EQ(got, "a\r\n\x1b[0m\n");
    EXPECT_FALSE(ReadTextChar(f, ch));
}

TEST_F(TextFileTest, CommitWritesCrLfAndReplacesFileOfOtherCase) {
    Put("BOOTH1.VTE", "old contents\r\n");
    chmod(Path("BOOTH1.VTE").c_str(), 0640);
    TextOutFile out{dir_ + "\\booth1.vte", {}};
    WriteTextLine(out, "Question");
    WriteText(out, "3");
    // Ends the line that WriteText began, giving "3\r\n" rather than an empty line.
    WriteTextLine(out, "");
    CommitTextFile(out);
    // A single entry shows both that the existing spelling was reused and that no temporary file
    // remains.
    EXPECT_EQ(Entries(), std::vector<std::string>{"BOOTH1.VTE"});
    EXPECT_EQ(Get("BOOTH1.VTE"), "Question\r\n3\r\n");
    struct stat st {};
    ASSERT_EQ(stat(Path("BOOTH1.VTE").c_str(), &st), 0);
    // The replaced file's mode carries over to the new one. The mask removes the file type bits
    // from st_mode.
    EXPECT_EQ(st.st_mode & 07777, 0640u);
}

TEST_F(TextFileTest, CommitOfNewFileHonoursUmask) {
    const mode_t old = umask(027);
    const int err = TryCommitTextFile(TextOutFile{Path("NEW.DAT"), "x\r\n"});
    // The umask is process-wide, so it is put back before a failed check can leave the test.
    umask(old);
    ASSERT_EQ(err, 0);
    EXPECT_EQ(Entries(), std::vector<std::string>{"NEW.DAT"});
    struct stat st {};
    ASSERT_EQ(stat(Path("NEW.DAT").c_str(), &st), 0);
    // 0666 without the bits of 027 is 0640.
    EXPECT_EQ(st.st_mode & 07777, 0640u);
}

TEST_F(TextFileTest, FailedCommitLeavesNothingBehind) {
    MakeDir("DATA");
    EXPECT_EQ(TryCommitTextFile(TextOutFile{Path("NODIR/BOOTH.VTE"), "x"}), 3);
    EXPECT_EQ(RunErrorOf([&] { CommitTextFile(TextOutFile{Path("NODIR/BOOTH.VTE"), "x"}); }), 3);
    // Renaming over a directory fails; the temporary file must go again.
    EXPECT_EQ(TryCommitTextFile(TextOutFile{Path("DATA"), "x"}), 5);
    EXPECT_EQ(Entries(), std::vector<std::string>{"DATA"});
    // Nothing may be left inside the directory that stood in the way either.
    EXPECT_TRUE(Entries("DATA").empty());
}

TEST_F(TextFileTest, AppendCutsAtEndOfFileCharacterOfTheTail) {
    struct Case {
        std::string before;
        std::string expected;
    };
    const std::string big(70000, 'a');
    const std::string early = "\x1a" + std::string(200, 'x');
    // The cut is made at the first 0x1a found in the tail, so the second one and " junk" go too.
    // The 70000-byte rows check that a long file keeps everything before the cut.
    const Case cases[] = {
        {"LOG\r\n\x1a", "LOG\r\nNEW\r\n"},
        {"LOG\r\n\x1a\x1a junk", "LOG\r\nNEW\r\n"},
        {"LOG\r\n", "LOG\r\nNEW\r\n"},
        {"", "NEW\r\n"},
        {early, early + "NEW\r\n"},  // outside the last 128 bytes: kept
        {big, big + "NEW\r\n"},
        {big + "\x1a", big + "NEW\r\n"},
    };
    for (const Case& c : cases) {
        Put("BALLOTIX.LOG", c.before);
        EXPECT_EQ(AppendToTextFile(Path("ballotix.log"), "NEW\r\n", MissingFile::kFail), 0);
        // Compared inside EXPECT_TRUE so that a failure prints the size and not 70000 characters.
        EXPECT_TRUE(Get("BALLOTIX.LOG") == c.expected) << c.before.size();
    }
    EXPECT_EQ(Entries(), std::vector<std::string>{"BALLOTIX.LOG"});
}

TEST_F(TextFileTest, AppendToMissingFile) {
    EXPECT_EQ(AppendToTextFile(Path("NEW.LOG"), "x", MissingFile::kFail), 2);
    EXPECT_TRUE(Entries().empty());
    // kCreate makes the file but not its directory.
    EXPECT_EQ(AppendToTextFile(Path("NODIR/NEW.LOG"), "x", MissingFile::kCreate), 3);
    EXPECT_EQ(AppendToTextFile(Path("NEW.LOG"), "first\r\n", MissingFile::kCreate), 0);
    EXPECT_EQ(AppendToTextFile(Path("new.log"), "second\r\n", MissingFile::kCreate), 0);
    EXPECT_EQ(Entries(), std::vector<std::string>{"NEW.LOG"});
    EXPECT_EQ(Get("NEW.LOG"), "first\r\nsecond\r\n");
}

TEST_F(TextFileTest, EraseFile) {
    Put("OLD.DOC", "x");
    EXPECT_EQ(EraseFile(dir_ + "\\old.doc"), 0);
    EXPECT_TRUE(Entries().empty());
    // The first call removed it, so the name is now reported as not found.
    EXPECT_EQ(EraseFile(Path("OLD.DOC")), 2);
}

}  // namespace
}  // namespace ballotix
