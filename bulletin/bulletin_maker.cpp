#include "bulletin/bulletin_maker.h"

#include <algorithm>
#include <climits>
#include <utility>
#include <vector>

#include "base/file_replace.h"
#include "base/halt.h"
#include "base/text_file.h"
#include "bulletin/bulletin_lines.h"
#include "bulletin/bulletin_readers.h"
#include "bulletin/console_colors.h"
#include "bulletin/league_booth.h"
#include "bulletin/output_files.h"
#include "bulletin/results_json.h"
#include "bulletin/results_page.h"
#include "bulletin/web_results.h"

namespace ballotix {

namespace {

// The console is a Linux terminal: its lines end in a bare line feed.
constexpr std::string_view kConsoleLineEnd = "\n";

// Exit code of an orderly end that wrote nothing: a parameter or the configuration missing.
constexpr int kMissingInput = 1;

std::string Colored(const BulletinContext& ctx, std::string_view code) {
    // Returns an empty string when colours are left out, so callers can join it to their text
    // without a test of their own.
    return ctx.consoleColors == ConsoleColors::kShown ? std::string(code) : std::string();
}

void ConsoleText(BulletinContext& ctx, std::string_view text) {
    ctx.console += text;
}

void ConsoleLine(BulletinContext& ctx, std::string_view text) {
    ctx.console += text;
    ctx.console += kConsoleLineEnd;
}

void ShowUsage(BulletinContext& ctx) {
    ConsoleLine(ctx, "");
    ConsoleLine(ctx,
                Colored(ctx, kBrightWhite) + "Syntax: PROGRAM CONFIGFILE BULLETIN COLORBULLETIN");
    ConsoleLine(ctx, "");
    ConsoleLine(ctx, "EXAMPLE;  BLOXBULL BALLOTIX.CFG C:\\GAMES\\BLT21 C:\\GAMES\\BLT21G");
    ConsoleLine(ctx, "");
    ConsoleLine(ctx, "This above will read ballotix.cfg and write out BLT21 mono");
    ConsoleLine(ctx, "and BLT21G for the color version.");
    ConsoleLine(ctx, "");
    ConsoleLine(ctx, "Line 4 of the config file must be a valid path with a trailing \\.");
    ConsoleLine(ctx, "It can also be blank if your .VTE files are in the Ballotix Directory.");
    ConsoleLine(ctx, "");
    ConsoleLine(ctx, "Example;  C:\\BALLOTIX\\SUBJECT1\\");
}

// The text only goes into ctx.console. After an early return of RunBulletinMaker it is still
// there, and appears once ShowConsole is called.
void ShowErrorAndUsage(BulletinContext& ctx, std::string_view message) {
    ConsoleLine(ctx, Colored(ctx, kBrightRed) + std::string(message));
    ShowUsage(ctx);
}

// A problem with an output ends the run with its run-time error, naming the output and the
// reason.
[[noreturn]] void FailOnOutput(BulletinContext& ctx, const OutputProblem& problem) {
    ctx.currentFile = problem.dosName;
    RaiseRunError(problem.dosError, OsPath(problem.dosName), problem.osError);
}

// The booth file name as listed: the formed name without the data path and extension.
std::string ListedFileName(std::string_view boothFile, std::string_view dataPath) {
    constexpr size_t kExtensionLength = 4;  // ".vte"
    // Without this test the unsigned length below would wrap for a short name, such as the empty
    // one of a refused entry.
    if (boothFile.size() < dataPath.size() + kExtensionLength) return std::string(boothFile);
    return std::string(
        boothFile.substr(dataPath.size(), boothFile.size() - dataPath.size() - kExtensionLength));
}

int32_t ClampedVotes(int64_t votes) {
    return static_cast<int32_t>(std::clamp<int64_t>(votes, INT32_MIN, INT32_MAX));
}

// A league booth shows the network totals; its choices are the network's, in their order.
void UseLeagueTotals(BulletinContext& ctx, BulletinLeague& league, int k, BoothSummary& summary,
                     std::vector<BulletinChoice>& choices, LeagueTotals& totals) {
    totals = BulletinLeagueTotals(league, k, summary, choices);
    if (totals.found == LeagueTotalsFound::kUnreadable) {
        ConsoleLine(ctx, "");
        ConsoleLine(ctx, Colored(ctx, kBrightRed) + "League totals of booth " + std::to_string(k) +
                             " not shown: " + totals.problem + Colored(ctx, kBrightBlue));
    }
    if (totals.found != LeagueTotalsFound::kTotals) return;
    summary.TotalVotes = ClampedVotes(totals.totalVotes);
    choices.clear();
    for (const LeagueChoiceTotal& c : totals.choices) {
        choices.push_back({ClampedVotes(c.votes), c.text});
    }
}

// One booth's part of both bulletins, or the console error when its file cannot be opened.
// With web set, the booth is also kept for the web page and data.
void AddBooth(BulletinContext& ctx, BoothInput& input, std::string_view dataPath, int k,
              BulletinLeague& league, TextOutFile& ascii, TextOutFile& ansi, WebResults* web) {
    ConsoleText(ctx, ".");
    ShowProgress(ctx);
    const std::string& boothFile = input.file;
    const std::string_view entryLines = input.entry;
    // Named as it is on disk (BIG.VTE, not the BIG.vte looked for).
    TextInFile& booth = input.text;
    ctx.currentFile = booth.osPath.empty() ? OsPath(boothFile) : booth.osPath;
    if (input.openError != 0) {
        ConsoleLine(ctx, "");
        ConsoleLine(ctx, Colored(ctx, kBrightRed) + "Error, Booth " + std::to_string(k) +
                             " vote file does not exist!" + Colored(ctx, kBrightBlue));
        return;
    }
    BoothSummary summary = ReadBoothSummary(booth);
    WebBooth* kept = nullptr;
    if (web != nullptr) {
        const WebBoothOptions options =
            ReadWebBoothOptions(std::string_view(booth.data).substr(0, booth.pos));
        // A booth kept from the callers below its level is kept from the web as well.
        if (!ctx.maxLevel || options.minAccess <= *ctx.maxLevel) {
            kept = &web->booths.emplace_back();
            kept->number = k;
            kept->file = ListedFileName(boothFile, dataPath);
            kept->entry = ReadWebEntry(entryLines);
            kept->options = options;
        }
    }
    std::vector<BulletinChoice> choices;
    for (BulletinChoice choice; ReadNextChoice(booth, choice);) choices.push_back(choice);
    LeagueTotals totals;
    UseLeagueTotals(ctx, league, k, summary, choices, totals);
    const std::string leagueLine =
        totals.found == LeagueTotalsFound::kTotals ? LeagueTotalsLine(totals) : "";
    WriteText(ascii, AsciiBoothHeader(summary, k, leagueLine));
    WriteText(ansi, AnsiBoothHeader(summary, k, leagueLine));
    for (const BulletinChoice& choice : choices) {
        AppendChoiceLines(choice, summary.TotalVotes, ascii.data, ansi.data);
    }
    WriteText(ascii, BoothFooter());
    WriteText(ansi, BoothFooter());
    if (kept != nullptr) {
        kept->summary = std::move(summary);
        kept->choices = std::move(choices);
        kept->league = std::move(totals);
    }
}

}  // namespace

void ShowProgress(BulletinContext& ctx) {
    if (ctx.consoleIsTerminal) ShowConsole(ctx);
}

void ShowConsole(BulletinContext& ctx) {
    if (ctx.consoleOut == nullptr || ctx.console.empty()) return;
    std::fwrite(ctx.console.data(), 1, ctx.console.size(), ctx.consoleOut);
    std::fflush(ctx.consoleOut);
    // Clearing keeps text already shown from being written again at the next dot.
    ctx.console.clear();
}

int RunBulletinMaker(BulletinContext& ctx, const std::vector<std::string>& params) {
    const auto param = [&](size_t n) { return n <= params.size() ? params[n - 1] : ""; };
    if (param(1).empty()) {
        ShowErrorAndUsage(ctx, "Error, Config file missing or invalid.");
        return kMissingInput;
    }
    if (param(2).empty()) {
        ShowErrorAndUsage(ctx, "Error, Specify an ascii bulletin file.");
        return kMissingInput;
    }
    if (param(3).empty()) {
        ShowErrorAndUsage(ctx, "Error, Specify an ansi bulletin file.");
        return kMissingInput;
    }

    ConsoleLine(ctx, "");
    ConsoleLine(ctx, Colored(ctx, kBrightBlue) + "Bloxbull Bulletin maker for Ballotix 3.50.");
    ConsoleLine(ctx, Colored(ctx, kBrightBlue) + "Written for the Ballotix voting door.");
    ConsoleText(ctx, ".");
    ShowProgress(ctx);

    ctx.currentFile = OsPath(param(1));
    TextInFile config;
    if (OpenConfigInput(config, param(1)) != 0) {
        ShowErrorAndUsage(ctx, "Error, Config file does not exist!");
        return kMissingInput;
    }

    TextOutFile ascii{param(2), {}};
    TextOutFile ansi{param(3), {}};
    TextOutFile html{ctx.htmlFile, {}};
    TextOutFile json{ctx.jsonFile, {}};
    const bool webAsked = !html.dosName.empty() || !json.dosName.empty();
    std::vector<TextOutFile*> outputs;
    for (TextOutFile* out : {&ascii, &ansi, &html, &json}) {
        if (!out->dosName.empty()) outputs.push_back(out);
    }
    // Before any booth is read: a run that could not write all of them writes none.
    for (const TextOutFile* out : outputs) {
        if (const OutputProblem problem = CheckOutput(out->dosName); problem.dosError != 0) {
            FailOnOutput(ctx, problem);
        }
    }
    for (const TextOutFile* out : outputs) {
        // What an earlier run, killed while writing, left beside the file.
        RemoveLeftOverTempsOf(out->dosName);
    }

    // The list and its booths as one change left them, read before anything is shown.
    BulletinInputs inputs;
    if (ReadBulletinInputs(param(1), inputs, ctx.currentFile) != 0) {
        ShowErrorAndUsage(ctx, "Error, Config file does not exist!");
        return kMissingInput;
    }
    const BulletinConfig& settings = inputs.settings;
    std::string leagueProblem;
    BulletinLeague league = OpenBulletinLeague(param(1), inputs, leagueProblem);
    if (!leagueProblem.empty()) {
        ConsoleLine(ctx, "");
        ConsoleLine(ctx, Colored(ctx, kBrightRed) + "League totals not shown: " + leagueProblem +
                             Colored(ctx, kBrightBlue));
    }
    WebResults web;
    web.bbsName = settings.bbsName;
    WriteText(ascii, AsciiBulletinTitle());
    WriteText(ansi, AnsiBulletinTitle());
    for (int k = 1; k <= settings.boothCount; ++k) {
        AddBooth(ctx, inputs.booths[static_cast<size_t>(k - 1)], settings.dataPath, k, league,
                 ascii, ansi, webAsked ? &web : nullptr);
    }
    if (webAsked) {
        web.made = MakeWebStamp(ctx.madeAt ? *ctx.madeAt : std::time(nullptr));
        if (!html.dosName.empty()) html.data = ResultsPage(web);
        if (!json.dosName.empty()) json.data = ResultsJson(web);
    }

    std::vector<TextOutFile> written;
    for (TextOutFile* out : outputs) written.push_back(std::move(*out));
    if (const OutputProblem problem = CommitOutputs(written); problem.dosError != 0) {
        FailOnOutput(ctx, problem);
    }
    ConsoleText(ctx, "Done!");
    ShowConsole(ctx);
    return 0;
}

std::string RunErrorMessage(int number, std::string_view file) {
    struct Known {
        int number;
        std::string_view what;
    };
    static constexpr Known kKnown[] = {
        {2, "File not found"},
        {3, "Path not found"},
        {4, "Too many open files"},
        {5, "File access denied"},
        {6, "Invalid file handle"},
        {100, "Disk read error"},
        {101, "Disk write error"},
        {106, "Error in numeric format"},
        {150, "Disk is write-protected"},
    };
    // Stays for a number not in the table: 7 gives "BLOXBULL: Run-time error (run-time error 7)".
    std::string_view what = "Run-time error";
    for (const Known& k : kKnown) {
        if (k.number == number) what = k.what;
    }
    std::string message =
        "BLOXBULL: " + std::string(what) + " (run-time error " + std::to_string(number) + ")";
    if (!file.empty()) message += " in " + std::string(file);
    return message;
}

}  // namespace ballotix
