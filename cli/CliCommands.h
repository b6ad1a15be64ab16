#pragma once

#include <iosfwd>
#include <string>
#include <vector>

#include "cli/CommandLine.h"

// Each command gets the arguments after its name and returns the exit code.
int runPasswordsCommand(ArgumentCursor args, std::ostream& out, std::ostream& err);
int runStrengthCommand(ArgumentCursor args, std::ostream& out, std::ostream& err);
int runPassphrasesCommand(ArgumentCursor args, std::ostream& out, std::ostream& err);
// `tokenwerk strength` for word rules: asked for by a word option or a word preset.
bool asksForWordStrength(const std::vector<std::string>& args);
int runPassphraseStrengthCommand(ArgumentCursor args, std::ostream& out, std::ostream& err);
int runNumbersCommand(ArgumentCursor args, std::ostream& out, std::ostream& err);
int runPresetsCommand(ArgumentCursor args, std::ostream& out, std::ostream& err);
int runStoredCommand(ArgumentCursor args, std::istream& in, std::ostream& out, std::ostream& err);
