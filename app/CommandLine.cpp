// CommandLine: the option table, the reading of the arguments and the usage texts.
#include "app/CommandLine.h"

#include "base/ProgramVersion.h"

#include <cstring>

namespace {

// The test driver's options, all taking a value.
const char* const kDriverOptions[] = { "--script", "--shot", "--window-shot", "--quit-after", "--seed" };

// Exact, case-sensitive match against the option names alone; the caller has already cut off any
// "=value" part, so "--seed=7" is looked up as "--seed".
bool IsDriverOption(const std::string& name)
{
    for (const char* option : kDriverOptions)
        if (name == option)
            return true;
    return false;
}

// Builds a fresh result whose only set fields are the action and the message, so options read
// before the error are dropped rather than half-applied.
CommandLine Failed(std::string error)
{
    CommandLine result;
    result.action = CommandLine::Action::Error;
    result.error = std::move(error);
    return result;
}

} // namespace

CommandLine ParseCommandLine(const std::vector<std::string>& args)
{
    CommandLine result;
    // Each pass either consumes one argument (two when a value follows), returns a final Help,
    // Version or Error result, or breaks at "--".
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--") {
            // The game takes no arguments after "--", so the first one is named in the error; a
            // trailing "--" just ends the loop with the options read so far.
            if (i + 1 < args.size())
                return Failed("unexpected argument '" + args[i + 1] + "'");
            break;
        }
        // The long form of an option and its value when written "--name=value".
        const size_t equals = arg.rfind("--", 0) == 0 ? arg.find('=') : std::string::npos;
        // With no '=', substr(0, npos) keeps the whole argument. For "--seed=7", equals is 6, the
        // name is "--seed" and the value is "7". Only arguments starting "--" are split, so "-f=x"
        // stays whole and is reported as unrecognized.
        const std::string name = arg.substr(0, equals);
        const bool inlineValue = equals != std::string::npos;
        if (IsDriverOption(name)) {
            // The separate value is always the next argument, whatever it looks like: "--script
            // --help" reads "--help" as the script file.
            if (!inlineValue && i + 1 >= args.size())
                return Failed("option '" + name + "' requires an argument");
            result.driverArgs.push_back(name);
            // Pairs are appended in order and never merged, so repeated options such as several
            // --shot keep every value.
            result.driverArgs.push_back(inlineValue ? arg.substr(equals + 1) : args[++i]);
            continue;
        }
        if (name == "--replay") {
            if (!inlineValue && i + 1 >= args.size())
                return Failed("option '" + name + "' requires an argument");
            // A later --replay overwrites an earlier one.
            result.replayPath = inlineValue ? arg.substr(equals + 1) : args[++i];
            continue;
        }
        const bool isSwitch = name == "--help" || name == "-h" || name == "--version" || name == "-V"
            || name == "--fullscreen" || name == "-f" || name == "/f" || name == "--debug" || name == "-debug";
        // "--debug=1" or "-f=1" would otherwise be silently treated as an unknown option; here the
        // switch is named and the value refused.
        if (isSwitch && inlineValue)
            return Failed("option '" + name + "' doesn't allow an argument");
        // Returns at once, so arguments after --help are never checked, which is why "--help
        // --bogus" prints the help.
        if (name == "--help" || name == "-h") {
            result.action = CommandLine::Action::Help;
            return result;
        }
        if (name == "--version" || name == "-V") {
            result.action = CommandLine::Action::Version;
            return result;
        }
        if (name == "--fullscreen" || name == "-f" || name == "/f") {
            result.fullScreen = true;
            continue;
        }
        if (name == "--debug" || name == "-debug") {
            result.debug = true;
            continue;
        }
        // A leading '-' or '/' marks an unknown option and any other text a stray word; an empty
        // argument falls to the stray-word message. The whole argument is quoted, including any
        // "=value".
        if (!arg.empty() && (arg[0] == '-' || arg[0] == '/'))
            return Failed("unrecognized option '" + arg + "'");
        return Failed("unexpected argument '" + arg + "'");
    }
    // Reached only when every argument was consumed or "--" came last.
    return result;
}

std::string HelpText()
{
    return "Usage: zonderik [OPTION]...\n"
           "Steer a bouncing ball through colourful block puzzles.\n"
           "\n"
           "  -f, --fullscreen           start in full screen (also /f)\n"
           "  -debug, --debug            print debug messages on standard error\n"
           "  -h, --help                 print this help and exit\n"
           "  -V, --version              print the version and exit\n"
           "      --replay FILE          watch the recorded run FILE (a .run file) and quit\n"
           "\n"
           "Test driver (any of these runs on scripted input and a virtual clock):\n"
           "      --script FILE          read the input from FILE (see zonderik(6))\n"
           "      --shot N:FILE.png      save the page after update step N (repeatable)\n"
           "      --window-shot N:FILE.png\n"
           "                             save what the window shows after step N (repeatable)\n"
           "      --quit-after N         close the game after update step N\n"
           "      --seed N               fixed seed for the game's random numbers\n"
           "An option's value may also follow an equals sign: --seed=7.\n"
           "\n"
           "Environment:\n"
           "  ZONDERIK_HOME       folder for settings, scores, profiles, screenshots and your\n"
           "                      own level sets; default $XDG_DATA_HOME/zonderik, else\n"
           "                      ~/.local/share/zonderik\n"
           "  ZONDERIK_DEBUG=1    the same as --debug\n"
           "  ZONDERIK_PLATFORM   'null' runs without window and sound, 'sdl' (default) shows it\n"
           "\n"
           "Exit status: 0 when the game ends normally, 1 when it cannot open its window\n"
           "or the run given to --replay cannot be played back, 2 for a wrong option or value.\n"
           "See zonderik(6) for more.\n";
}

std::string VersionText()
{
    return std::string("zonderik ") + ProgramVersion()
        + "\nA puzzle game with a bouncing ball, on the Kelvane framework.\n";
}

std::string ShortUsage()
{
    return "Usage: zonderik [-f] [--debug] [--replay FILE] [--script FILE] [--shot N:FILE.png]... [--quit-after N] "
           "[--seed N]\n"
           "Try 'zonderik --help' for more information.\n";
}
