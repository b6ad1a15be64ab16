#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/engine/GeneratorLimits.h"

// Walks a command's arguments; reports the first problem as a one-line message.
class ArgumentCursor {
  public:
    explicit ArgumentCursor(std::vector<std::string> args) : args_(std::move(args)) {}

    bool done() const { return index_ >= args_.size(); }
    const std::string& peek() const { return args_[index_]; }
    std::string take() { return args_[index_++]; }

    // The value after option `name`, or an error when it is missing.
    std::optional<std::string> value(std::string_view name);
    // An integer value after option `name` within [low, high].
    std::optional<std::int64_t> integer(std::string_view name, std::int64_t low, std::int64_t high);
    std::optional<std::int64_t> integer(std::string_view name, IntRange range) {
        return integer(name, range.low, range.high);
    }

    const std::string& error() const { return error_; }
    void fail(std::string message) {
        if (error_.empty()) error_ = std::move(message);
    }

  private:
    std::vector<std::string> args_;
    std::size_t index_ = 0;
    std::string error_;
};

// A decimal integer with an optional sign and nothing else; nullopt when the text is not one.
std::optional<std::int64_t> parseInteger(std::string_view text);
