// CommandLine: the game's options, read GNU style, and the texts of --help and --version.
#pragma once

#include <string>
#include <vector>

struct CommandLine {
    enum class Action {
        Play, // run the game
        Help, // print HelpText() to standard output, exit 0
        Version, // print VersionText() to standard output, exit 0
        Error, // print error and ShortUsage() to standard error, exit 2
    };
    Action action = Action::Play;
    std::string error; // Action::Error: what was wrong, without the program's name
    bool fullScreen = false; // -f, /f, --fullscreen
    bool debug = false; // -debug, --debug
    std::string replayPath; // --replay FILE: the game starts in the replay viewer on that run file
    // The test driver's options, each as the option followed by its value ("--seed", "7"),
    // whichever way they were written (--seed 7, --seed=7), for TestDriver::TakeArguments.
    std::vector<std::string> driverArgs;
};

// Reads the arguments after the program's name. Long options take their value as the next
// argument or after '=' ("--script=run.txt"); the switches take none. "--" ends the options;
// the game takes no other arguments, so anything after it, like any unknown option or stray
// argument, is an error. Read from left to right, the first of --help, --version or a wrong
// argument decides ("--help --bogus" prints the help).
CommandLine ParseCommandLine(const std::vector<std::string>& args);

// The full usage: every option, the environment variables and where the files live.
std::string HelpText();
// "zonderik <version>" and a line saying what it is.
std::string VersionText();
// Two lines for standard error after a wrong option.
std::string ShortUsage();
