// ChildProcess: fork and exec with a fixed environment, dropped privileges, a time limit and captured output.
#include "ChildProcess.h"

#include "ScratchDir.h"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <grp.h>
#include <pwd.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

struct Ids {
    // These values are kept when getpwnam finds no "nobody" entry.
    uid_t uid = 65534;
    gid_t gid = 65534;
};

Ids Nobody()
{
    Ids ids;
    if (const passwd* pw = ::getpwnam("nobody")) {
        ids.uid = pw->pw_uid;
        ids.gid = pw->pw_gid;
    }
    return ids;
}

// In the child: no supplementary groups, then the group, then the user (in that order, as
// the user can no longer change its groups).
bool BecomeNobody(const Ids& ids)
{
    return ::setgroups(0, nullptr) == 0 && ::setgid(ids.gid) == 0 && ::setuid(ids.uid) == 0;
}

} // namespace

unsigned NobodyUid()
{
    // Every call looks the user up again, so the result matches what RunProgram uses.
    return Nobody().uid;
}

unsigned NobodyGid()
{
    return Nobody().gid;
}

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    // A file that cannot be opened yields an empty range, and so an empty string.
    return std::string(std::istreambuf_iterator<char>(in), {});
}

Outcome RunProgram(const std::vector<std::string>& args, const std::vector<std::string>& env, const std::string& cwd,
    bool asNobody, int limitSeconds)
{
    // Both logs live in this scratch folder, so they are read back before it goes out of scope.
    ScratchDir logs;
    const std::string outPath = logs / "out", errPath = logs / "err";
    // Everything the child needs is made before the fork: it only calls the system after it.
    std::vector<char*> argv, envp;
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    // execve needs both arrays null-terminated. The pointers point into args and env, which
    // outlive the call.
    argv.push_back(nullptr);
    for (const std::string& e : env)
        envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    const Ids nobody = Nobody();
    const pid_t pid = ::fork();
    if (pid == 0) {
        const int out = ::open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        // Exit code 126 marks a setup failure in the child, and 127 a failed execve. The logs are
        // opened before the ids change, so they belong to the parent's user.
        if (out < 0 || err < 0 || ::dup2(out, 1) < 0 || ::dup2(err, 2) < 0 || ::chdir(cwd.c_str()) != 0)
            ::_exit(126);
        if (asNobody && !BecomeNobody(nobody))
            ::_exit(126);
        ::execve(argv[0], argv.data(), envp.data());
        ::_exit(127);
    }
    Outcome outcome;
    // If fork fails, the default Outcome is returned: status -1 and empty output.
    if (pid < 0)
        return outcome;
    int status = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(limitSeconds);
    // The child is polled every 20 ms without blocking. Past the deadline it is killed and then
    // reaped with a blocking wait. A 5 s limit allows about 250 polls.
    while (::waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // A child killed by a signal, including at the time limit, is not WIFEXITED and is reported as
    // -1.
    outcome.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    outcome.out = ReadFile(outPath);
    outcome.err = ReadFile(errPath);
    return outcome;
}

bool CanRunAsNobody()
{
    // Only root can drop to another user, so other users get false without a fork.
    if (::geteuid() != 0)
        return false;
    const Ids nobody = Nobody();
    const pid_t pid = ::fork();
    if (pid == 0)
        ::_exit(BecomeNobody(nobody) ? 0 : 1);
    int status = 0;
    return pid > 0 && ::waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

int Shell(const std::string& command, std::string* output)
{
    ScratchDir scratch;
    const std::string log = scratch / "out.txt";
    // The parentheses make the redirection cover the whole command, including pipelines and lists.
    // std::system returns a wait status, which is decoded below.
    const int status = std::system(("( " + command + " ) > '" + log + "' 2>&1").c_str());
    if (output)
        *output = ReadFile(log);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool HaveProgram(const std::string& name)
{
    // command -v exits 0 only when the shell finds the name.
    return Shell("command -v '" + name + "'") == 0;
}
