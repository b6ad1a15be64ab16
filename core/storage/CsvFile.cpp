#include "core/storage/CsvFile.h"

#include <algorithm>
#include <array>
#include <functional>
#include <optional>
#include <unordered_set>

#include "core/platform/LockedMemory.h"
#include "core/storage/FileIO.h"
#include "core/text/Windows1252.h"

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr std::string_view kChromeHeading = "name,url,username,password,note";

std::string rowText(std::size_t row) {
    return "row " + std::to_string(row);
}

}  // namespace

CsvReader::CsvReader(std::string_view bytes) : bytes_(bytes) {
    if (bytes_.starts_with(kByteOrderMark)) bytes_.remove_prefix(kByteOrderMark.size());
}

void wipeFields(std::vector<std::string>& fields) {
    for (std::string& field : fields) wipeString(field);
    fields.clear();
}

CsvReader::Step CsvReader::damaged(const std::string& what) {
    problem_ = rowText(row_) + " " + what;
    return Step::Damaged;
}

bool CsvReader::atLineEnd() const {
    return at_ < bytes_.size() && (bytes_[at_] == '\n' || bytes_[at_] == '\r');
}

void CsvReader::skipLineEnd() {
    if (bytes_[at_] == '\r' && at_ + 1 < bytes_.size() && bytes_[at_ + 1] == '\n') ++at_;
    ++at_;
}

// From just after the opening quote to just after the closing one; false at the end of the text.
bool CsvReader::readQuoted(std::string& field) {
    while (at_ < bytes_.size()) {
        const std::size_t quote = bytes_.find('"', at_);
        const std::size_t end = quote == std::string_view::npos ? bytes_.size() : quote;
        if (field.size() + (end - at_) > kCsvFieldLimit) {
            // One byte over the limit is enough for the caller to refuse the field.
            field.append(bytes_.substr(at_, kCsvFieldLimit + 1 - field.size()));
            return true;
        }
        field.append(bytes_.substr(at_, end - at_));
        at_ = end;
        if (quote == std::string_view::npos) return false;
        if (at_ + 1 < bytes_.size() && bytes_[at_ + 1] == '"') {
            field.push_back('"');
            at_ += 2;
            continue;
        }
        ++at_;
        return true;
    }
    return false;
}

// Up to the next comma or line end; false when a quote stands inside the field.
bool CsvReader::readPlain(std::string& field) {
    const std::size_t end = std::min(bytes_.find_first_of(",\r\n\"", at_), bytes_.size());
    field.append(bytes_.substr(at_, std::min(end - at_, kCsvFieldLimit + 1)));
    at_ = end;
    return at_ == bytes_.size() || bytes_[at_] != '"';
}

CsvReader::Step CsvReader::next(std::vector<std::string>& fields) {
    wipeFields(fields);
    if (at_ >= bytes_.size()) return Step::End;
    ++row_;
    while (true) {
        std::string& field = fields.emplace_back();
        if (bytes_[at_] == '"') {
            ++at_;
            if (!readQuoted(field)) return damaged("opens a quoted field that is never closed");
            if (field.size() <= kCsvFieldLimit && at_ < bytes_.size() && bytes_[at_] != ',' && !atLineEnd())
                return damaged("has text after the closing quote of a field");
        } else if (!readPlain(field)) {
            return damaged("has a quote inside a field that does not begin with one");
        }
        if (field.size() > kCsvFieldLimit) return damaged("holds a field longer than 1 MB");
        if (field.find('\0') != std::string::npos)
            return damaged("holds a zero byte, which a stored password cannot hold");
        if (at_ >= bytes_.size()) return Step::Row;
        if (atLineEnd()) {
            skipLineEnd();
            return Step::Row;
        }
        ++at_;  // the comma
        if (at_ >= bytes_.size()) {
            fields.emplace_back();
            return Step::Row;
        }
    }
}

