#include "app/framework/DataExchange.h"

#include <cwchar>

#include "app/framework/Text.h"

namespace {

std::wstring windowText(HWND window) {
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
    // The reported length can exceed the real one, so the string is cut to the count actually
    // copied, which also drops the terminator's place.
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
    wchar_t* end = nullptr;
    // wcstoll sets errno on overflow but does not clear it on success; a stale ERANGE would turn a
    // good number into a limit.
    errno = 0;
    // Like reading a number with scanf: leading blanks and a sign, then digits; what follows them
    // is ignored. A value past 32 bits is taken as the nearest one that fits.
    const long long value = std::wcstoll(start, &end, 10);
    if (end == start) {
        // This raises a change notification, which the dialog ignores only if the read is part of
        // a transfer.
        SetWindowTextW(box, L"0");
        return 0;
    }
    // On overflow wcstoll returns the 64-bit limit of the right sign, so the sign picks the
    // result: 5000000000 becomes INT32_MAX.
    if (errno == ERANGE || value > INT32_MAX) return value < 0 ? INT32_MIN : INT32_MAX;
    if (value < INT32_MIN) return INT32_MIN;
    return static_cast<std::int32_t>(value);
}

void writeIntegerBox(HWND box, std::int32_t value) {
    SetWindowTextW(box, std::to_wstring(value).c_str());
}

void DataExchange::integer(int id, std::int32_t& member) {
    bindings_.push_back({id, [id, &member](HWND dialog) { writeIntegerBox(GetDlgItem(dialog, id), member); },
                         [id, &member](HWND dialog) { member = readIntegerBox(GetDlgItem(dialog, id)); }});
}

void DataExchange::check(int id, bool& member) {
    bindings_.push_back(
        {id, [id, &member](HWND dialog) { CheckDlgButton(dialog, id, member ? BST_CHECKED : BST_UNCHECKED); },
         [id, &member](HWND dialog) { member = IsDlgButtonChecked(dialog, id) == BST_CHECKED; }});
}

// A text box may hold a password: each copy made on the way is wiped, and the member takes the new
// text in place of the old one, which is wiped first.
void DataExchange::text(int id, std::string& member) {
    bindings_.push_back({id,
                         [id, &member](HWND dialog) {
                             std::wstring shown = widen(member);
                             SetDlgItemTextW(dialog, id, shown.c_str());
                             wipeText(shown);
                         },
                         [id, &member](HWND dialog) {
                             std::wstring typed = windowText(GetDlgItem(dialog, id));
                             std::string text = narrow(typed);
                             wipeText(typed);
                             wipeText(member);
                             member.assign(text);
                             wipeText(text);
                         }});
}

void DataExchange::toControls(HWND dialog) {
    TransferScope scope(inTransfer_);
    for (const Binding& binding : bindings_) binding.toControl(dialog);
}

void DataExchange::fromControls(HWND dialog) {
    TransferScope scope(inTransfer_);
    for (const Binding& binding : bindings_) binding.fromControl(dialog);
}
