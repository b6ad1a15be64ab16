#include "core/storage/StoredPasswordEdits.h"

#include <algorithm>
#include <cctype>

namespace {

bool isWhiteSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool startsWithIgnoringCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    return std::equal(prefix.begin(), prefix.end(), text.begin(), [](char a, char b) {
        return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
    });
}

// Keeps the entries whose index is not in `rows` (ascending, no repeats), moving each survivor once.
void eraseRows(std::vector<std::string>& list, const std::vector<std::int32_t>& rows) {
    std::size_t kept = 0;
    std::size_t next = 0;
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (next < rows.size() && static_cast<std::size_t>(rows[next]) == i) {
            ++next;
            continue;
        }
        if (kept != i) list[kept] = std::move(list[i]);
        ++kept;
    }
    list.resize(kept);
}

}  // namespace

void appendStoredPassword(AppSettings& settings, std::string nameLogin, std::string password,
                          std::string url) {
    settings.nameLoginList.push_back(std::move(nameLogin));
    settings.passwordList.push_back(std::move(password));
    settings.urlList.push_back(std::move(url));
    ++settings.storedPasswordCount;
}

void replaceStoredPassword(AppSettings& settings, std::size_t index, std::string nameLogin,
                           std::string password, std::string url) {
    if (index >= settings.passwordList.size()) return;
    settings.nameLoginList[index] = std::move(nameLogin);
    settings.passwordList[index] = std::move(password);
    settings.urlList[index] = std::move(url);
}

void deleteStoredPasswords(AppSettings& settings, const std::vector<std::int32_t>& rows) {
    std::vector<std::int32_t> sorted;
    sorted.reserve(rows.size());
    for (std::int32_t row : rows)
        if (row >= 0) sorted.push_back(row);
    std::sort(sorted.begin(), sorted.end());
    sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
    if (sorted.empty()) return;
    eraseRows(settings.nameLoginList, sorted);
    eraseRows(settings.passwordList, sorted);
    eraseRows(settings.urlList, sorted);
    settings.storedPasswordCount = static_cast<std::int32_t>(settings.passwordList.size());
}

std::string stripWhiteSpace(std::string_view text) {
    while (!text.empty() && isWhiteSpace(text.back())) text.remove_suffix(1);
    while (!text.empty() && isWhiteSpace(text.front())) text.remove_prefix(1);
    return std::string(text);
}

bool isWebAddress(std::string_view text) {
    return startsWithIgnoringCase(text, "http://") || startsWithIgnoringCase(text, "https://");
}
