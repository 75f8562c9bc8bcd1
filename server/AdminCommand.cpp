// AdminCommand: argument reading, the store calls and the printed lines.
#include "server/AdminCommand.h"

#include "base/Codepage.h"
#include "base/TextCoding.h"
#include "game/CommunitySet.h"
#include "server/ScoreStore.h"

#include <charconv>
#include <ctime>
#include <memory>

namespace {

// Printed after the reason of every usage error (exit status 2); its defaults of 20 match
// AdminArgs::count.
constexpr const char* kUsage
    = "Usage: zonderik-server admin [--db FILE|URI] COMMAND\n"
      "  hide-run RUNID --reason TEXT      keep a run off every board\n"
      "  unhide-run RUNID --reason TEXT    show it again\n"
      "  hide-name NAME --reason TEXT      keep a name and its runs off every board; its uploads are refused\n"
      "  unhide-name NAME --reason TEXT    show it again\n"
      "  recent [--count N]                the latest submissions (default 20)\n"
      "  hide-set ID REASON                keep a community set off the list, its pages and downloads\n"
      "  unhide-set ID REASON              show it again\n"
      "  delete-set ID REASON              remove the set, its versions, levels, ratings and reports\n"
      "  reports [COUNT]                   the latest reports of community sets, newest first (default 20)\n"
      "  sets [COUNT]                      the newest community sets and their state (default 20)\n"
      "  (REASON may also be given as --reason TEXT, COUNT as --count N)\n";

// The parsed command line; without --db the store is the file named in db, relative to the working
// directory. hasReason stays false for an empty reason, so `--reason ""` counts as no reason at
// all.
struct AdminArgs {
    std::string db = "zonderik-scores.db";
    std::string command;
    std::string target;
    std::string reason;
    bool hasReason = false;
    uint32_t count = 20;
};

// Set commands take their id, reason and count positionally through ReadSetArgs, and
// RunAdminCommand sends them to the store without the run-id and name checks.
bool IsSetCommand(const std::string& command)
{
    return command == "hide-set" || command == "unhide-set" || command == "delete-set" || command == "reports"
        || command == "sets";
}

// The whole value must be digits that from_chars consumes completely, so "20x", " 20" and "-5" are
// refused; the range is 1 to 100000, e.g. "0" and "100001" fail while "100000" passes.
bool ReadCount(const std::string& value, uint32_t& count, std::string& error)
{
    const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), count);
    if (ec != std::errc() || end != value.data() + value.size() || count == 0 || count > 100000) {
        error = "bad count: " + value;
        return false;
    }
    return true;
}

// The community set commands: "hide-set ID REASON" (or --reason) and "reports [COUNT]".
bool ReadSetArgs(const std::vector<std::string>& words, AdminArgs& out, std::string& error)
{
    // words[0] is the command; at most one positional count follows. Options were read before
    // this, so a positional count overrides --count, e.g. `sets --count 5 9` lists 9.
    const bool list = out.command == "reports" || out.command == "sets";
    if (list) {
        if (words.size() > 2) {
            error = out.command + " takes at most a count";
            return false;
        }
        return words.size() == 1 || ReadCount(words[1], out.count, error);
    }
    // A positional reason is taken only when no non-empty --reason was given; with --reason
    // present, three words fall to the else branch and are refused. An empty positional reason
    // ends at "needs a reason".
    if (words.size() == 3 && !out.hasReason) {
        out.reason = words[2];
        out.hasReason = !out.reason.empty();
    } else if (words.size() != 2) {
        error = out.command + " takes a set id and a reason";
        return false;
    }
    if (!out.hasReason) {
        error = out.command + " needs a reason";
        return false;
    }
    out.target = words[1];
    return true;
}

