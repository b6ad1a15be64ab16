#include "framework/DataExchange.h"

#include <cwchar>

#include "framework/Text.h"

namespace {

std::wstring windowText(HWND window) {
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
    return text;
}

// Guards the flag across exceptions and nested transfers.
class TransferScope {
public:
    explicit TransferScope(bool& flag) : flag_(flag), previous_(flag) { flag_ = true; }
    ~TransferScope() { flag_ = previous_; }
    TransferScope(const TransferScope&) = delete;
    TransferScope& operator=(const TransferScope&) = delete;

private:
    bool& flag_;
    bool previous_;
};

}  // namespace

std::int32_t readIntegerBox(HWND box) {
    const std::wstring text = windowText(box);
    const wchar_t* start = text.c_str();
    while (*start == L' ') ++start;
    wchar_t* end = nullptr;
    errno = 0;
    const long long value = std::wcstoll(start, &end, 10);
    while (end && *end == L' ') ++end;
    const bool number = end != start && end && *end == L'\0' && errno == 0 && value >= INT32_MIN && value <= INT32_MAX;
    if (!number) {
        SetWindowTextW(box, L"0");
        return 0;
    }
    return static_cast<std::int32_t>(value);
}

void writeIntegerBox(HWND box, std::int32_t value) { SetWindowTextW(box, std::to_wstring(value).c_str()); }

std::int32_t clampIntegerBox(HWND box, std::int32_t low, std::int32_t high) {
    const std::int32_t value = readIntegerBox(box);
    const std::int32_t kept = value < low ? low : value > high ? high : value;
    if (kept != value) writeIntegerBox(box, kept);
    return kept;
}

void DataExchange::integer(int id, std::int32_t& member) {
    bindings_.push_back({id, [id, &member](HWND dialog) { writeIntegerBox(GetDlgItem(dialog, id), member); },
                         [id, &member](HWND dialog) { member = readIntegerBox(GetDlgItem(dialog, id)); }});
}

void DataExchange::check(int id, std::int32_t& member) {
    bindings_.push_back(
        {id, [id, &member](HWND dialog) { CheckDlgButton(dialog, id, member == 1 ? BST_CHECKED : BST_UNCHECKED); },
         [id, &member](HWND dialog) { member = IsDlgButtonChecked(dialog, id) == BST_CHECKED ? 1 : 0; }});
}

void DataExchange::text(int id, std::string& member) {
    bindings_.push_back({id, [id, &member](HWND dialog) { SetDlgItemTextW(dialog, id, widen(member).c_str()); },
                         [id, &member](HWND dialog) { member = narrow(windowText(GetDlgItem(dialog, id))); }});
}

void DataExchange::toControls(HWND dialog) {
    TransferScope scope(inTransfer_);
    for (const Binding& binding : bindings_) binding.toControl(dialog);
}

void DataExchange::fromControls(HWND dialog) {
    TransferScope scope(inTransfer_);
    for (const Binding& binding : bindings_) binding.fromControl(dialog);
}
