/*
 * Edits one character set on a private copy: its name, its minimum and its codes, which the list
 * shows as runs. codes_ is the data that counts; ranges_ holds the positions of the runs within
 * it, and the row's item data is an index into ranges_. Any change to codes_ therefore makes
 * ranges_ and the rows stale until refillList rebuilds them, and updateButtons must follow to
 * renew the cached selection. The edited values leave through result() after OK.
 */
#include "app/rules/SetEditor.h"

#include <commctrl.h>

#include "app/framework/MessageBoxes.h"
#include "app/framework/Text.h"
#include "app/rules/CharacterEditor.h"
#include "app/rules/ListRows.h"
#include "core/engine/GeneratorLimits.h"

namespace {

// The minimum box is read leniently: its first 63 characters, up to the end of a leading number.
constexpr std::size_t kMinimumTextRead = 63;

// Set names compare ignoring letter case by the rules of the user's code page.
std::string upperCaseAnsi(std::string_view name) {
    // Upper-cased in place on a copy, by length, so the caller's name stays as it was.
    std::string upper(name);
    if (!upper.empty()) CharUpperBuffA(upper.data(), static_cast<DWORD>(upper.size()));
    return upper;
}

}  // namespace

// codes_ is copied from request_, not from the parameter, which has already been moved from. This
// works because the class declares request_ before codes_, and members are initialised in that
// order.
SetEditor::SetEditor(const AppSettings& settings, SetEditorRequest request)
    : Dialog(kTemplate), settings_(settings), request_(std::move(request)), codes_(request_.codes) {
    exchange_.text(IDC_SET_NAME, name_);
    exchange_.text(IDC_SET_MIN, minimumText_);
}

