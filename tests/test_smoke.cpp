// The build itself: the library links and a child run reports its status.
#include <gtest/gtest.h>

#include "globals.h"
#include "scanner.h"
#include "test_util.h"

TEST(Smoke, ErrorEndsWithStatusOne) {
    RunResult r = RunInChild([] { zukError("boom"); });
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.out.find("boom"), std::string::npos);
}

// A child that hangs, with a grandchild of its own, is killed at the time
// limit, grandchild too, and reported as timed out.
TEST(Smoke, HangingChildIsKilledAtTheLimit) {
    TempDir dir;
    const std::string mark = dir.file("grandchild-alive");
    fflush(stdout);
    pid_t pid = fork();
    if (pid == 0) {
        setpgid(0, 0);
        execl("/bin/sh", "sh", "-c",
              ("(sleep 2; touch '" + mark + "') & while :; do sleep 1; done").c_str(),
              (char *)nullptr);
        _exit(121);
    }
    EXPECT_EQ(WaitWithin(pid, 1), kTimedOut);
    sleep(2);
    EXPECT_NE(access(mark.c_str(), F_OK), 0) << "the grandchild outlived the limit";
}
