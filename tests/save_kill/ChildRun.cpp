#include "ChildRun.h"

#include <csignal>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

int64_t RunInChild(const std::function<void(const CArm& arm)>& save, int64_t at, CFault fault) {
    int pipeEnds[2];
    if (::pipe(pipeEnds) != 0) {
        ADD_FAILURE() << "pipe";
        return -2;
    }
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(pipeEnds[0]);
        save([at, fault](intake::ui::CScriptedUi&) { ArmFaultAt(at, fault); });
        Disarm();
        const int64_t counted = CountedSinceArm();
        [[maybe_unused]] const auto written = ::write(pipeEnds[1], &counted, sizeof counted);
        ::_exit(0);
    }
    ::close(pipeEnds[1]);
    int64_t counted = -1;
    const bool read = ::read(pipeEnds[0], &counted, sizeof counted) == sizeof counted;
    ::close(pipeEnds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    if (WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) {
        return -1;
    }
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0 && read);
    return counted;
}
