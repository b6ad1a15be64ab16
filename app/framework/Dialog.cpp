/*
 * Connects Windows dialogs to C++ objects. showModal and createModeless pass the object along with
 * the template; procedure stores it in the window's user data at WM_INITDIALOG and from then on
 * hands messages to its onMessage, which sorts them to the virtual handlers. WM_NCDESTROY ends the
 * link. Modeless windows are also entered in one shared list, which keyboardTargets exposes.
 */
#include "app/framework/Dialog.h"

#include <algorithm>
#include <exception>

#include "app/framework/Placement.h"

namespace {
std::vector<HWND>& targets() {
    static std::vector<HWND> list;
    return list;
}
}  // namespace

Dialog::~Dialog() {
    if (exists()) {
        // The derived part is already gone here, so the link is cut first: messages sent during
        // DestroyWindow then find no object in procedure.
        SetWindowLongPtrW(hwnd_, GWLP_USERDATA, 0);
        if (!modal_) DestroyWindow(hwnd_);
    }
}

INT_PTR Dialog::showModal(HWND parent) {
    modal_ = true;
    return DialogBoxParamW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(templateId_), parent, procedure,
                           reinterpret_cast<LPARAM>(this));
}

HWND Dialog::createModeless(HWND parent) {
    modal_ = false;
    return CreateDialogParamW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(templateId_), parent, procedure,
                              reinterpret_cast<LPARAM>(this));
}

void Dialog::close(INT_PTR result) {
    if (!exists()) return;
    // EndDialog only marks the dialog to end once its procedure returns, and showModal then
    // returns the result; DestroyWindow acts at once, and a modeless dialog's result is dropped.
    if (modal_)
        EndDialog(hwnd_, result);
    else
        DestroyWindow(hwnd_);
}

const std::vector<HWND>& Dialog::keyboardTargets() {
    return targets();
}
// A child dialog (a page) goes before the windows that hold it, whenever it was created: the loop
// offers a key to the first visible target that takes it, and a page's own navigation comes first.
void Dialog::addKeyboardTarget(HWND hwnd) {
    auto& all = targets();
    if (GetWindowLongW(hwnd, GWL_STYLE) & WS_CHILD)
        all.insert(all.begin(), hwnd);
    else
        all.push_back(hwnd);
}
void Dialog::removeKeyboardTarget(HWND hwnd) {
    std::erase(targets(), hwnd);
}

bool Dialog::onButtonClicked(int) {
    return false;
}
bool Dialog::onCommand(int, int, HWND) {
    return false;
}
bool Dialog::onNotify(NMHDR&, LRESULT&) {
    return false;
}

INT_PTR Dialog::onMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_INITDIALOG:
            return onInitDialog();
        case WM_COMMAND: {
            if (exchange_.inTransfer()) return TRUE;
            const int id = LOWORD(wParam);
            const int code = HIWORD(wParam);
            // onButtonClicked has first refusal, then onCommand; only what both refuse falls to
            // onOk or onCancel. Enter and Esc come this way too, as IDOK and IDCANCEL.
            if (code == BN_CLICKED && onButtonClicked(id)) return TRUE;
            if (onCommand(id, code, reinterpret_cast<HWND>(lParam))) return TRUE;
            if (id == IDOK) {
                onOk();
                return TRUE;
            }
            if (id == IDCANCEL) {
                onCancel();
                return TRUE;
            }
            return FALSE;
        }
        case WM_NOTIFY: {
            LRESULT result = 0;
            if (!onNotify(*reinterpret_cast<NMHDR*>(lParam), result)) return FALSE;
            // The return value only says that the message was handled; the control gets its answer
            // from DWLP_MSGRESULT.
            SetWindowLongPtrW(hwnd_, DWLP_MSGRESULT, result);
            return TRUE;
        }
        default:
            return FALSE;
    }
}

std::wstring Dialog::itemText(int id) const {
    const HWND control = item(id);
    // One more than the length, for the terminating null: "abc" takes a buffer of 4, then shrinks
    // to the 3 characters copied.
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(control)) + 1, L'\0');
    text.resize(
        static_cast<std::size_t>(GetWindowTextW(control, text.data(), static_cast<int>(text.size()))));
    return text;
}

INT_PTR CALLBACK Dialog::procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        auto* dialog = reinterpret_cast<Dialog*>(lParam);
        dialog->hwnd_ = hwnd;
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, lParam);
        if (!dialog->modal_) addKeyboardTarget(hwnd);
    }
    auto* dialog = reinterpret_cast<Dialog*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    // Messages such as WM_SETFONT arrive before WM_INITDIALOG, when no object is stored yet.
    if (!dialog) return FALSE;
    INT_PTR result = FALSE;
    try {
        result = dialog->onMessage(message, wParam, lParam);
    } catch (const std::exception& error) {
        // Nothing may cross the dialog procedure; the message counts as not handled.
        OutputDebugStringA(error.what());
    } catch (...) {
        OutputDebugStringA("unknown exception in a dialog procedure");
    }
    // Every dialog of its own opens on its owner, once it has laid itself out (a template's
    // DS_CENTER centres it on the screen instead).
    if (message == WM_INITDIALOG && !(GetWindowLongW(hwnd, GWL_STYLE) & WS_CHILD)) centreOnOwner(hwnd);
    // The window's last message. The handler has already run, with hwnd_ still set, and must not
    // have deleted the object, which is written to below.
    if (message == WM_NCDESTROY) {
        removeKeyboardTarget(hwnd);
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
        dialog->hwnd_ = nullptr;
    }
    return result;
}
