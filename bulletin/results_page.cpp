#include "bulletin/results_page.h"

#include <cstdio>
#include <string_view>

namespace ballotix {

namespace {

// Colours as variables, so the dark scheme changes only them. Fixed table layout and
// breaking anywhere keep long unbroken choice texts from widening the page on a phone.
constexpr std::string_view kStyle = R"(:root {
  color-scheme: light dark;
  --page: #ffffff; --text: #1a1a1a; --muted: #4d4d4d; --line: #c8ccd0;
  --track: #e4e8ec; --bar: #1f5f9e;
}
@media (prefers-color-scheme: dark) {
  :root {
    --page: #121417; --text: #e6e6e6; --muted: #b3b3b3; --line: #3a4047;
    --track: #2a3037; --bar: #6cb2f5;
  }
}
* { box-sizing: border-box; }
html { background: var(--page); color: var(--text); }
body {
  margin: 0 auto; padding: 1rem 0.75rem; max-width: 48rem;
  font: 1rem/1.45 system-ui, sans-serif; overflow-wrap: anywhere;
}
h1 { font-size: 1.5rem; margin: 0 0 0.25rem; }
h2 { font-size: 1.2rem; margin: 0 0 0.5rem; }
a { color: var(--bar); }
.made, .about { color: var(--muted); margin: 0.25rem 0; }
nav ul { padding-left: 1.25rem; }
section { border-top: 1px solid var(--line); padding: 1rem 0; }
.question { font-weight: 600; margin: 0.25rem 0; }
table { width: 100%; border-collapse: collapse; table-layout: fixed; margin-top: 0.75rem; }
caption { text-align: left; font-weight: 600; padding-bottom: 0.25rem; }
th, td { padding: 0.35rem 0.25rem; border-bottom: 1px solid var(--line); vertical-align: top; }
thead th { text-align: left; color: var(--muted); font-weight: 600; }
.num { text-align: right; width: 4.5rem; }
.share { text-align: right; width: 5.5rem; }
tbody th { font-weight: normal; text-align: left; }
.track { display: block; width: 100%; height: 0.6rem; margin-top: 0.3rem;
  background: var(--track); forced-color-adjust: none; }
.bar { fill: var(--bar); }
@media (forced-colors: active) { .track { background: Canvas; } .bar { fill: CanvasText; } }
)";

// Text for HTML content and attribute values.
void AppendEscaped(std::string& out, std::string_view text) {
    // Works byte by byte, which UTF-8 allows: the bytes of a multi-byte character are all 0x80 or
    // above and so never match one of the five ASCII cases. Both kinds of quote are replaced
    // because the result may stand inside an attribute value.
    for (const char ch : text) {
        switch (ch) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            case '\'':
                out += "&#39;";
                break;
            default:
                out += ch;
        }
    }
}

// A text from the files, converted and escaped.
void AppendStored(std::string& out, std::string_view stored) {
    // Converted first and escaped last, so the escaping sees the characters that really go into
    // the page.
    AppendEscaped(out, WebText(stored));
}

// Serves as the section's id and as the target of the link in the booth list, so both must come
// from here. Booth 3 gives "booth-3", and its heading gets "booth-3-title"; two booths with the
// same number would share an id.
std::string BoothAnchor(const WebBooth& booth) {
    return "booth-" + std::to_string(booth.number);
}

std::string BoothTitle(const WebBooth& booth) {
    return "Booth " + std::to_string(booth.number);
}

