// Running a tool as a user would, from the shell, for the tests of the
// tools' command lines and outputs.
#pragma once

#include <string>

struct ToolRun {
    int status = -1;  // the exit code; -1 when the tool did not exit normally
    std::string out, err;
};

// Runs COMMAND (a shell command line) with its standard output and error
// sent to the files OUT and ERR, and reads both back.
ToolRun runCommand(const std::string& command, const std::string& out, const std::string& err);

// The whole of a text file; empty when it cannot be read.
std::string readFile(const std::string& path);
