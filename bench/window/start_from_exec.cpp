// Start-up of the real game measured from process exec: runs each given game binary in turn
// (A B A B ...) with first_swap_probe preloaded, which reports when the C runtime starts the
// program, when main() is entered and when the first frame reaches the window. Prints every run
// and then the median and range of each figure per binary.
//
//   start_from_exec [--rounds N] [--probe LIB] BINARY... -- GAME_ARGS...
//
// Run it under a display (Xvfb) with a data folder in GAME_ARGS (--data-dir) so no real
// player's preferences are touched.

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

extern char** environ;

namespace {

struct Figures {
    double startMain = 0;
    double main = 0;
    double firstSwap = 0;
};

long long nowNs() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<long long>(t.tv_sec) * 1000000000LL + t.tv_nsec;
}

/// Runs `binary` once with the probe and returns what it printed, or nothing when the game
/// ended without a frame.
std::optional<Figures> runOnce(const std::string& probe, const std::string& binary,
                               const std::vector<std::string>& args) {
    int out[2];
    if (pipe(out) != 0) throw std::runtime_error("pipe failed");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);

    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        std::string entry = *e;
        if (entry.rfind("LD_PRELOAD=", 0) == 0 || entry.rfind("PONDREL_PROBE_T0_NS=", 0) == 0)
            continue;
        env.push_back(entry);
    }
    env.push_back("LD_PRELOAD=" + probe);
    std::vector<std::string> argv{binary};
    argv.insert(argv.end(), args.begin(), args.end());
    auto pointers = [](std::vector<std::string>& v) {
        std::vector<char*> p;
        for (auto& s : v) p.push_back(s.data());
        p.push_back(nullptr);
        return p;
    };
    std::vector<char*> argp = pointers(argv);

    long long t0 = nowNs();
    env.push_back("PONDREL_PROBE_T0_NS=" + std::to_string(t0));
    std::vector<char*> envp = pointers(env);
    pid_t pid = 0;
    int rc = posix_spawn(&pid, binary.c_str(), &actions, nullptr, argp.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    if (rc != 0) {
        close(out[0]);
        throw std::runtime_error("cannot start " + binary);
    }
    std::string text;
    std::array<char, 4096> buffer{};
    ssize_t n = 0;
    while ((n = read(out[0], buffer.data(), buffer.size())) > 0) text.append(buffer.data(), n);
    close(out[0]);
    int status = 0;
    waitpid(pid, &status, 0);

    Figures f;
    auto at = text.find("exec to libc start");
    if (at == std::string::npos ||
        std::sscanf(text.c_str() + at,
                    "exec to libc start %lf ms, to main %lf ms, to first swap %lf ms", &f.startMain,
                    &f.main, &f.firstSwap) != 3) {
        return std::nullopt;
    }
    return f;
}

void printSummary(const char* what, std::vector<double> v) {
    std::sort(v.begin(), v.end());
    std::printf("    %-28s median %7.1f ms  range %.1f-%.1f\n", what, v[v.size() / 2], v.front(),
                v.back());
}

}  // namespace

int main(int argc, char** argv) {
    int rounds = 5;
    std::string probe;
    std::vector<std::string> binaries;
    std::vector<std::string> gameArgs;
    bool inGameArgs = false;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (inGameArgs) {
            gameArgs.push_back(a);
        } else if (a == "--") {
            inGameArgs = true;
        } else if (a == "--rounds" && i + 1 < argc) {
            rounds = std::atoi(argv[++i]);
        } else if (a == "--probe" && i + 1 < argc) {
            probe = argv[++i];
        } else {
            binaries.push_back(a);
        }
    }
    if (binaries.empty() || rounds < 1) {
        std::fprintf(stderr,
                     "usage: start_from_exec [--rounds N] [--probe LIB] BINARY... -- ARGS...\n");
        return 2;
    }
    if (probe.empty()) {
        probe =
            (std::filesystem::canonical("/proc/self/exe").parent_path() / "libfirst_swap_probe.so")
                .string();
    }
    std::vector<std::vector<Figures>> results(binaries.size());
    for (int r = 0; r < rounds; ++r) {
        for (std::size_t b = 0; b < binaries.size(); ++b) {
            auto f = runOnce(probe, binaries[b], gameArgs);
            if (!f) {
                std::fprintf(stderr, "%s drew no frame\n", binaries[b].c_str());
                return 1;
            }
            std::printf("%s: libc start %.1f, main %.1f, first swap %.1f ms\n", binaries[b].c_str(),
                        f->startMain, f->main, f->firstSwap);
            results[b].push_back(*f);
        }
    }
    for (std::size_t b = 0; b < binaries.size(); ++b) {
        std::printf("%s (%d runs, from exec):\n", binaries[b].c_str(), rounds);
        std::vector<double> startMain, mainIn, swap, mainToSwap;
        for (const Figures& f : results[b]) {
            startMain.push_back(f.startMain);
            mainIn.push_back(f.main);
            swap.push_back(f.firstSwap);
            mainToSwap.push_back(f.firstSwap - f.main);
        }
        printSummary("libraries loaded (libc start)", startMain);
        printSummary("main entered", mainIn);
        printSummary("main to first swap", mainToSwap);
        printSummary("first frame swapped", swap);
    }
    return 0;
}