namespace {

std::string headingKey(std::string_view heading) {
    while (!heading.empty() && heading.front() == ' ') heading.remove_prefix(1);
    while (!heading.empty() && heading.back() == ' ') heading.remove_suffix(1);
    std::string key(heading);
    for (char& c : key)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return key;
}

// A layout: the headings that tell it apart, and which of them hold the record's fields (an empty
// title: the layout has none).
struct LayoutRule {
    CsvLayout layout;
    const char* name;
    std::array<std::string_view, 5> marks;
    std::string_view login, title, url, password;
};
constexpr LayoutRule kLayoutRules[] = {
    {CsvLayout::Bitwarden,
     "Bitwarden",
     {"name", "login_uri", "login_username", "login_password", "type"},
     "login_username",
     "name",
     "login_uri",
     "login_password"},
    {CsvLayout::Firefox,
     "Firefox",
     {"url", "username", "password", "httprealm", "formactionorigin"},
     "username",
     "",
     "url",
     "password"},
    {CsvLayout::KeePassXC,
     "KeePassXC",
     {"group", "title", "username", "password", "url"},
     "username",
     "title",
     "url",
     "password"},
    {CsvLayout::ChromeEdge,
     "Chrome/Edge",
     {"name", "url", "username", "password", ""},
     "username",
     "name",
     "url",
     "password"},
    {CsvLayout::OnePassword,
     "1Password",
     {"title", "url", "username", "password", ""},
     "username",
     "title",
     "url",
     "password"},
};

// Where each field of a record is in the rows of the detected layout.
struct ColumnPlan {
    const LayoutRule* rule = nullptr;
    std::optional<std::size_t> login, title, url, password;
};

std::optional<std::size_t> columnOf(const std::vector<std::string>& keys, std::string_view key) {
    if (key.empty()) return std::nullopt;
    const auto found = std::find(keys.begin(), keys.end(), key);
    if (found == keys.end()) return std::nullopt;
    return static_cast<std::size_t>(found - keys.begin());
}

// Chrome and Edge write exactly their four or five headings; the others are told apart by theirs.
bool headingFits(const LayoutRule& rule, const std::vector<std::string>& keys) {
    for (std::string_view mark : rule.marks)
        if (!mark.empty() && !columnOf(keys, mark)) return false;
    if (rule.layout == CsvLayout::ChromeEdge)
        return keys.size() == 4 || (keys.size() == 5 && keys[4] == "note");
    if (rule.layout == CsvLayout::OnePassword) return keys.front() == "title";
    return true;
}

std::optional<ColumnPlan> planFor(const std::vector<std::string>& heading) {
    std::vector<std::string> keys;
    for (const std::string& text : heading) keys.push_back(headingKey(text));
    for (const LayoutRule& rule : kLayoutRules) {
        if (!headingFits(rule, keys)) continue;
        return ColumnPlan{&rule, columnOf(keys, rule.login), columnOf(keys, rule.title),
                          columnOf(keys, rule.url), columnOf(keys, rule.password)};
    }
    return std::nullopt;
}

std::string_view fieldAt(const std::vector<std::string>& fields, std::optional<std::size_t> column) {
    return column && *column < fields.size() ? std::string_view(fields[*column]) : std::string_view{};
}

bool isBlank(const std::vector<std::string>& fields) {
    return std::all_of(fields.begin(), fields.end(), [](const std::string& field) { return field.empty(); });
}

// A row of the file as a record, with its row number.
struct Candidate {
    StoredPassword record;
    std::size_t row = 0;
};

// Which rows cannot be imported as they are.
struct RowProblems {
    std::vector<std::size_t> withoutPassword;
    std::vector<std::size_t> notInCodePage;
    bool any() const { return !withoutPassword.empty() || !notInCodePage.empty(); }
};

// "Rows 3, 5 and 9" (the first 20, then "and 31 more").
std::string rowList(const std::vector<std::size_t>& rows) {
    constexpr std::size_t kShown = 20;
    std::string text = rows.size() == 1 ? "Row " : "Rows ";
    const std::size_t shown = std::min(rows.size(), kShown);
    for (std::size_t i = 0; i < shown; ++i) {
        if (i > 0) text += i + 1 == shown && rows.size() <= kShown ? " and " : ", ";
        text += std::to_string(rows[i]);
    }
    if (rows.size() > kShown) text += " and " + std::to_string(rows.size() - kShown) + " more";
    return text;
}

std::string problemsQuestion(const RowProblems& problems, const std::filesystem::path& path) {
    std::string text;
    if (!problems.withoutPassword.empty())
        text += rowList(problems.withoutPassword) + " of " + pathForMessages(path) +
                (problems.withoutPassword.size() == 1 ? " has" : " have") + " no password. ";
    if (!problems.notInCodePage.empty())
        text += rowList(problems.notInCodePage) + " of " + pathForMessages(path) +
                (problems.notInCodePage.size() == 1 ? " holds" : " hold") +
                " characters the ANSI code page cannot hold. ";
    return text + "Skip these rows and import the others?";
}

// The fields of one row as a record, or the problem that keeps it out.
enum class RowOutcome { Record, Blank, NoPassword, NotInCodePage };
RowOutcome recordOf(const std::vector<std::string>& fields, const ColumnPlan& plan, StoredPassword& record) {
    if (isBlank(fields)) return RowOutcome::Blank;
    const std::string_view password = fieldAt(fields, plan.password);
    if (password.empty()) return RowOutcome::NoPassword;
    std::string_view nameLogin = fieldAt(fields, plan.login);
    if (nameLogin.empty()) nameLogin = fieldAt(fields, plan.title);
    auto name = utf8AsWindows1252(nameLogin);
    auto url = utf8AsWindows1252(fieldAt(fields, plan.url));
    auto secret = utf8AsWindows1252(password);
    if (!name || !url || !secret) {
        if (secret) wipeString(*secret);
        return RowOutcome::NotInCodePage;
    }
    record = StoredPassword{std::move(*name), std::move(*secret), std::move(*url)};
    return RowOutcome::Record;
}

// A record as the duplicate check compares it: views of its three fields.
struct RecordKey {
    std::string_view nameLogin, password, url;
    bool operator==(const RecordKey&) const = default;
};
struct RecordKeyHash {
    std::size_t operator()(const RecordKey& key) const {
        const std::hash<std::string_view> hash;
        std::size_t value = hash(key.nameLogin);
        value = value * 1000003u ^ hash(key.password);
        return value * 1000003u ^ hash(key.url);
    }
};
RecordKey keyOf(const StoredPassword& record) {
    return {record.nameLogin, record.password, record.url};
}

// Appends the candidates that are not in the list yet.
void appendNew(StoredPasswordList& list, StoredPasswordList& candidates, CsvImportSummary& summary) {
    list.reserve(list.size() + candidates.size());  // the keys below stay valid while the list grows
    std::unordered_set<RecordKey, RecordKeyHash> known;
    known.reserve(list.size() + candidates.size());
    for (const StoredPassword& record : list) known.insert(keyOf(record));
    for (StoredPassword& candidate : candidates) {
        if (known.count(keyOf(candidate))) {
            ++summary.alreadyThere;
            continue;
        }
        list.push_back(std::move(candidate));
        known.insert(keyOf(list.back()));
        ++summary.added;
    }
}

}  // namespace

