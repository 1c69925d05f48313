/*
 * Starts test children with posix_spawnp and talks to them. startChild builds argv and an edited
 * copy of the environment, sends standard error to a file of its own and, when asked, wires pipes
 * to standard input and output. The ChildProcess it returns carries the pid, the pipe ends, unread
 * output and a cached end status. readChildLine and writeChildLine use the pipes, waitForChild
 * reaps and caches the status, and stopChild kills, reaps and releases everything, after which the
 * standard error file is gone. The remaining helpers run shell commands and read files.
 */
#include "support/child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

extern char** environ;

using namespace std::chrono_literals;

namespace {

// The test's environment with the child's changes made.
std::vector<std::string> childEnvironment(const std::vector<std::string>& changes)
{
    std::vector<std::string> variables;
    for (char** variable = environ; *variable; ++variable)
        variables.emplace_back(*variable);
    // Changes apply in order, each first dropping every copy of its variable; for
    // "WAYLAND_DISPLAY=/x" the old WAYLAND_DISPLAY entries go and the new one is appended.
    for (const std::string& change : changes) {
        const std::string name = change.substr(0, change.find('='));
        variables.erase(std::remove_if(variables.begin(), variables.end(),
                                       [&](const std::string& variable) {
                                           // Comparing against name plus '=' keeps a change to FOO
                                           // from removing FOOBAR=1.
                                           return variable.compare(0, name.size() + 1, name + "=") == 0;
                                       }),
                        variables.end());
        // Only a change with '=' adds an entry back: "FOO=" sets FOO empty, since its size 4
        // exceeds the name's 3, while "FOO" only removes it.
        if (change.size() > name.size())
            variables.push_back(change);
    }
    return variables;
}

}  // namespace

ChildProcess startChild(const std::string& program, const std::vector<std::string>& args, bool pipes)
{
    ChildSetup setup;
    setup.pipes = pipes;
    return startChild(program, args, setup);
}

ChildProcess startChild(const std::string& program, const std::vector<std::string>& args, const ChildSetup& setup)
{
    const bool pipes = setup.pipes;
    // The test's pid and a running count give each start its own file name.
    static int counter = 0;
    ChildProcess process;
    process.stderrPath = "/tmp/quendral_child_" + std::to_string(::getpid()) + "_" + std::to_string(counter++) + ".err";

    int toChild[2] = {-1, -1};
    int fromChild[2] = {-1, -1};
    if (pipes) {
        // A child that has ended must not take the test with it on the next write.
        ::signal(SIGPIPE, SIG_IGN);
        // The pipes are close-on-exec so the test's ends never leak into the child; the dup2 onto
        // 0 and 1 gives the child copies without the flag.
        if (::pipe2(toChild, O_CLOEXEC) != 0 || ::pipe2(fromChild, O_CLOEXEC) != 0)
            return process;
    }

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (pipes) {
        posix_spawn_file_actions_adddup2(&actions, toChild[0], 0);
        posix_spawn_file_actions_adddup2(&actions, fromChild[1], 1);
    } else {
        // Without pipes, standard input stays the test's own and standard output is discarded.
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    }
    // The file is created or emptied when the child starts, so nothing from an earlier run
    // survives.
    posix_spawn_file_actions_addopen(&actions, 2, process.stderrPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // A descriptor duplicated onto itself loses its close-on-exec flag.
    for (int fd : setup.inheritedFds)
        posix_spawn_file_actions_adddup2(&actions, fd, fd);
    std::vector<char*> argv;
    // posix_spawnp wants char* arrays, but the strings are only read; program and args must live
    // until the call returns.
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& arg : args)
        argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    // variables must outlive the spawn, because envp points into its strings.
    std::vector<std::string> variables = childEnvironment(setup.environment);
    std::vector<char*> envp;
    for (std::string& variable : variables)
        envp.push_back(variable.data());
    envp.push_back(nullptr);
    // On failure pid becomes -1, but the pipe ends are still handed out below, so stopChild is
    // still the way to close them.
    if (posix_spawnp(&process.pid, program.c_str(), &actions, nullptr, argv.data(), envp.data()) != 0)
        process.pid = -1;
    posix_spawn_file_actions_destroy(&actions);

    // Closing the child's ends in the test lets read see end of file once the child exits, and
    // lets the child see end of file when input is closed.
    if (pipes) {
        ::close(toChild[0]);
        ::close(fromChild[1]);
        process.input = toChild[1];
        process.output = fromChild[0];
    }
    return process;
}

