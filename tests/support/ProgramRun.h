#pragma once

#include <string>
#include <vector>

namespace lumbrix::test {

// Runs a program with the given arguments in a working folder, standard output and error
// going to outputFile (or /dev/null when empty), and returns its exit code (-1 when it did
// not exit normally). The environment is inherited, so a ScopedUserHome applies.
int RunProgram(const std::string& program, const std::vector<std::string>& arguments,
               const std::string& workingFolder, const std::string& outputFile = {});

// How many times text occurs in haystack.
int CountOccurrences(const std::string& haystack, const std::string& text);

}  // namespace lumbrix::test
