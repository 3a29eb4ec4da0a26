// Start, background, the menu and the picker of configuration files.
#include <cstdio>
#include <string>

#include "base/halt.h"
#include "base/text_file.h"
#include "base/text_helpers.h"
#include "setup/config_form.h"
#include "setup/dir_picker.h"
#include "setup/launch_door.h"
#include "setup/pick_menu.h"
#include "setup/setup_context.h"
#include "setup/setup_screens.h"
#include "setup/ui_input.h"
#include "term/local_console.h"

namespace ballotix {

namespace {

constexpr uint8_t kShade = 177;
constexpr int kCreateNoticeMs = 1500;
constexpr std::string_view kReadMe =
    "Please read README!!.COM and BALLOTIX.DOC for more information about Ballotix";
constexpr std::string_view kCredit =
    "Copyright (c) 1989-94 the Ballotix team. All rights reserved.";

// The numbers are positions in SetupMenuItems, which PickMenu counts from 1: an item moved or
// added there must be moved or added here too, or the menu starts the wrong action.
enum MenuItem {
    kItemConfiguration = 1,
    kItemSelectFile,
    kItemCreate,
    kItemDelete,
    kItemEdit,
    kItemTest,
    kItemExit,
};

void ClearWholeScreen(ScreenModel& s) {
    s.attr = Attr(kLightGray, kBlack);
    ClearWindow(s);
}

// Ends by Halt rather than by returning; RunSetupToExit catches the ProgramHalt and makes its code
// the exit code.
[[noreturn]] void RunSetup(SetupContext& ctx, const std::vector<std::string>& args) {
    ScreenModel& s = ctx.ui.term.screen;
    ClearWholeScreen(s);
    // Only the first argument counts, and it is put in upper case: ballotix.cfg names
    // BALLOTIX.CFG. Without one the name already in the context stands.
    if (!args.empty()) ctx.configFile = UpperCase(args[0]);

    // Only a file that is not there is created: one that cannot be read (no permission, a
    // path the system refuses) is reported when the form reads it, never written over.
    if (FileAbsent(ctx.configFile)) {
        s.attr = Attr(kLightRed, kBlack);
        ConsoleWriteText(
            s, "Can't find " + ctx.configFile + "; creating new file with default values.");
        // The notice needs this pause, since DrawBackground paints over the screen right after.
        Delay(ctx.ui.term, kCreateNoticeMs);
        ctx.config = SetupDefaults();
        SaveConfigFile(ctx.configFile, ctx.config);
    }

    DrawBackground(ctx);
    HideCursor(s);
    SetupMenu(ctx);
    ShowCursor(s);
    ClearWholeScreen(s);
    Halt(0);
}

}  // namespace

// Must come before RunSetupToExit, which draws on the terminal at once. The configuration holds
// the defaults until something replaces them.
void InitSetupContext(SetupContext& ctx, Clock& clock) {
    InitTerminal(ctx.ui.term, clock);
    ctx.config = SetupDefaults();
}

// Serves at the start, for a file that has to be created and when the picker finds none. A field
// not set here keeps what DoorConfig's own construction gives it.
DoorConfig SetupDefaults() {
    DoorConfig config;
    config.bbsType = 2;
    config.comPort = 1;
    config.sysopLevel = 32000;
    config.dataPath = "";
    config.logFile = "BALLOTIX.LOG";
    config.bbsName = "This BBS";
    config.sysopName = "SysOp";
    config.reserved = 0;
    config.boothCount = 0;
    return config;
}

std::vector<std::string> SetupMenuItems() {
    return {"Ballotix Configuration",
            "Select another configuration file",
            "Create new voting booths",
            "Delete voting booths",
            "Edit voting booths ",
            "Test Ballotix",
            "Exit to DOS"};
}

void DrawBackground(SetupContext& ctx) {
    ScreenModel& s = ctx.ui.term.screen;
    FillBox(s, 1, 1, kScreenColumns, 1, kWhite, kBlue, ' ');
    WriteCentered(s, 1, kWhite, kBlue, kReadMe);
    FillBox(s, 1, 2, kScreenColumns, 24, kWhite, kBlack, kShade);
    FillBox(s, 1, 25, kScreenColumns, 25, kWhite, kBlue, ' ');
    WriteCentered(s, 25, kWhite, kBlue, kCredit);
    // Drawn last, because row 3 lies within the shaded area filled above.
    DrawConfigFileRow(ctx, FileRowStyle::kPlain);
}

void DrawConfigFileRow(SetupContext& ctx, FileRowStyle style) {
    std::string text = " Configuration File: " + ctx.configFile + " ";
    // A shorter name would leave the ends of the old row standing, so shade is written on both
    // sides. From BALLOTIX.CFG to A.CFG the text shrinks from 34 cells to 27, and with the padding
    // 52 are written.
    if (style == FileRowStyle::kShaded) {
        text = std::string(13, static_cast<char>(kShade)) + text +
               std::string(12, static_cast<char>(kShade));
    }
    WriteCentered(ctx.ui.term.screen, 3, kWhite, kBlack, text);
}

void SetupMenu(SetupContext& ctx) {
    const std::vector<std::string> items = SetupMenuItems();
    int current = kItemConfiguration;
    for (;;) {
        const int choice = PickMenu(ctx.ui, kMenuTitle, kMenuSubtitle, items, current);
        if (choice == kMenuEscape || choice == kItemExit) return;
        // The menu reopens with the bar on the item just used.
        current = choice;
        switch (choice) {
            case kItemConfiguration:
                ConfigForm(ctx);
                break;
            case kItemSelectFile:
                SelectConfigFile(ctx);
                break;
            case kItemCreate:
                LaunchDoor(ctx, "/C", "create a new booth");
                break;
            case kItemDelete:
                LaunchDoor(ctx, "/D", "delete a booth");
                break;
            case kItemEdit:
                LaunchDoor(ctx, "/E", "edit a booth");
                break;
            case kItemTest:
                // DoorArguments looks at the second character; a blank there selects no booth
                // switch, leaving /T and the file name.
                LaunchDoor(ctx, "  ", "test Ballotix");
                break;
            default:
                break;
        }
    }
}

void SelectConfigFile(SetupContext& ctx) {
    std::string chosen;
    const int code = PickFile(ctx.ui, "*.CFG", chosen);
    if (code == kPickChosen) {
        // Only the name changes here; the values in ctx.config stay as they were.
        ctx.configFile = chosen;
        DrawConfigFileRow(ctx, FileRowStyle::kShaded);
        return;
    }
    if (code == kPickCancelled) return;
    OpenWindow(ctx.ui, 11, 10, 70, 13, kBlack, kRed, FrameStyle::kDoubleTop);
    if (code == kPickNoMemory) {
        WriteCentered(ctx.ui.term.screen, 12, kBlack, kRed, "Sorry, not enough memory available.");
    } else {
        WriteCentered(ctx.ui.term.screen, 12, kBlack, kRed,
                      "Sorry, can't find any .CFG files. Using default values.");
        // The file name is kept and only the values go back to the defaults. The out-of-memory
        // case leaves both alone.
        ctx.config = SetupDefaults();
    }
    WaitKey(ctx.ui);
    CloseWindow(ctx.ui);
}

int RunSetupToExit(SetupContext& ctx, const std::vector<std::string>& args) {
    int code = 0;
    bool runError = false;
    try {
        RunSetup(ctx, args);
    } catch (const ProgramHalt& halt) {
        code = halt.code;
    } catch (const RunError& error) {
        // The error's number doubles as the exit code: error 2 prints its line with 2 and returns
        // 2.
        code = error.number;
        runError = true;
    }
    // The order matters: pending output goes out while the console is still open, and the error
    // line is printed only after it is closed, apart from the drawn screen.
    FlushOutput(ctx.ui.term);
    CloseLocalConsole(ctx.ui.term.console);
    // No report of its own: the run-time error of the failed operation, as the run time gives.
    if (runError) std::fprintf(stderr, "Runtime error %d.\n", code);
    return code;
}

}  // namespace ballotix