int waitForChild(const ChildProcess& process, std::chrono::milliseconds limit)
{
    // A cached status comes back at once; a child that never started gives -1.
    if (process.endStatus != -1 || process.pid <= 0)
        return process.endStatus;
    const auto end = std::chrono::steady_clock::now() + limit;
    // The loop checks at least once even for a zero limit, polling every 20 ms.
    do {
        int status = 0;
        if (::waitpid(process.pid, &status, WNOHANG) == process.pid) {
            process.endStatus = status;
            return status;
        }
        std::this_thread::sleep_for(20ms);
    } while (std::chrono::steady_clock::now() < end);
    return -1;
}

void stopChild(ChildProcess& process)
{
    // Only a process not yet reaped is killed, because the pid of a reaped one may already belong
    // to another process.
    if (process.pid > 0 && process.endStatus == -1) {
        ::kill(process.pid, SIGKILL);
        ::waitpid(process.pid, &process.endStatus, 0);
    }
    process.pid = -1;
    for (int* fd : {&process.input, &process.output}) {
        if (*fd >= 0)
            ::close(*fd);
        *fd = -1;
    }
    // After this, childErrorOutput gives empty text.
    if (!process.stderrPath.empty())
        ::unlink(process.stderrPath.c_str());
}

std::string childErrorOutput(const ChildProcess& process)
{
    return fileText(process.stderrPath);
}

std::string fileText(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string shellQuoted(const std::string& text)
{
    std::string result = "'";
    for (char c : text)
        result += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return result + "'";
}

bool readChildLine(ChildProcess& process, std::string* line, std::chrono::milliseconds limit)
{
    const auto end = std::chrono::steady_clock::now() + limit;
    for (;;) {
        // Lines already buffered are handed out first, even after end of output or time running
        // out; with pending "ok\r\nrest" this gives "ok" and leaves "rest".
        const size_t lineEnd = process.pending.find('\n');
        if (lineEnd != std::string::npos) {
            *line = process.pending.substr(0, lineEnd);
            if (!line->empty() && line->back() == '\r')
                line->pop_back();
            process.pending.erase(0, lineEnd + 1);
            return true;
        }
        // The remaining time is worked out again on each pass, so several reads together stay
        // within limit.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
        if (process.output < 0 || left.count() <= 0)
            return false;
        pollfd ready {process.output, POLLIN, 0};
        if (::poll(&ready, 1, static_cast<int>(left.count())) <= 0)
            return false;
        char buffer[4096];
        const ssize_t count = ::read(process.output, buffer, sizeof buffer);
        // A count of 0 means the child closed its output; any unfinished line stays in pending.
        if (count <= 0)
            return false;
        process.pending.append(buffer, static_cast<size_t>(count));
    }
}

bool writeChildLine(const ChildProcess& process, const std::string& line)
{
    if (process.input < 0)
        return false;
    const std::string text = line + "\n";
    // One write call; a short write counts as failure, and because startChild ignores SIGPIPE a
    // closed pipe gives an error return rather than ending the test.
    return ::write(process.input, text.data(), text.size()) == static_cast<ssize_t>(text.size());
}

bool exitedWithZero(int status)
{
    return childExitCode(status) == 0;
}

int childExitCode(int status)
{
    // The -1 that waitForChild gives for a process still running is caught here before the wait
    // macros read it.
    if (status == -1 || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

bool runCommand(const std::string& command)
{
    // system gives the raw wait status, which is 0 only when the shell ran and exited with 0.
    return std::system(command.c_str()) == 0;
}

std::string commandOutput(const std::string& command, int* code)
{
    std::string output;
    if (code)
        *code = -1;
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
        char buffer[4096];
        size_t count = 0;
        // Reading to end of output comes before pclose, which waits for the command and gives its
        // status.
        while ((count = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
            output.append(buffer, count);
        const int status = ::pclose(pipe);
        if (code)
            *code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    return output;
}
