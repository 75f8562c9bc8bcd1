// AdminCommand: the operators' commands of zonderik-server (hiding runs, names and community sets, listing recent
// submissions, sets and reports).
#pragma once

#include <string>
#include <vector>

// Runs `zonderik-server admin ARGS...` (args without "admin"):
//   --db DB hide-run RUNID --reason TEXT     unhide-run RUNID --reason TEXT
//   --db DB hide-name NAME --reason TEXT     unhide-name NAME --reason TEXT
//   --db DB recent [--count N]
//   --db DB hide-set ID REASON   unhide-set ID REASON   delete-set ID REASON
//   --db DB reports [COUNT]      sets [COUNT]
// Options may stand anywhere; NAME is UTF-8 as typed (stored names are Windows-1252). Each
// change is written to admin_log with its time and reason and printed to out. Returns the
// exit status: 0 done, 1 the run or name is unknown or the store failed (reason in err),
// 2 a usage error (the reason and the usage in err).
int RunAdminCommand(const std::vector<std::string>& args, std::string& out, std::string& err);
