#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "app/framework/DataExchange.h"

// Base of every dialog and page: built from a resource template, `this` bound at WM_INITDIALOG,
// messages cracked into small handlers. Modal and modeless dialogs differ only in how they close.
class Dialog {
  public:
    explicit Dialog(int templateId) : templateId_(templateId) {}
    Dialog(const Dialog&) = delete;
    Dialog& operator=(const Dialog&) = delete;
    // A modeless window still open is destroyed with its object.
    virtual ~Dialog();

    INT_PTR showModal(HWND parent);
    HWND createModeless(HWND parent);
    // Ends a modal dialog with `result`, destroys a modeless one.
    void close(INT_PTR result);

    HWND hwnd() const { return hwnd_; }
    bool exists() const { return hwnd_ != nullptr && IsWindow(hwnd_); }
    HWND item(int id) const { return GetDlgItem(hwnd_, id); }
    int templateId() const { return templateId_; }

    // Windows whose keyboard navigation the message loop runs (IsDialogMessage): every modeless
    // dialog open, and the main window.
    static const std::vector<HWND>& keyboardTargets();
    static void addKeyboardTarget(HWND hwnd);
    static void removeKeyboardTarget(HWND hwnd);

  protected:
    virtual BOOL onInitDialog() { return TRUE; }
    // A button, check box or radio button was clicked; true when handled. OK and Cancel not
    // handled here go on to onOk and onCancel.
    virtual bool onButtonClicked(int id);
    // Every other command (edit notifications and the like); true when handled.
    virtual bool onCommand(int id, int code, HWND control);
    // True when handled; `result` is the notification's answer.
    virtual bool onNotify(NMHDR& header, LRESULT& result);
    virtual void onOk() { close(IDOK); }
    virtual void onCancel() { close(IDCANCEL); }
    // Every message; returns what a dialog procedure returns (FALSE: not handled).
    virtual INT_PTR onMessage(UINT message, WPARAM wParam, LPARAM lParam);

    std::wstring itemText(int id) const;
    void setItemText(int id, const std::wstring& text) const { SetDlgItemTextW(hwnd_, id, text.c_str()); }
    // A control disabled or hidden while it has the focus first hands the focus on, so the
    // keyboard is never left nowhere. (Each look-up of a control by its id asks the system anew.)
    void enableItem(int id, bool enabled) const {
        const HWND control = item(id);
        if (!enabled) handFocusOnFrom(control);
        EnableWindow(control, enabled ? TRUE : FALSE);
    }
    void showItem(int id, bool shown) const {
        const HWND control = item(id);
        if (!shown) handFocusOnFrom(control);
        ShowWindow(control, shown ? SW_SHOW : SW_HIDE);
    }
    void handFocusOnFrom(HWND control) const {
        if (control && GetFocus() == control) SendMessageW(hwnd_, WM_NEXTDLGCTL, 0, FALSE);
    }
    bool isChecked(int id) const { return IsDlgButtonChecked(hwnd_, id) == BST_CHECKED; }
    void setChecked(int id, bool checked) const {
        CheckDlgButton(hwnd_, id, checked ? BST_CHECKED : BST_UNCHECKED);
    }

    // The dialog's members and their controls; while a transfer runs, the commands that the
    // transfer itself raises are not handed on.
    DataExchange exchange_;
    void writeControls() { exchange_.toControls(hwnd_); }
    void readControls() { exchange_.fromControls(hwnd_); }

  private:
    static INT_PTR CALLBACK procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

    int templateId_;
    HWND hwnd_ = nullptr;
    bool modal_ = false;
};
