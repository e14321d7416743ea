// Helpers for tests: run a piece of the compiler in a child process, so
// that zukError's exit and all global state stay out of the test runner.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

struct RunResult {
    int status;       // exit status, or 128 + signal
    std::string out;  // everything written to standard output
};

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
        dup2(fd, 1);
        close(fd);
        fn();
        fflush(stdout);
        _exit(0);
    }
    close(fd);
    int st = 0;
    waitpid(pid, &st, 0);
    std::ifstream in(tmpl, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    unlink(tmpl);
    int status = WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
    return {status, ss.str()};
}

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
