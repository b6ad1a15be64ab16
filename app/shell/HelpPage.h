#pragma once

#include <windows.h>

#include <htmlhelp.h>

#include "app/framework/Page.h"
#include "app/resources/resource.h"

// The Help page: hosts an HTML Help window (table of contents and topics of password.chm) as its
// child, sized to fill the page. HTML Help is loaded at run time, so the program still starts on a
// system without it; a missing help file leaves the page empty and quiet.
class HelpPage : public Page {
  public:
    static constexpr int kTemplate = IDD_HELP;
    static constexpr PageDescriptor kDescriptor{kPageHelp, L"Help",   nullptr, NavigationTree::Help,
                                                0,         {470, 400}};
    // Found relative to the current directory, which start-up made the installation folder.
    static constexpr const wchar_t* kHelpFile = L"password.chm";
    static constexpr const wchar_t* kWindowTypeName = L"QuillbrookTokenwerk Help";
    static constexpr const wchar_t* kHelpWindow = L"password.chm>QuillbrookTokenwerk Help";
    static constexpr const wchar_t* kTableOfContents = L"password.chm::/Table of Contents.hhc";
    static constexpr const wchar_t* kHomeTopic = L"password.chm::/Introduction/introduction.html";

    HelpPage() : Page(kTemplate, kDescriptor) {}

    // The window-type record registered with HTML Help.
    static HH_WINTYPE windowTypeRecord();
    // The four windows of the help window while HTML Help knows the window type.
    struct HelpWindows {
        HWND help = nullptr;
        HWND topic = nullptr;
        HWND navigation = nullptr;
        HWND toolbar = nullptr;
    };
    static bool queryHelpWindows(HelpWindows& windows);

    bool helpWindowCreated() const { return helpWindowCreated_; }

  protected:
    BOOL onInitDialog() override;
    INT_PTR onMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

  private:
    void onSize(int width, int height);
    void redrawHelpWindows();

    bool helpWindowCreated_ = false;
};