// The bar is drawn in SVG with its length as an attribute, not an inline style, so a site
// whose Content-Security-Policy forbids inline styles still shows it as long as its count;
// without any style sheet the bar keeps its length.
void AppendChoiceRow(std::string& out, const BulletinChoice& choice, int totalVotes) {
    // Four decimals of a percent: well under a pixel on any screen.
    char width[32];
    std::snprintf(width, sizeof width, "%.4f%%", ChoiceShare(choice.Votes, totalVotes) * 100.0);
    out += "<tr><th scope=\"row\">";
    AppendStored(out, choice.Text);
    out +=
        "<svg class=\"track\" aria-hidden=\"true\" focusable=\"false\" width=\"100%\" "
        "height=\"10\"><rect class=\"bar\" width=\"";
    out += width;
    out += "\" height=\"100%\"/></svg></th><td class=\"num\">";
    out += std::to_string(choice.Votes);
    out += "</td><td class=\"share\">";
    out += ShareText(choice.Votes, totalVotes);
    out += "&nbsp;%</td></tr>\n";
}

void AppendBooth(std::string& out, const WebBooth& booth) {
    const BoothSummary& s = booth.summary;
    out += "<section id=\"" + BoothAnchor(booth) + "\" aria-labelledby=\"" + BoothAnchor(booth) +
           "-title\">\n<h2 id=\"" + BoothAnchor(booth) + "-title\">" + BoothTitle(booth) + ": ";
    AppendStored(out, s.BoothName);
    out += "</h2>\n<p class=\"question\">";
    AppendStored(out, s.Question);
    out += "</p>\n<p class=\"about\">Created by ";
    AppendStored(out, s.Creator);
    out += " on ";
    AppendStored(out, s.CreatedOn);
    out +=
        ". " + std::to_string(s.TotalVotes) + (s.TotalVotes == 1 ? " vote" : " votes") + ".</p>\n";
    if (booth.league.found == LeagueTotalsFound::kTotals) {
        out += "<p class=\"about\">";
        AppendStored(out, LeagueTotalsLine(booth.league));
        out += "</p>\n";
    }
    out += "<table>\n<caption>Votes per choice, " + BoothTitle(booth) + "</caption>\n";
    out +=
        "<thead><tr><th scope=\"col\">Choice</th><th scope=\"col\" class=\"num\">Votes</th>"
        "<th scope=\"col\" class=\"share\">Share</th></tr></thead>\n<tbody>\n";
    if (booth.choices.empty()) {
        out += "<tr><td colspan=\"3\">This booth has no choices yet.</td></tr>\n";
    }
    for (const BulletinChoice& choice : booth.choices) {
        AppendChoiceRow(out, choice, s.TotalVotes);
    }
    out += "</tbody>\n</table>\n</section>\n";
}

}  // namespace

std::string ResultsPage(const WebResults& results) {
    // This is UTF-8 from here on, so the title goes through AppendEscaped alone; AppendStored
    // would convert it a second time and garble the dash.
    const std::string bbs = WebText(results.bbsName);
    std::string title = "Voting results";
    if (!bbs.empty()) title += " \xE2\x80\x93 " + bbs;  // en dash

    std::string out =
        "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
        "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
        "<meta name=\"color-scheme\" content=\"light dark\">\n<title>";
    AppendEscaped(out, title);
    out += "</title>\n<style>\n";
    out += kStyle;
    out += "</style>\n</head>\n<body>\n<header>\n<h1>";
    AppendEscaped(out, title);
    // The two stamp texts go in unescaped, so they must hold no markup characters; those formed by
    // MakeWebStamp consist of digits, a month name and plain punctuation.
    out += "</h1>\n<p class=\"made\">Made <time datetime=\"" + results.made.iso + "\">" +
           results.made.shown + "</time></p>\n</header>\n<main>\n";
    if (results.booths.empty()) {
        out += "<p>There are no booths to show.</p>\n";
    } else {
        out += "<nav aria-label=\"Booths\">\n<ul>\n";
        for (const WebBooth& booth : results.booths) {
            out += "<li><a href=\"#" + BoothAnchor(booth) + "\">" + BoothTitle(booth) + ": ";
            AppendStored(out, booth.summary.BoothName);
            out += "</a></li>\n";
        }
        out += "</ul>\n</nav>\n";
    }
    for (const WebBooth& booth : results.booths) AppendBooth(out, booth);
    out += "</main>\n</body>\n</html>\n";
    return out;
}

}  // namespace ballotix
