/*
 * Parses the arguments, which may already settle the exit code, and otherwise runs the command on
 * the same ToolCommandLine.
 */
#include "cli/Commands.h"

#include "cli/ToolCommandLine.h"

int runTokenwerk(const std::vector<std::string>& args, std::istream& in, std::ostream& out, std::ostream& err,
                 FileSystemAccess& fileSystem) {
    ToolCommandLine commandLine(args.empty() ? std::string_view{} : std::string_view(args.front()));
    if (const auto done = commandLine.parse(args, out, err)) return *done;
    return commandLine.run(in, out, err, fileSystem);
}
