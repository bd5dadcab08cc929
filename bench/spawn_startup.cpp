// Start-up against the least a program can cost: a command spawned again and again, each run
// beside one of `true`, both with posix_spawn and waitpid and standard input, output and error
// on /dev/null, so that both pay the same for the spawn and a burst of the machine's other work
// falls on both alike. Prints the medians and the middle halves in milliseconds.
// Usage: bench_spawn_startup RUNS COMMAND [ARGUMENTS...]

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

extern char** environ;

namespace {

// Milliseconds from the spawn to the end of the wait, or a negative number when it failed.
double spawnAndWait(char* const* argv, const posix_spawn_file_actions_t& actions) {
    const auto started = std::chrono::steady_clock::now();
    pid_t child = 0;
    if (posix_spawn(&child, argv[0], &actions, nullptr, argv, environ) != 0) return -1;
    int status = 0;
    if (waitpid(child, &status, 0) != child) return -1;
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started)
        .count();
}

void report(const char* what, std::vector<double> times) {
    std::sort(times.begin(), times.end());
    const std::size_t count = times.size();
    std::printf("%s %.3f ms (middle half %.3f to %.3f ms)\n", what, times[count / 2],
                times[count / 4], times[count * 3 / 4]);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: bench_spawn_startup RUNS COMMAND [ARGUMENTS...]\n");
        return 2;
    }
    const int runs = std::atoi(argv[1]);
    if (runs < 1) return 2;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    for (int descriptor : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
        posix_spawn_file_actions_addopen(&actions, descriptor, "/dev/null",
                                         descriptor == STDIN_FILENO ? O_RDONLY : O_WRONLY, 0);
    }
    char trueName[] = "/bin/true";
    char* trueArguments[] = {trueName, nullptr};
    std::vector<double> command, yardstick;
    for (int run = 0; run < runs; ++run) {
        // Which goes first changes each run, so that neither always follows the other's exit.
        const bool commandFirst = run % 2 == 0;
        for (int turn = 0; turn < 2; ++turn) {
            const bool isCommand = (turn == 0) == commandFirst;
            const double time =
                isCommand ? spawnAndWait(argv + 2, actions) : spawnAndWait(trueArguments, actions);
            if (time < 0) {
                std::fprintf(stderr, "bench_spawn_startup: cannot run %s\n",
                             isCommand ? argv[2] : trueName);
                return 1;
            }
            (isCommand ? command : yardstick).push_back(time);
        }
    }
    posix_spawn_file_actions_destroy(&actions);
    std::printf("runs %d\n", runs);
    report("command", command);
    report("yardstick: true", yardstick);
    return 0;
}
