/*
 * Output goes through files because std::system returns only a status; they are read once the
 * shell has finished.
 */
#include "support/tool_run.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <sys/wait.h>

std::string readFile(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

ToolRun runCommand(const std::string& command, const std::string& out, const std::string& err)
{
    // Quoted so that paths may hold spaces, but not a single quote.
    const int raw = std::system((command + " >'" + out + "' 2>'" + err + "'").c_str());
    ToolRun run;
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    run.out = readFile(out);
    run.err = readFile(err);
    return run;
}
