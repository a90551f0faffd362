#pragma once

#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace sw::test {

// Environment changes for a child: a value sets the variable, nullopt removes it.
using EnvChanges = std::map<std::string, std::optional<std::string>>;

// Runs argv (argv[0] a path, no shell) in this environment changed by env, with stdin, stdout and
// stderr on /dev/null, in a process group of its own, and waits. Returns the exit status, or -1
// when it could not start, died of a signal, or outlived the limit (its group is then killed).
int RunProcess(const std::vector<std::string>& argv, const EnvChanges& env,
               std::chrono::seconds limit);

// The program of that name in an absolute directory of $PATH; empty when there is none.
std::string FindProgram(const std::string& name);

}  // namespace sw::test
