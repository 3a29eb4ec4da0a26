// The configuration form: the settings part of the configuration file in typed fields.
#include <algorithm>
#include <string>
#include <vector>

#include "base/directory_lock.h"
#include "base/halt.h"
#include "base/os_files.h"
#include "base/text_file.h"
#include "base/text_helpers.h"
#include "setup/config_form.h"
#include "setup/input_form.h"
#include "setup/launch_door.h"
#include "setup/setup_context.h"
#include "setup/ui_input.h"

namespace ballotix {

namespace {

constexpr int kInvalidBbsTypeExit = 2;
constexpr uint8_t kUpArrow = 24;
constexpr uint8_t kDownArrow = 25;
constexpr int kFailureLeft = 5;  // the window of a failed save, as the launch's error window
constexpr int kFailureRight = 75;
// The data path and the log file are paths, kept whole up to what the system opens.
constexpr int kMaxPathSetting = static_cast<int>(kMaxOsPath);

// The fields by what they edit; the COM port field exists for BBS type 1 only.
enum class Setting { kBbsType, kComPort, kSysopLevel, kDataPath, kLogFile, kBbsName, kSysopName };

struct FormBuffers {
    int16_t bbsType = 0;
    int16_t comPort = 1;
    int32_t sysopLevel = 0;
    std::string dataPath, logFile, bbsName, sysopName;
    // A number the file holds that is wider than its picture is shown whole, in as many
    // cells as it needs, for as long as the form is open.
    int comPortCells = 1, sysopLevelCells = 5;
};

int CellsFor(int32_t value, int picture) {
    return std::max(static_cast<int>(IntToStr(value).size()), picture);
}

std::vector<Setting> FieldOrder(int bbsType) {
    std::vector<Setting> order = {Setting::kBbsType, Setting::kSysopLevel, Setting::kDataPath,
                                  Setting::kLogFile, Setting::kBbsName,    Setting::kSysopName};
    if (bbsType == 1) order.insert(order.begin() + 1, Setting::kComPort);
    return order;
}

int FieldNumberOf(int bbsType, Setting setting) {
    const std::vector<Setting> order = FieldOrder(bbsType);
    for (size_t i = 0; i < order.size(); ++i) {
        if (order[i] == setting) return static_cast<int>(i) + 1;
    }
    return 0;
}

void DefineFields(InputForm& form, FormBuffers& b) {
    const std::vector<Setting> order = FieldOrder(b.bbsType);
    const int count = static_cast<int>(order.size());
    CreateFields(form, count);
    for (int n = 1; n <= count; ++n) {
        const int previous = n == 1 ? count : n - 1;
        const int next = n == count ? 1 : n + 1;
        switch (order[static_cast<size_t>(n - 1)]) {
            case Setting::kBbsType:
                AddField(form, n, previous, next, previous, next, 29, 7);
                FieldWhole(form, n, b.bbsType, "#", 1, 6);
                AddMessage(form, n, "Press F1 for a list of supported BBS programs");
                break;
            case Setting::kComPort:
                AddField(form, n, previous, next, previous, next, 68, 7);
                FieldWhole(form, n, b.comPort, "#", 1, 4);
                WidenField(form, n, b.comPortCells);
                AddMessage(form, n, "Communications Port (1-4)");
                break;
            case Setting::kSysopLevel:
                AddField(form, n, previous, next, previous, next, 27, 9);
                FieldLong(form, n, b.sysopLevel, "#####", 0, 64000);
                WidenField(form, n, b.sysopLevelCells);
                AddMessage(form, n, "Minimum SysOp access level (up to 64,000)");
                break;
            case Setting::kDataPath:
                AddField(form, n, previous, next, previous, next, 42, 11);
                FieldText(form, n, b.dataPath, std::string(34, '*'), kMaxPathSetting);
                AddMessage(form, n,
                           "Full directory path for Ballotix data files (leave blank for "
                           "current dir)");
                break;
            case Setting::kLogFile:
                AddField(form, n, previous, next, previous, next, 44, 13);
                FieldText(form, n, b.logFile, std::string(32, '*'), kMaxPathSetting);
                AddMessage(form, n, "Please do NOT leave blank unless you are using the /L switch");
                break;
            case Setting::kBbsName:
                AddField(form, n, previous, next, previous, next, 25, 15);
                FieldText(form, n, b.bbsName, std::string(51, '*'), 80);
                AddMessage(form, n, "The name of your Bulletin Board System");
                break;
            case Setting::kSysopName:
                AddField(form, n, previous, next, previous, next, 32, 17);
                FieldText(form, n, b.sysopName, std::string(35, '*'), 35);
                AddMessage(form, n, "Name of System Operator(s)");
                break;
        }
    }
}

void DrawTypeRow(ScreenModel& s, int bbsType) {
    WriteAt(s, 31, 7, kBlue, kCyan, BbsTypeLabel(bbsType));
    if (bbsType == 1) {
        WriteAt(s, 58, 7, kWhite, kCyan, "Com Port:");
    } else {
        WriteAt(s, 58, 7, kBlue, kCyan, std::string(12, ' '));
    }
}

void DrawLabels(ScreenModel& s, int bbsType) {
    WriteAt(s, 7, 7, kWhite, kCyan, "Type of BBS Software:");
    DrawTypeRow(s, bbsType);
    WriteAt(s, 7, 9, kWhite, kCyan, "SysOp Access Level:");
    WriteAt(s, 7, 11, kWhite, kCyan, "Directory for Ballotix Data Files:");
    WriteAt(s, 7, 13, kWhite, kCyan, "Full filename for Ballotix log file:");
    WriteAt(s, 7, 15, kWhite, kCyan, "Name of your BBS:");
    WriteAt(s, 7, 17, kWhite, kCyan, "Name of System Operator:");
    const std::string help = std::string("Press [ESC] to quit, [F10] to exit & save, and ") +
                             static_cast<char>(kUpArrow) + "," + static_cast<char>(kDownArrow) +
                             " or a mouse to move";
    WriteCentered(s, 19, kLightCyan, kBlue, help);
}

void ShowSupportedBbsList(TextUi& ui) {
    ScreenModel& s = ui.term.screen;
    HideCursor(s);
    OpenWindow(ui, 4, 5, 77, 17, kWhite, kBlue, FrameStyle::kDoubleTop);
    WriteCentered(s, 5, kBlue, kLightGray, "BBS Software Currently Supported");
    const char* const kinds[] = {
        "1 = Fido v11x or Opus 1.0x",
        "2 = RBBS, QuickBBS, RemoteAccess and compatables",
        "3 = WildCat 2.xx",
        "4 = Opus 1.1x",
        "5 = WWIV",
        "6 = DOOR.SYS (PCBoard 14.x, WildCat 3.xx and others)",
    };
    for (int i = 0; i < 6; ++i) WriteAt(s, 20, 7 + i, kLightMagenta, kBlue, kinds[i]);
    WriteCentered(s, 14, kLightGreen, kBlue,
                  "If you are running a newer version or different type of BBS software");
    WriteCentered(s, 15, kLightGreen, kBlue,
                  "than is currently supported, it is suggested that you use a door");
    WriteCentered(s, 16, kLightGreen, kBlue, "conversion program.");
    WaitKey(ui);
    ShowCursor(s);
    CloseWindow(ui);
}

// The setup stops on a configuration the door would stop on, with the door's words.
[[noreturn]] void StopSetup(SetupContext& ctx, const std::string& message, int code) {
    ScreenModel& s = ctx.ui.term.screen;
    s.attr = Attr(kLightGray, kBlack);
    ClearWindow(s);
    ShowCursor(s);
    ConsoleWriteText(s, "\r\n" + message + "\r\n\r\n");
    Halt(code);
}

// Why the settings could not be saved: a DOS error number, a run-time error number, or a
// configuration problem with the door's own words.
struct SaveFailure {
    int error = 0;
    std::string message;  // a configuration problem's; empty for an error number
};

constexpr int kFirstRunTimeError = 100;

std::string RunTimeErrorText(int error) {
    switch (error) {
        case 100:
            return "Disk read error";
        case 101:
            return "Disk write error";
        case 106:
            return "Invalid numeric format";
        case 150:
            return "Disk is write-protected";
        default:
            return "Error #" + IntToStr(error);
    }
}

std::string FailureText(const SaveFailure& failure) {
    if (!failure.message.empty()) return failure.message;
    if (failure.error >= kFirstRunTimeError) {
        return "Runtime error " + IntToStr(failure.error) + ": " + RunTimeErrorText(failure.error) +
               ".";
    }
    return "Dos Error (" + DosErrorText(failure.error) + ").";
}

// Writes the settings of config. A door may have changed the booth list while the form was
// open: the file is read again inside the data directory's lock and only the settings are
// replaced, so its booth list and line 8 are written back as they now stand. A file that can
// no longer be read, or cannot be written, is left as it is: false, with the reason.
bool SaveSettings(const std::string& configFile, DoorConfig& config,
                  const std::string& lockedDataPath, SaveFailure& failure) {
    DirectoryLock lock(lockedDataPath, configFile);
    if (FileExists(configFile)) {
        DoorConfig current;
        ConfigProblem problem = ConfigProblem::kNone;
        failure.error = TryLoadConfigFile(configFile, current, failure.message, problem);
        if (failure.error != 0 || problem != ConfigProblem::kNone) return false;
        config.reserved = current.reserved;
        config.boothCount = current.boothCount;
        config.booths = current.booths;
        config.mandatoryListed = current.mandatoryListed;
    }
    TextOutFile file{configFile, {}};
    WriteConfigFile(file, config);
    failure.error = TryCommitTextFile(file);
    return failure.error == 0;
}

void ShowSaveFailure(TextUi& ui, const std::string& configFile, const SaveFailure& failure) {
    ScreenModel& s = ui.term.screen;
    const bool cursorShown = s.cursorVisible;
    HideCursor(s);
    OpenWindow(ui, kFailureLeft, 10, kFailureRight, 13, kBlack, kRed, FrameStyle::kDoubleTop);
    WriteCenteredIn(s, kFailureLeft, kFailureRight, 11, kBlack, kRed, FailureText(failure));
    WriteCenteredIn(s, kFailureLeft, kFailureRight, 12, kBlack, kRed,
                    configFile + " was not saved; the settings stay as typed.");
    WaitKey(ui);
    CloseWindow(ui);
    if (cursorShown) ShowCursor(s);
}

// The settings the form shows, put into config: the numbers always (the number fields edit
// the settings themselves), the texts on F10 only.
enum class TakeTexts { kNo, kYes };
void TakeSettings(DoorConfig& config, const FormBuffers& b, TakeTexts texts) {
    config.bbsType = static_cast<uint8_t>(b.bbsType);
    config.comPort = static_cast<uint8_t>(b.comPort);
    config.sysopLevel = b.sysopLevel;
    if (texts == TakeTexts::kYes) {
        config.dataPath = CutText(b.dataPath, kMaxPathSetting);
        config.logFile = CutText(b.logFile, kMaxPathSetting);
        config.bbsName = CutText(b.bbsName, 80);
        config.sysopName = CutText(b.sysopName, 35);
    }
}

}  // namespace

std::string BbsTypeLabel(int bbsType) {
    static const char* const kLabels[] = {
        "(Fido 11w/Opus 1.1x)       ", "(QuickBBS/RA/others)       ", "(Wildcat 2.xx)             ",
        "(Opus 1.1x)                ", "(WWIV)                     ", "(PCB 14.5/WC 3.xx/DOOR.SYS)",
    };
    if (bbsType < 1 || bbsType > 6) return std::string(27, ' ');
    return kLabels[bbsType - 1];
}

void ConfigForm(SetupContext& ctx) {
    std::string message;
    if (LoadConfigFile(ctx.configFile, ctx.config, message) != ConfigProblem::kNone) {
        StopSetup(ctx, message, kInvalidBbsTypeExit);
    }
    // Doors lock the data directory named in the file as it is now, not as it may be typed.
    const std::string lockedDataPath = ctx.config.dataPath;
    TextUi& ui = ctx.ui;
    ScreenModel& s = ui.term.screen;
    SaveScreen(ui, 1);
    OpenWindow(ui, 4, 5, 77, 19, kBlue, kCyan, FrameStyle::kDouble);
    WriteCentered(s, 5, kLightCyan, kBlue, "Ballotix Configuration");
    FillBox(s, 1, 23, kScreenColumns, 25, kWhite, kBlue, ' ');
    DrawFrame(s, 1, 23, kScreenColumns, 25, kLightCyan, kBlue, FrameStyle::kDouble);
    DrawLabels(s, ctx.config.bbsType);

    FormBuffers b;
    b.bbsType = ctx.config.bbsType;
    b.comPort = ctx.config.comPort;
    b.sysopLevel = ctx.config.sysopLevel;
    b.dataPath = ctx.config.dataPath;
    b.logFile = ctx.config.logFile;
    b.bbsName = ctx.config.bbsName;
    b.sysopName = ctx.config.sysopName;
    b.comPortCells = CellsFor(b.comPort, 1);
    b.sysopLevelCells = CellsFor(b.sysopLevel, 5);

    InputForm form;
    form.fieldFg = kWhite;
    form.fieldBg = kBlue;
    form.activeFg = kYellow;
    form.activeBg = kBlack;
    form.messageFg = kWhite;
    form.messageBg = kBlue;
    form.messageRow = 24;
    DefineFields(form, b);
    form.leaveHook = [&](InputForm& f, int leaving, int& next, FieldMove how) {
        if (leaving != FieldNumberOf(b.bbsType, Setting::kBbsType)) return;
        const bool hadComPort = FieldCount(f) == static_cast<int>(FieldOrder(1).size());
        const std::vector<Setting> before = FieldOrder(hadComPort ? 1 : 2);
        DrawTypeRow(s, b.bbsType);
        DefineFields(f, b);
        for (int n = 1; n <= FieldCount(f); ++n) DrawField(ui, f, n);
        if (FieldCount(f) == static_cast<int>(before.size())) return;
        // The COM port field came or went, so the numbers changed: a click keeps the setting
        // it named, a key goes on at the field after the BBS type.
        if (how == FieldMove::kClick && next >= 1 && next <= static_cast<int>(before.size())) {
            next = FieldNumberOf(b.bbsType, before[static_cast<size_t>(next - 1)]);
        } else {
            next = 2;
        }
    };
    form.keyHook = [&](InputForm&, uint16_t key) {
        if (key == kKeyF1) {
            ShowSupportedBbsList(ui);
            return KeyHookResult::kHandled;
        }
        if (key == kKeyF10) return KeyHookResult::kFinish;
        return KeyHookResult::kNotHandled;
    };
    // F10 saves; when that fails the form stays open with everything as typed.
    form.finishHook = [&](InputForm&) {
        DoorConfig next = ctx.config;
        TakeSettings(next, b, TakeTexts::kYes);
        SaveFailure failure;
        if (!SaveSettings(ctx.configFile, next, lockedDataPath, failure)) {
            ShowSaveFailure(ui, ctx.configFile, failure);
            return false;
        }
        ctx.config = std::move(next);
        return true;
    };

    ShowCursor(s);
    const FormEnd end = ProcessForm(ui, form, 1);
    HideCursor(s);
    DisposeFields(form);
    if (end != FormEnd::kFinish) TakeSettings(ctx.config, b, TakeTexts::kNo);
    CloseWindow(ui);
    RestoreScreen(ui, 1);
}

}  // namespace ballotix
