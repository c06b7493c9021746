#pragma once
// Runs the pondrel binary with arguments and standard input, and collects its output.

#include <string>
#include <vector>

namespace testing_support {

struct ProcessResult {
    int exitCode = -1;
    std::string out;
    std::string err;
};

ProcessResult runProcess(const std::vector<std::string>& args, const std::string& input,
                         const std::vector<std::string>& extraEnv = {});

}  // namespace testing_support
