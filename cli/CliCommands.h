#pragma once

#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "core/storage/FileSystemAccess.h"

namespace CLI {
class App;
}

// How a command names itself when it refuses an argument: its name as typed after "tokenwerk" and
// its usage lines.
struct CommandName {
    std::string path;
    std::string usage;
};

// What the parse needs of the arguments as typed: the values typed joined to their option
// (--name=VALUE), and the arguments after "--". Only there may a value or a file name begin with '-'.
struct TypedArguments {
    std::vector<std::string> joinedValues;
    std::vector<std::string> afterOptions;
};

// The options that change the password rules for one run, as the command line gave them.
struct PasswordRuleOptions {
    std::optional<std::string> preset;
    std::optional<std::int32_t> count, length;
    std::vector<std::string> useSets;  // NAME or NAME:MIN, in the terminal's encoding
    bool noDuplicatePasswords = false, noDuplicateCharacters = false;
};

struct PasswordsOptions {
    CommandName command;
    std::filesystem::path folder = ".";
    PasswordRuleOptions rules;
    bool json = false;
    bool answerYes = false;
    std::optional<std::int32_t> insecureSeed;
};

// The options that make or change passphrase rules for one run.
struct WordRuleOptions {
    std::optional<std::int32_t> words;
    std::optional<std::string> separator;  // as typed: one character or none
    std::optional<std::filesystem::path> wordList;
    bool capitalize = false, digit = false;

    bool given() const { return words || separator || wordList || capitalize || digit; }
};

struct StrengthOptions {
    CommandName command;
    std::filesystem::path folder = ".";
    PasswordRuleOptions rules;
    // Any of them, or a word preset, asks for the strength of passphrase rules.
    WordRuleOptions words;
};

struct PassphrasesOptions {
    CommandName command;
    std::filesystem::path folder = ".";
    std::optional<std::string> preset;
    std::optional<std::int32_t> count;
    bool noDuplicates = false;
    WordRuleOptions words;
    bool json = false;
    bool answerYes = false;
    std::optional<std::int32_t> insecureSeed;
};

struct NumbersOptions {
    CommandName command;
    std::filesystem::path folder = ".";
    std::optional<std::int32_t> count, digits, low, high;
    std::vector<std::string> range;  // LOW HIGH as typed, checked once the line is parsed
    bool noDuplicateNumbers = false, noDuplicateDigits = false;
    bool answerYes = false;
    std::optional<std::int32_t> insecureSeed;
};

struct PresetsOptions {
    CommandName command;
    std::filesystem::path folder = ".";
};

enum class StoredAction { List, Export, Import };

struct StoredOptions {
    CommandName command;
    StoredAction action = StoredAction::List;
    std::string file;
    std::filesystem::path folder = ".";
    bool json = false;
    bool olderLayout = false;
    bool passwordFromStdin = false;
    bool answerYes = false;
};

// Each command adds itself to the tool's parser, which fills its options; the run gets them once
// the whole line was parsed and returns the exit code.
void addPasswordsCommand(CLI::App& tool, PasswordsOptions& options, const TypedArguments& typed);
void addStrengthCommand(CLI::App& tool, StrengthOptions& options, const TypedArguments& typed);
void addPassphrasesCommand(CLI::App& tool, PassphrasesOptions& options, const TypedArguments& typed);
void addNumbersCommand(CLI::App& tool, NumbersOptions& options, const TypedArguments& typed);
void addPresetsCommand(CLI::App& tool, PresetsOptions& options, const TypedArguments& typed);
void addStoredCommand(CLI::App& tool, StoredOptions& options, const TypedArguments& typed);

int runPasswordsCommand(const PasswordsOptions& options, std::ostream& out, std::ostream& err,
                        FileSystemAccess& fileSystem);
int runStrengthCommand(const StrengthOptions& options, std::ostream& out, std::ostream& err,
                       FileSystemAccess& fileSystem);
// The word options of 'passphrases' and 'strength'.
void addWordRuleOptions(CLI::App& command, WordRuleOptions& words, const TypedArguments& typed);
// True when 'strength' is asked about passphrases: a word option, or a word preset.
bool asksForWordStrength(const StrengthOptions& options);
int runPassphraseStrengthCommand(const StrengthOptions& options, std::ostream& out, std::ostream& err,
                                 FileSystemAccess& fileSystem);
int runPassphrasesCommand(const PassphrasesOptions& options, std::ostream& out, std::ostream& err,
                          FileSystemAccess& fileSystem);
int runNumbersCommand(const NumbersOptions& options, std::ostream& out, std::ostream& err,
                      FileSystemAccess& fileSystem);
int runPresetsCommand(const PresetsOptions& options, std::ostream& out, std::ostream& err,
                      FileSystemAccess& fileSystem);
int runStoredCommand(const StoredOptions& options, std::istream& in, std::ostream& out, std::ostream& err,
                     FileSystemAccess& fileSystem);