// Options are taken out wherever they stand and the rest kept in order as words; a repeated
// option's last value wins, and the word after an option is its value even when it looks like an
// option (`--reason --db` sets the reason to "--db").
bool ReadArgs(const std::vector<std::string>& args, AdminArgs& out, std::string& error)
{
    std::vector<std::string> words;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg != "--db" && arg != "--reason" && arg != "--count") {
            words.push_back(arg);
            continue;
        }
        if (i + 1 >= args.size()) {
            error = arg + " needs a value";
            return false;
        }
        const std::string& value = args[++i];
        if (arg == "--db") {
            out.db = value;
        } else if (arg == "--reason") {
            out.reason = value;
            out.hasReason = !value.empty();
        } else if (!ReadCount(value, out.count, error)) {
            return false;
        }
    }
    if (words.empty()) {
        error = "no command";
        return false;
    }
    // Set commands are routed before the word-count checks below, which apply only to the run,
    // name and recent commands.
    out.command = words[0];
    if (IsSetCommand(out.command))
        return ReadSetArgs(words, out, error);
    const bool recent = out.command == "recent";
    const bool change = out.command == "hide-run" || out.command == "unhide-run" || out.command == "hide-name"
        || out.command == "unhide-name";
    if (!recent && !change) {
        error = "unknown command " + out.command;
        return false;
    }
    // "recent 5" is refused: recent's count comes only from --count.
    if (words.size() != (recent ? 1u : 2u)) {
        error = recent ? "recent takes no argument" : out.command + " takes one argument";
        return false;
    }
    if (change && !out.hasReason) {
        error = out.command + " needs --reason TEXT";
        return false;
    }
    if (change)
        out.target = words[1];
    return true;
}

// The length is checked before decoding and the decoded length again after, so only a full 32-byte
// digest is copied into id.
bool ParseRunId(const std::string& text, Sha256Digest& id)
{
    std::string bytes;
    if (text.size() != 64 || !HexDecode(text, bytes) || bytes.size() != id.size())
        return false;
    std::copy(bytes.begin(), bytes.end(), id.begin());
    return true;
}

// Formats Unix seconds as "YYYY-MM-DD HH:MM:SS" in UTC; gmtime_r is the POSIX thread-safe form,
// and the 19 characters fit the buffer.
std::string UtcTime(int64_t seconds)
{
    const auto t = static_cast<std::time_t>(seconds);
    std::tm parts {};
    gmtime_r(&t, &parts);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &parts);
    return text;
}

// A header, then one tab-separated line per submission; stored Windows-1252 names are converted to
// UTF-8 for the terminal, and the run id is printed in hex so it can be pasted into hide-run.
int ListRecent(ScoreStore& store, uint32_t count, std::string& out, std::string& err)
{
    std::vector<SubmissionRow> rows;
    std::string error;
    if (!store.Recent(count, rows, error)) {
        err = error + "\n";
        return 1;
    }
    out += "time (UTC)\tname\tset\tlevel\tscore\tupdates\trun\thidden\n";
    for (const SubmissionRow& row : rows)
        out += UtcTime(row.created) + "\t" + Utf8From1252(row.name) + "\t" + row.set + "\t" + std::to_string(row.level)
            + "\t" + std::to_string(row.score) + "\t" + std::to_string(row.updates) + "\t" + Sha256Hex(row.id) + "\t"
            + (row.hidden ? "yes" : "no") + "\n";
    return 0;
}

int ListReports(ScoreStore& store, uint32_t count, std::string& out, std::string& err)
{
    std::vector<SetReportRow> rows;
    std::string error;
    if (!store.SetReports(count, rows, error)) {
        err = "zonderik-server admin: " + error + "\n";
        return 1;
    }
    out += "time (UTC)\tset\tname\treporter\treason\n";
    // A report without a reporter name prints "-" so the columns stay aligned.
    for (const SetReportRow& row : rows)
        out += UtcTime(row.created) + "\t" + std::to_string(row.setId) + "\t" + Utf8From1252(row.setName) + "\t"
            + (row.reporter.empty() ? "-" : Utf8From1252(row.reporter)) + "\t" + Utf8From1252(row.reason) + "\n";
    return 0;
}

int ListSets(ScoreStore& store, uint32_t count, std::string& out, std::string& err)
{
    std::vector<CommunitySetRow> rows;
    std::string error;
    if (!store.CommunitySets(count, rows, error)) {
        err = "zonderik-server admin: " + error + "\n";
        return 1;
    }
    out += "set\tname\tauthor\tversion\tlevels\tupdated (UTC)\tdownloads\trating\tratings\tstate\n";
    for (const CommunitySetRow& row : rows) {
        // The two flags give four labels: neither is "listed", both is "hidden, withdrawn".
        const char* state
            = row.hidden ? (row.withdrawn ? "hidden, withdrawn" : "hidden") : (row.withdrawn ? "withdrawn" : "listed");
        out += std::to_string(row.id) + "\t" + Utf8From1252(row.name) + "\t" + Utf8From1252(row.author) + "\t"
            + std::to_string(row.latest) + "\t" + std::to_string(row.levels) + "\t" + UtcTime(row.updated) + "\t"
            + std::to_string(row.downloads) + "\t" + std::to_string(row.rating100) + "\t" + std::to_string(row.ratings)
            + "\t" + state + "\n";
    }
    return 0;
}