const char* csvLayoutName(CsvLayout layout) {
    for (const LayoutRule& rule : kLayoutRules)
        if (rule.layout == layout) return rule.name;
    return "";
}

std::string csvImportSummaryText(const CsvImportSummary& summary) {
    return std::to_string(summary.added) + " added, " + std::to_string(summary.skipped) + " skipped, " +
           std::to_string(summary.alreadyThere) + " already there";
}

bool appendCsvStoredPasswords(StoredPasswordList& list, std::string_view bytes,
                              const std::filesystem::path& path, UserPrompt& prompt,
                              CsvImportSummary& summary) {
    summary = {};
    const std::string name = pathForMessages(path);
    CsvReader reader(bytes);
    std::vector<std::string> fields;
    const auto refuse = [&](const std::string& why) {
        wipeFields(fields);
        prompt.report(Severity::error, why + " Nothing was imported.");
        return false;
    };
    const CsvReader::Step first = reader.next(fields);
    if (first == CsvReader::Step::Damaged)
        return refuse(name + " cannot be read as CSV: its " + reader.problem() + ".");
    const std::optional<ColumnPlan> plan = first == CsvReader::Step::Row ? planFor(fields) : std::nullopt;
    if (!plan)
        return refuse("The first row of " + name +
                      " is not the heading of a known CSV layout (Chrome/Edge, Firefox, Bitwarden, KeePassXC "
                      "or 1Password).");
    WipedRecords candidates;
    RowProblems problems;
    std::vector<std::size_t> candidateRows;
    while (true) {
        const CsvReader::Step step = reader.next(fields);
        if (step == CsvReader::Step::End) break;
        if (step == CsvReader::Step::Damaged)
            return refuse(name + " cannot be read as CSV: its " + reader.problem() + ".");
        StoredPassword record;
        switch (recordOf(fields, *plan, record)) {
            case RowOutcome::Record:
                candidates.records.push_back(std::move(record));
                break;
            case RowOutcome::Blank:
                break;
            case RowOutcome::NoPassword:
                problems.withoutPassword.push_back(reader.row());
                break;
            case RowOutcome::NotInCodePage:
                problems.notInCodePage.push_back(reader.row());
                break;
        }
    }
    if (candidates.records.empty() && !problems.any())
        return refuse(name + " holds no passwords after its heading row.");
    if (problems.any()) {
        if (!prompt.confirm(problemsQuestion(problems, path))) return false;
        summary.skipped = problems.withoutPassword.size() + problems.notInCodePage.size();
    }
    appendNew(list, candidates.records, summary);
    return true;
}

