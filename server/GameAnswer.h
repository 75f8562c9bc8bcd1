// GameAnswer: the bodies the game reads back: score lines, the version line and error lines.
#pragma once

#include "server/ScoreStore.h"

#include <string>
#include <string_view>
#include <vector>

// Answer form: lines that each end with the marker "<BR>". The game takes a line holding
// '+' and no "Error" as NAME+SCORE with NAME percent-decoded, a line starting "Version "
// as the version, and shows a status other than 200 as a failure.

// A name as the game decodes it back: letters, digits and "-._~" stand for themselves,
// every other byte is '%' and two lower-case hexadecimal digits (lower case, so no escape
// can spell a capital letter next to the name's own letters). The first letter of any
// "error" in the name, in any case, is escaped too, so that no answer line holds "Error"
// and the game keeps such a name. The result never holds '+', '<', '&' or a blank.
std::string EncodeAnswerName(std::string_view name);

// "NAME+SCORE<BR>" for each entry, in the order given.
std::string FormatScoreLines(const std::vector<RankedScore>& best);
// "Version V<BR>"; V is a version in dotted numbers (base/ProgramVersion.h).
std::string FormatVersionLine(std::string_view version);
// "Error REASON<BR>"; the reason is plain ASCII without the marker.
std::string FormatErrorLine(std::string_view reason);
