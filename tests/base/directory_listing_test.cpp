// The name lookups of one locked operation share what they read of a directory: listed once
// under the lock, read again after the holder's own changes, and never kept past the lock.
#include "base/directory_listing.h"

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/directory_lock.h"
#include "base/text_file.h"
#include "tests/harness/session_harness.h"
#include "tests/shim/file_faults.h"

namespace ballotix {
namespace {

using test::DirectoriesListed;
using test::ScratchDir;

constexpr const char* kBooths[] = {"SEASONS", "RULES", "EDITORS", "COLOURS", "TEAMS"};

// A data directory of booth files in upper case, looked up in lower case as a DOS door may
// name them: every lookup needs the directory's entries.
void WriteBooths(const ScratchDir& dir) {
    for (const char* booth : kBooths) dir.WriteRaw(std::string("DATA/") + booth + ".VTE", "x");
}

std::string LowerCase(std::string text) {
    for (char& c : text) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return text;
}

// Looks every booth up in lower case; how many directories that listed.
int ListingsOfLookups() {
    const int before = DirectoriesListed();
    for (const char* booth : kBooths) {
        EXPECT_EQ(OsPath("DATA\\" + LowerCase(booth) + ".vte"),
                  std::string("DATA/") + booth + ".VTE");
    }
    return DirectoriesListed() - before;
}

TEST(SharedListingsTest, TheLookupsOfOneLockListTheDirectoryOnce) {
    ScratchDir dir;
    WriteBooths(dir);
    {
        DirectoryLock lock("DATA\\", "");
        EXPECT_LE(ListingsOfLookups(), 1) << "one listing for every lookup of the lock";
        EXPECT_EQ(ListingsOfLookups(), 0) << "and nothing more for the next ones";
    }
    // Without a lock nothing holds the directory still: each lookup reads it.
    EXPECT_EQ(ListingsOfLookups(), static_cast<int>(std::size(kBooths)));
}

// A reader looks for a journal left by a killed writer under its lock; before it, only where
// there is no lock file to take.
TEST(SharedListingsTest, AReaderListsTheDataDirectoryOnce) {
    ScratchDir dir;
    WriteBooths(dir);
    dir.WriteRaw("DATA/BALLOTIX.LCK", "");
    const int before = DirectoriesListed();
    {
        DirectoryLock reading("DATA\\", "", LockUse::kRead);
        ListingsOfLookups();
    }
    EXPECT_EQ(DirectoriesListed() - before, 1);
}

TEST(SharedListingsTest, WhatTheHolderMakesOrRemovesIsSeenByItsNextLookup) {
    ScratchDir dir;
    WriteBooths(dir);
    DirectoryLock lock("DATA\\", "");
    ASSERT_EQ(OsPath("DATA\\new.vte"), "DATA/new.vte");  // not there: listed without it
    CommitTextFile(TextOutFile{"DATA\\NEW.VTE", "made\r\n"});
    EXPECT_EQ(OsPath("DATA\\new.vte"), "DATA/NEW.VTE") << "a file of the holder's commit";

    ASSERT_EQ(OsPath("DATA\\seasons.vte"), "DATA/SEASONS.VTE");
    ASSERT_EQ(EraseFile("DATA\\SEASONS.VTE"), 0);
    EXPECT_EQ(OsPath("DATA\\seasons.vte"), "DATA/seasons.vte") << "a file the holder erased";

    ASSERT_EQ(OsPath("DATA\\log.txt"), "DATA/log.txt");
    ASSERT_EQ(AppendToTextFile("DATA\\LOG.TXT", "line\r\n", MissingFile::kCreate), 0);
    EXPECT_EQ(OsPath("DATA\\log.txt"), "DATA/LOG.TXT") << "a file the holder's append made";
}

TEST(SharedListingsTest, WhatOthersMadeIsSeenOnceTheLockWasLetGo) {
    ScratchDir dir;
    WriteBooths(dir);
    {
        DirectoryLock lock("DATA\\", "");
        ASSERT_EQ(OsPath("DATA\\other.vte"), "DATA/other.vte");
    }
    // Another program's file, made while this one holds no lock.
    const int fd = open("DATA/OTHER.VTE", O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    ASSERT_GE(fd, 0);
    close(fd);
    DirectoryLock again("DATA\\", "");
    EXPECT_EQ(OsPath("DATA\\other.vte"), "DATA/OTHER.VTE");
}

TEST(SharedListingsTest, ALockInsideAnotherGoesOnWithTheOuterListings) {
    ScratchDir dir;
    WriteBooths(dir);
    dir.WriteRaw("NODE2/BALLOTIX.CFG", "x");
    DirectoryLock outer("DATA\\", "");
    ASSERT_LE(ListingsOfLookups(), 1);
    {
        DirectoryLock inner("NODE2\\", "");
        EXPECT_EQ(ListingsOfLookups(), 0);
    }
    EXPECT_EQ(ListingsOfLookups(), 0) << "the inner lock's end leaves the outer's listings";
}

}  // namespace
}  // namespace ballotix
