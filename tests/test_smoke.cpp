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