// hide-set, unhide-set, delete-set, reports and sets on an open store.
int RunSetCommand(ScoreStore& store, const AdminArgs& a, std::string& out, std::string& err)
{
    // The list commands need no target, so they return before the id is parsed.
    if (a.command == "reports")
        return ListReports(store, a.count, out, err);
    if (a.command == "sets")
        return ListSets(store, a.count, out, err);
    // The target goes to CommunitySetId with an '@' in front; a null result is a usage error (2),
    // not a store failure (1).
    const std::optional<uint64_t> id = CommunitySetId("@" + a.target);
    if (!id) {
        err = "zonderik-server admin: a set id is a decimal number: " + a.target + "\n";
        return 2;
    }
    // Only hide-set, unhide-set and delete-set reach this point, so anything other than the first
    // two is delete-set.
    const SetChange change = a.command == "hide-set" ? SetChange::Hide
        : a.command == "unhide-set"                  ? SetChange::Unhide
                                                     : SetChange::Delete;
    // One timestamp serves both the store's change and the printed line, so they agree.
    const int64_t now = static_cast<int64_t>(std::time(nullptr));
    bool found = false;
    std::string error;
    // The call's own failure and an unknown id both exit 1 but print different messages; found
    // tells them apart.
    if (!store.ChangeSet(*id, change, now, a.reason, found, error)) {
        err = "zonderik-server admin: " + error + "\n";
        return 1;
    }
    if (!found) {
        err = "zonderik-server admin: no set " + a.target + "\n";
        return 1;
    }
    out += UtcTime(now) + " " + a.command + " " + a.target + ": " + a.reason + "\n";
    return 0;
}

} // namespace

int RunAdminCommand(const std::vector<std::string>& args, std::string& out, std::string& err)
{
    AdminArgs a;
    std::string error;
    if (!ReadArgs(args, a, error)) {
        err = "zonderik-server admin: " + error + "\n" + kUsage;
        return 2;
    }
    // Set commands open the store at once; the others first check their target below, so a bad run
    // id or name exits 2 without opening the database.
    if (IsSetCommand(a.command)) {
        std::unique_ptr<ScoreStore> store = OpenScoreStore(a.db, error);
        if (!store) {
            err = "zonderik-server admin: " + error + "\n";
            return 1;
        }
        return RunSetCommand(*store, a, out, err);
    }
    // True for hide-run and unhide-run only; the name commands and recent contain no "-run".
    const bool runs = a.command.find("-run") != std::string::npos;
    Sha256Digest id {};
    if (runs && !ParseRunId(a.target, id)) {
        err = "zonderik-server admin: a run id is 64 hexadecimal digits: " + a.target + "\n";
        return 2;
    }
    // The limit of 1 to 100 is counted in Windows-1252 bytes after conversion, so "é" counts once
    // although it is two bytes of UTF-8.
    const std::string name = Utf8To1252(a.target);
    if (!runs && a.command != "recent" && (name.empty() || name.size() > 100)) {
        err = "zonderik-server admin: not a player name: " + a.target + "\n";
        return 2;
    }

    std::unique_ptr<ScoreStore> store = OpenScoreStore(a.db, error);
    if (!store) {
        err = "zonderik-server admin: " + error + "\n";
        return 1;
    }
    if (a.command == "recent")
        return ListRecent(*store, a.count, out, err);

    // A prefix test: "hide-run" and "hide-name" give true, "unhide-…" false.
    const bool hide = a.command.rfind("hide-", 0) == 0;
    const int64_t now = static_cast<int64_t>(std::time(nullptr));
    bool found = false;
    const bool ok = runs ? store->SetRunHidden(id, hide, now, a.reason, found, error)
                         : store->SetNameHidden(name, hide, now, a.reason, found, error);
    if (!ok) {
        err = "zonderik-server admin: " + error + "\n";
        return 1;
    }
    // The message for an unknown run shows the id re-encoded from the digest, not the text as
    // typed.
    const std::string what = runs ? "run " + Sha256Hex(id) : "name " + a.target;
    if (!found) {
        err = "zonderik-server admin: no " + what + "\n";
        return 1;
    }
    out += UtcTime(now) + " " + a.command + " " + (runs ? Sha256Hex(id) : a.target) + ": " + a.reason + "\n";
    return 0;
}
