#pragma once

// Runs a shell command in a test's folder and catches its exit status, standard output and
// standard error, for the tests that drive voskar-cli as a user would.

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "file_helpers.h"

namespace voskar::test_files {

// A shell word that reaches the command as the text is, whatever it holds.
inline std::string Quoted(const std::string& text)
{
    std::string quoted = "'";
    for (const char c : text) {
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return quoted + "'";
}

struct RunResult {
    int status = -1;
    std::string out;
    std::string err;
};

// Runs command in folder, so that relative names reach it as written.
inline RunResult RunIn(const std::filesystem::path& folder, const std::string& command)
{
    const std::string line = "cd " + Quoted(folder.string()) + " && " + command + " >stdout.txt 2>stderr.txt";
    const int raw = std::system(line.c_str());
    RunResult result;
    result.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    result.out = ReadAll(folder / "stdout.txt");
    result.err = ReadAll(folder / "stderr.txt");
    std::filesystem::remove(folder / "stdout.txt");
    std::filesystem::remove(folder / "stderr.txt");
    return result;
}

}  // namespace voskar::test_files
