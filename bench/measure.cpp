// Runs a command and prints the processor time it took (user and system,
// its own and its waited-for children's, as gcc's driver runs cc1), its
// peak resident memory and its wall-clock time: "CPU-SECONDS KIB
// WALL-SECONDS".  The command's own output goes to /dev/null; a command
// that fails prints "fail STATUS" instead.
//
//   measure COMMAND [ARG...]
//
// Processor time, unlike the wall clock, hardly moves when other work
// shares the machine.  GNU time rounds to 10 ms, too coarse for the small
// programs; wait4's rusage is exact to the microsecond.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>

int main(int argc, char** argv) {
  if (argc < 2) {
    fprintf(stderr, "usage: measure COMMAND [ARG...]\n");
    return 2;
  }
  timespec start, end;
  clock_gettime(CLOCK_MONOTONIC, &start);
  pid_t pid = fork();
  if (pid < 0) {
    perror("fork");
    return 2;
  }
  if (pid == 0) {
    int null = open("/dev/null", O_WRONLY);
    dup2(null, 1);
    dup2(null, 2);
    execvp(argv[1], argv + 1);
    _exit(127);
  }
  int status = 0;
  rusage usage{};
  if (wait4(pid, &status, 0, &usage) < 0) {
    perror("wait4");
    return 2;
  }
  clock_gettime(CLOCK_MONOTONIC, &end);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    printf("fail %d\n", WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status));
    return 1;
  }
  double wall = (end.tv_sec - start.tv_sec) + (end.tv_nsec - start.tv_nsec) * 1e-9;
  double cpu = usage.ru_utime.tv_sec + usage.ru_stime.tv_sec +
               (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
  printf("%.4f %ld %.4f\n", cpu, usage.ru_maxrss, wall);
  return 0;
}
