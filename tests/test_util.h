// Helpers for tests: run a piece of the compiler in a child process, so
// that zukError's exit and all global state stay out of the test runner.
#pragma once

#include <poll.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <sstream>
#include <string>
#include <thread>

struct RunResult {
    int status;       // exit status, or 128 + signal
    std::string out;  // everything written to standard output
};

// No single compile or run in a test comes near this; past it the child
// is taken to hang and is killed, so the test fails instead of stalling.
constexpr int kChildSeconds = 300;

// The status WaitWithin reports for a child it had to kill.
constexpr int kTimedOut = -2;

// Waits for a child that called setpgid(0, 0), killing its whole process
// group after `seconds`.  Returns the exit status, 128 + signal, or
// kTimedOut.  A pidfd wakes the wait the moment the child ends; without
// one (an old kernel) the child is polled.
inline int WaitWithin(pid_t pid, int seconds = kChildSeconds) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    int fd = (int)syscall(SYS_pidfd_open, pid, 0);
    auto nap = std::chrono::microseconds(50);
    int st = 0;
    while (waitpid(pid, &st, WNOHANG) == 0) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            kill(-pid, SIGKILL);
            kill(pid, SIGKILL);
            waitpid(pid, &st, 0);
            if (fd >= 0) close(fd);
            return kTimedOut;
        }
        if (fd >= 0) {
            pollfd p = {fd, POLLIN, 0};
            poll(&p, 1, (int)std::min<long long>(left.count() + 1, 1000));
        } else {
            std::this_thread::sleep_for(nap);
            if (nap < std::chrono::milliseconds(5)) nap *= 2;
        }
    }
    if (fd >= 0) close(fd);
    return WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
}

// A prefix for shell commands run through system() or popen(): the same
// limit for everything they start.
inline const std::string kTimeLimit =
    "timeout -k 5 " + std::to_string(kChildSeconds) + " ";

// Runs fn in a forked child with standard output captured.  The child
// starts from the test runner's untouched globals; fn returning means
// status 0.
inline RunResult RunInChild(const std::function<void()> &fn) {
    fflush(stdout);
    char tmpl[] = "/tmp/radur-out-XXXXXX";
    int fd = mkstemp(tmpl);
    if (fd < 0) return {-1, "mkstemp failed"};
    pid_t pid = fork();
    if (pid == 0) {
        setpgid(0, 0);
        dup2(fd, 1);
        close(fd);
        fn();
        fflush(stdout);
        _exit(0);
    }
    close(fd);
    int status = WaitWithin(pid);
    std::ifstream in(tmpl, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    unlink(tmpl);
    if (status == kTimedOut) ss << "\n[killed after " << kChildSeconds << " s]\n";
    return {status, ss.str()};
}

// The tools in `tools` that cannot be found on PATH, as a message, or "".
inline std::string MissingTools(std::initializer_list<const char *> tools) {
    std::string missing;
    for (const char *t : tools)
        if (system(("command -v '" + std::string(t) + "' >/dev/null 2>&1").c_str()) != 0)
            missing += std::string(missing.empty() ? "" : ", ") + t;
    return missing.empty() ? "" : "not installed: " + missing;
}

// A test that needs tools fails without them under CI (CI=true) and is
// reported as skipped elsewhere; scripts/test.sh counts a skip as a failure.
#define REQUIRE_TOOLS(...)                                                  \
    do {                                                                    \
        const std::string missing_ = MissingTools({__VA_ARGS__});          \
        if (!missing_.empty()) {                                            \
            const char *ci_ = getenv("CI");                                 \
            if (ci_ && std::string(ci_) == "true") FAIL() << missing_;      \
            GTEST_SKIP() << missing_;                                       \
        }                                                                   \
    } while (0)

// A fresh temporary directory, removed with its contents on destruction.
struct TempDir {
    std::string path;
    TempDir() {
        char tmpl[] = "/tmp/radur-test-XXXXXX";
        const char *p = mkdtemp(tmpl);
        path = p ? p : "/tmp";
    }
    ~TempDir() {
        std::string cmd = "rm -rf '" + path + "'";
        if (system(cmd.c_str()) != 0) {
        }
    }
    std::string file(const std::string &name) const {
        return path + "/" + name;
    }
    void write(const std::string &name, const std::string &text) const {
        std::ofstream out(file(name), std::ios::binary);
        out << text;
    }
    std::string read(const std::string &name) const {
        std::ifstream in(file(name), std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
};
