#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace sw::wine {

// The first executable regular file of that name in the absolute directories of $PATH (an empty
// or relative entry is never searched, so the working directory cannot supply the program); empty
// when there is none. Without PATH the default "/bin:/usr/bin" is searched.
std::string FindOnPath(const std::string& name);

// Runs argv[0] (a path) with the arguments, no shell involved, in this process's environment with
// each "NAME=value" of env replacing any variable of that name. Standard input, output and error
// are /dev/null and no other descriptor is inherited, so no process that the program leaves behind
// holds a pipe of ours. Waits for it to end, calling whileWaiting (when given) every few
// milliseconds meanwhile; returns its exit status, or -1 when it could not be started or did not
// exit normally. The program runs in a process group of its own; when it has not ended within
// `limit` (zero: no limit), that group is killed and -1 returned.
int RunAndWait(const std::vector<std::string>& argv, const std::vector<std::string>& env,
               const std::function<void()>& whileWaiting = {},
               std::chrono::milliseconds limit = std::chrono::milliseconds::zero());

}  // namespace sw::wine