bool isCsvPath(const std::filesystem::path& path) {
    return headingKey(path.extension().string()) == ".csv";
}

namespace {

// A field as the export writes it: in quotes when it holds a comma, a quote, a line break or spaces
// at its ends, quotes doubled.
void appendField(std::string& out, std::string_view field) {
    const bool quoted = field.find_first_of(",\"\r\n") != std::string_view::npos ||
                        (!field.empty() && (field.front() == ' ' || field.back() == ' '));
    if (!quoted) {
        out.append(field);
        return;
    }
    out.push_back('"');
    for (char c : field) {
        if (c == '"') out.push_back('"');
        out.push_back(c);
    }
    out.push_back('"');
}

// The five fields the export writes for a record, in UTF-8.
std::array<std::string, 5> exportFields(const StoredPassword& record) {
    return {windows1252AsUtf8(hostOfUrl(record.url)), windows1252AsUtf8(record.url),
            windows1252AsUtf8(record.nameLogin), windows1252AsUtf8(record.password), std::string{}};
}

void wipeAll(std::array<std::string, 5>& fields) {
    for (std::string& field : fields) wipeString(field);
}

}  // namespace

std::string csvExportBytes(const StoredPasswordList& list) {
    std::string out(kChromeHeading);
    out += "\r\n";
    for (const StoredPassword& record : list) {
        std::array<std::string, 5> fields = exportFields(record);
        for (std::size_t i = 0; i < fields.size(); ++i) {
            if (i) out.push_back(',');
            appendField(out, fields[i]);
        }
        out += "\r\n";
        wipeAll(fields);
    }
    return out;
}

bool csvExportReadsBack(const StoredPasswordList& list, std::string_view bytes) {
    CsvReader reader(bytes);
    std::vector<std::string> fields;
    bool same = reader.next(fields) == CsvReader::Step::Row && planFor(fields) &&
                planFor(fields)->rule->layout == CsvLayout::ChromeEdge;
    for (std::size_t i = 0; same && i < list.size(); ++i) {
        std::array<std::string, 5> expected = exportFields(list[i]);
        same = reader.next(fields) == CsvReader::Step::Row && fields.size() == expected.size() &&
               std::equal(fields.begin(), fields.end(), expected.begin());
        wipeAll(expected);
    }
    same = same && reader.next(fields) == CsvReader::Step::End;
    wipeFields(fields);
    return same;
}

std::string hostOfUrl(std::string_view url) {
    const std::size_t scheme = url.find("://");
    if (scheme != std::string_view::npos) url.remove_prefix(scheme + 3);
    url = url.substr(0, std::min(url.find_first_of("/?#"), url.size()));
    if (const std::size_t at = url.rfind('@'); at != std::string_view::npos) url.remove_prefix(at + 1);
    if (url.starts_with('[')) return std::string(url.substr(0, std::min(url.find(']') + 1, url.size())));
    if (const std::size_t colon = url.find(':'); colon != std::string_view::npos) url = url.substr(0, colon);
    return std::string(url);
}
