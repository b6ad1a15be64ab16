/*
 * Reads option values for the commands. Failures are not thrown: they leave a message in the
 * cursor and return nullopt, and the caller checks error() after its loop.
 */
#include "cli/CommandLine.h"

#include <charconv>

std::optional<std::int64_t> parseInteger(std::string_view text) {
    // from_chars takes a minus sign but no plus, so "+5" is cut to "5" first.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // "12x" stops before the end, and a number too big for 64 bits sets `error`; both are refused.
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

std::optional<std::string> ArgumentCursor::value(std::string_view name) {
    if (done()) {
        fail("option " + std::string(name) + " needs a value");
        return std::nullopt;
    }
    // The next argument is taken even if it begins with a dash, so -5 is reported as out of range,
    // not as an unknown option.
    return take();
}

std::optional<std::int64_t> ArgumentCursor::integer(std::string_view name, std::int64_t low,
                                                    std::int64_t high) {
    const auto text = value(name);
    if (!text) return std::nullopt;
    const auto number = parseInteger(*text);
    if (!number) {
        fail("option " + std::string(name) + ": '" + *text + "' is not a whole number");
        return std::nullopt;
    }
    if (*number < low || *number > high) {
        fail("option " + std::string(name) + ": " + *text + " is out of range (" + std::to_string(low) +
             ".." + std::to_string(high) + ")");
        return std::nullopt;
    }
    return number;
}