BOOL SetEditor::onInitDialog() {
    list_.attach(item(IDC_SET_LIST));
    list_.attachTips();
    SetWindowLongW(list(), GWL_STYLE, GetWindowLongW(list(), GWL_STYLE) | LVS_SHOWSELALWAYS);
    SendMessageW(list(), LVM_SETEXTENDEDLISTVIEWSTYLE, 0, LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
    appendListColumn(list(), 0, L"N", 30, LVCFMT_CENTER);
    list_.addColumnTip(0, L"N");
    appendListColumn(list(), 1, L"Characters", 400, LVCFMT_LEFT);
    list_.addColumnTip(1, L"Characters");

    setChecked(IDC_SET_VIEW_SYMBOLIC, true);
    setChecked(IDC_SET_VIEW_ASCII, false);
    minimum_ = 0;
    BOOL defaultFocus = TRUE;
    // An index past the end of the sets opens the editor with empty fields instead of reading
    // outside the vector.
    const bool modifying = request_.modify && request_.setIndex < settings_.characterSets.size();
    if (modifying) {
        const CharacterSet& set = settings_.characterSets[request_.setIndex];
        name_ = set.name;
        minimum_ = set.minCount;
        // The name of an existing set can be read but not edited here.
        SendMessageW(item(IDC_SET_NAME), EM_SETREADONLY, TRUE, 0);
        setViewFormat(CodeForm::symbolic);
    } else {
        enableItem(IDC_SET_NAME, true);
        SetFocus(item(IDC_SET_NAME));
        // The name box has just taken the focus; returning FALSE keeps Windows from moving it to
        // the default control.
        defaultFocus = FALSE;
    }
    const HWND upDown = item(IDC_SET_MIN_SPIN);
    SendMessageW(upDown, UDM_SETBUDDY, reinterpret_cast<WPARAM>(item(IDC_SET_MIN)), 0);
    SendMessageW(upDown, UDM_SETRANGE32, kSetMinCountRange.low, kSetMinCountRange.high);
    SendMessageW(upDown, UDM_SETPOS32, 0, minimum_);
    updateButtons();
    // Written after the spin control is set up, so the box ends up showing minimum_ itself.
    writeBoxes();
    readBoxes();
    return defaultFocus;
}

void SetEditor::readBoxes() {
    readControls();
    // No clamping happens here, so minimum_ may be out of range after a read; keepMinimumInRange
    // and onOk bring it back.
    minimum_ = decimalValue(std::string_view(minimumText_).substr(0, kMinimumTextRead));
}

void SetEditor::writeBoxes() {
    minimumText_ = std::to_string(minimum_);
    writeControls();
}

void SetEditor::refillList() {
    // Runs are positions in codes_, both ends included. With codes 65, 66, 67, 97 the first run
    // covers positions 0 to 2 and the second has 3 at both ends.
    ranges_ = codeRuns(codes_);
    // Rebuilding raises LVN_ITEMCHANGED for the rows; the flag makes onNotify ignore these until
    // the list is whole again.
    refilling_ = true;
    SendMessageW(list(), WM_SETREDRAW, FALSE, 0);
    SendMessageW(list(), LVM_DELETEALLITEMS, 0, 0);
    // Only reserves room for the rows to come, which speeds up the inserts; it adds no rows
    // itself.
    SendMessageW(list(), LVM_SETITEMCOUNT, ranges_.size(), 0);
    for (std::size_t i = 0; i < ranges_.size(); ++i) {
        const int row = appendListRow(list(), static_cast<LPARAM>(i), std::to_wstring(i + 1));
        setListCell(list(), row, 1, widen(formatRun(codes_, ranges_[i], viewFormat_)));
    }
    SendMessageW(list(), WM_SETREDRAW, TRUE, 0);
    InvalidateRect(list(), nullptr, TRUE);
    refilling_ = false;
}

void SetEditor::updateButtons() {
    selectedRows_ = selectedItemData(list());
    enableItem(IDC_SET_ADD, true);
    enableItem(IDC_SET_MODIFY, !selectedRows_.empty());
    enableItem(IDC_SET_DELETE, !selectedRows_.empty());
}

void SetEditor::setViewFormat(CodeForm form) {
    // Only the way the runs are written changes; codes_ stays the same in both forms.
    viewFormat_ = form;
    refillList();
    updateButtons();
}

bool SetEditor::onButtonClicked(int id) {
    switch (id) {
        case IDC_SET_VIEW_SYMBOLIC:
            setViewFormat(CodeForm::symbolic);
            return true;
        case IDC_SET_VIEW_ASCII:
            setViewFormat(CodeForm::ascii);
            return true;
        case IDC_SET_ADD:
            addCharacters();
            return true;
        case IDC_SET_MODIFY:
            modifyCharacters();
            return true;
        case IDC_SET_DELETE:
            deleteCharacters();
            return true;
        default:
            return false;
    }
}

bool SetEditor::onCommand(int id, int code, HWND) {
    if (id != IDC_SET_MIN || code != EN_KILLFOCUS) return false;
    keepMinimumInRange();
    return true;
}

bool SetEditor::onNotify(NMHDR& header, LRESULT&) {
    if (header.idFrom != IDC_SET_LIST || header.code != LVN_ITEMCHANGED || refilling_) return false;
    updateButtons();
    return false;
}

void SetEditor::keepMinimumInRange() {
    readBoxes();
    const std::int32_t kept = kSetMinCountRange.clamp(minimum_);
    // A value already in range leaves the box as typed; 25, with an upper limit of 10, becomes 10
    // in the field, the spin control and the box.
    if (kept == minimum_) return;
    minimum_ = kept;
    // The spin control keeps its own position, so it is moved too, and its arrows go on from the
    // corrected value.
    SendMessageW(item(IDC_SET_MIN_SPIN), UDM_SETPOS32, 0, minimum_);
    writeBoxes();
}

std::optional<std::vector<std::int32_t>> SetEditor::enterCharacters(CharEditorRequest request) {
    CharacterEditor editor(std::move(request));
    if (editor.showModal(hwnd()) != IDOK) return std::nullopt;
    std::vector<std::int32_t> entered;
    appendEntered(entered, editor.firstCode(), editor.lastCode(), editor.endedInRange());
    return entered;
}

void SetEditor::addCharacters() {
    const auto entered = enterCharacters({viewFormat_, false, {}, {}});
    if (entered) takeEntered(*entered);
}

void SetEditor::takeEntered(const std::vector<std::int32_t>& entered) {
    codes_.insert(codes_.end(), entered.begin(), entered.end());
    // Entered codes may overlap those already present. Adding 98, 99 to 97, 98 gives 97, 98, 99,
    // which the list then shows as one run.
    normalizeCodes(codes_);
    refillList();
    updateButtons();
    readBoxes();
}

void SetEditor::modifyCharacters() {
    if (selectedRows_.empty()) return;
    const std::int32_t row = firstSelectedItemData(list());
    if (row < 0 || static_cast<std::size_t>(row) >= ranges_.size()) return;
    const CodeRun run = ranges_[static_cast<std::size_t>(row)];
    // A run whose first and last positions are equal is a single character, so the editor opens
    // without a second text.
    CharEditorRequest request{
        viewFormat_, run.first != run.last, formatCode(codes_[run.first], viewFormat_), {}};
    if (request.range) request.secondText = formatCode(codes_[run.last], viewFormat_);

    const auto entered = enterCharacters(std::move(request));
    if (!entered) return;
    // The old run goes only once the new codes are confirmed, so cancelling loses nothing. It must
    // go before takeEntered, which shifts the positions held in run. The + 1 is needed because
    // erase stops before its end while run.last is included.
    codes_.erase(codes_.begin() + static_cast<std::ptrdiff_t>(run.first),
                 codes_.begin() + static_cast<std::ptrdiff_t>(run.last) + 1);
    takeEntered(*entered);
}

void SetEditor::deleteCharacters() {
    const std::size_t n = selectedRows_.size();
    if (n < 1) return;
    const std::wstring question = L"Are you sure you want to delete " + std::to_wstring(n) + L" record(s)?";
    if (!confirm(hwnd(), question)) return;
    SendMessageW(list(), WM_SETREDRAW, FALSE, 0);
    // The selected rows are indices into ranges_, which still matches codes_ at this point; the
    // refill below brings the two back into step.
    removeRuns(codes_, ranges_, selectedRows_);
    SendMessageW(list(), WM_SETREDRAW, TRUE, 0);
    refillList();
    updateButtons();
}

void SetEditor::onOk() {
    readBoxes();
    name_ = stripSpaces(name_);
    if (const auto refusal =
            checkSetBeforeOk(name_, codes_, !request_.modify, settings_.characterSets, upperCaseAnsi)) {
        // A name already in use is emptied so the user types another; after other refusals the
        // stripped name goes back into the box.
        if (refusal->text == kSetNameInUseText) name_.clear();
        showMessageBox(hwnd(), widen(refusal->caption), L"", widen(refusal->text), kNoticeIcon);
        SetFocus(hwnd());
        writeBoxes();
        return;
    }
    // Enter may close the editor before the minimum box lost the focus: the stored minimum
    // still lies in 0..10.
    minimum_ = kSetMinCountRange.clamp(minimum_);
    // Writing and reading back leaves name_ and minimum_ equal to what the boxes hold, and these
    // are the fields result() returns.
    writeBoxes();
    readBoxes();
    close(IDOK);
}
