// ChildProcess: programs run by the tests with a chosen environment and user, their output captured.
#pragma once

#include <string>
#include <vector>

struct Outcome {
    int status = -1; // exit status; -1 when killed by a signal, past the time limit or not started
    std::string out, err; // standard output and standard error
};

// Runs a program (args[0] is its path) with exactly the variables in env (nothing inherited),
// in folder cwd. With asNobody the child first becomes the unprivileged user "nobody" (see
// CanRunAsNobody). A run that outlives the limit is killed.
Outcome RunProgram(const std::vector<std::string>& args, const std::vector<std::string>& env, const std::string& cwd,
    bool asNobody = false, int limitSeconds = 120);

// True when children can be run as "nobody": this process is root and may change its ids (a
// container may forbid it).
bool CanRunAsNobody();
// The ids RunProgram gives a child run as "nobody".
unsigned NobodyUid();
unsigned NobodyGid();

// Runs a shell command; its exit status (-1 when killed), and standard output and error
// together in *output when given.
int Shell(const std::string& command, std::string* output = nullptr);

// True when the shell finds the program.
bool HaveProgram(const std::string& name);

// A whole file, empty when it cannot be read.
std::string ReadFile(const std::string& path);
