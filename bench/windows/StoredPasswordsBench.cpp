// The stored passwords page with 100,000 records, under Wine: the page's refresh, the deletion of
// 1,000 selected records, a keystroke in the filter box and a click on a heading (each until the
// list has painted), and an import of a 100,000-record file through the Import/Export page.
// Run from build/windows/bench/windows; prints each run and the median.
#include <windows.h>

#include <commctrl.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/framework/FileDialogs.h"
#include "app/framework/MessageBoxes.h"
#include "app/storedpasswords/ImportExportPage.h"
#include "app/storedpasswords/StoredPasswordsPage.h"
#include "core/storage/Installation.h"
#include "core/storage/StoredPasswordEdits.h"
#include "core/storage/StoredPasswordsFile.h"

namespace {

// An odd run count gives a true middle value: index 7 / 2 = 3 of the sorted times, the fourth of
// seven.
constexpr int kRecords = 100000;
constexpr int kDeleted = 1000;
constexpr int kRuns = 7;

// Returns the request's own question flag, so a question gets yes and any other message gets
// false, and no box waits for a person during a timed run.
class AnswerYes : public MessageBoxResponder {
  public:
    bool respond(const MessageBoxRequest& request) override { return request.question; }
};

// Gives the same path to every request, so `path` has to be set before the first dialog is asked
// for.
class ChooseFile : public FileDialogResponder {
  public:
    std::wstring path;
    std::optional<ChosenFile> respond(HWND, const FileDialogRequest&) override { return ChosenFile{path, 1}; }
};

// Records are unique and the same on each call, because the index is part of every field. With
// 100,000 of them, "site42" occurs in the Url of 42, 420-429, 4200-4299 and 42000-42999: 1,111
// records.
void fill(StoredPasswordList& list, int count) {
    list.clear();
    for (int i = 0; i < count; ++i)
        list.push_back({"user" + std::to_string(i) + "@example.org", "P4ss-word-" + std::to_string(i),
                        "https://site" + std::to_string(i) + ".example.org/login"});
}

// The installation's list made `count` such records, through its edits.
void fill(Installation& installation, int count) {
    // Deletes by row number, so the list 0 to size - 1 covers the whole store. A count of 0
    // therefore just empties it.
    std::vector<std::int32_t> all(installation.records().size());
    for (std::size_t i = 0; i < all.size(); ++i) all[i] = static_cast<std::int32_t>(i);
    installation.deleteRecords(all);
    StoredPasswordList list;
    fill(list, count);
    for (StoredPassword& record : list) installation.addRecord(std::move(record));
}

// Elapsed time of work that finishes before the callback returns; anything left in the message
// queue is not counted. The frequency is read before the first counter, outside the measured span.
double seconds(const std::function<void()>& work) {
    LARGE_INTEGER frequency{}, begin{}, end{};
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&begin);
    work();
    QueryPerformanceCounter(&end);
    return static_cast<double>(end.QuadPart - begin.QuadPart) / static_cast<double>(frequency.QuadPart);
}

// Handles what is queued now and returns once the queue is empty, without waiting for more.
void pump() {
    MSG message{};
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

// Takes its own copy, so sorting for the median leaves the caller's order alone. The runs are
// printed before the sort, in the order they were taken. Needs at least one time.
void report(const char* what, std::vector<double> times) {
    for (std::size_t i = 0; i < times.size(); ++i)
        std::printf("%s, run %zu: %.4f s\n", what, i + 1, times[i]);
    std::sort(times.begin(), times.end());
    std::printf("%s: median %.4f s\n\n", what, times[times.size() / 2]);
}

}  // namespace

int main() {
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_WIN95_CLASSES | ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&controls);
    AnswerYes yes;
    setMessageBoxResponder(&yes);

    // The host must be visible: a child of a hidden window gets no update region, and UpdateWindow
    // would then paint nothing in the timed steps.
    const HWND host = CreateWindowExW(0, L"STATIC", L"bench", WS_POPUP | WS_VISIBLE, 0, 0, 800, 600, nullptr,
                                      nullptr, GetModuleHandleW(nullptr), nullptr);
    Installation store;
    StoredPasswordsPage page(store);
    page.createModeless(host);
    SetWindowPos(page.hwnd(), nullptr, 0, 0, 800, 600, SWP_NOZORDER | SWP_SHOWWINDOW);
    const HWND list = GetDlgItem(page.hwnd(), IDC_STORED_LIST);

    std::vector<double> refreshTimes, deleteTimes, importTimes;
    for (int run = 0; run < kRuns; ++run) {
        // Refilled on every run, outside the timing, since the previous run left 99,000 records.
        fill(store, kRecords);
        refreshTimes.push_back(seconds([&] {
            page.refresh();
            UpdateWindow(list);
        }));
        // Every hundredth row selected, then Delete with Yes to the question.
        for (int row = 0; row < kRecords && row / 100 < kDeleted; row += 100) {
            // Rows 0, 100, ... 99,900 make exactly 1,000. The mask limits the change to the
            // selected bit, so the other item states stay as they are.
            LVITEMW selected{};
            selected.stateMask = LVIS_SELECTED;
            selected.state = LVIS_SELECTED;
            SendMessageW(list, LVM_SETITEMSTATE, static_cast<WPARAM>(row),
                         reinterpret_cast<LPARAM>(&selected));
        }
        // Messages left over from selecting are handled here, so that they don't count towards the
        // deletion.
        pump();
        deleteTimes.push_back(seconds([&] {
            // Sent rather than posted: the call returns only when the page has handled the
            // command, question included.
            SendMessageW(page.hwnd(), WM_COMMAND, MAKEWPARAM(IDC_STORED_DELETE, BN_CLICKED),
                         reinterpret_cast<LPARAM>(GetDlgItem(page.hwnd(), IDC_STORED_DELETE)));
            UpdateWindow(list);
        }));
        // A deletion that did nothing would look very fast, so a wrong count ends the bench.
        if (static_cast<std::int32_t>(store.records().size()) != kRecords - kDeleted) {
            std::printf("deletion left %d records, not %d\n",
                        static_cast<std::int32_t>(store.records().size()), kRecords - kDeleted);
            return 1;
        }
    }

    // "site42" typed into the filter box one key at a time, then emptied with Esc; each key until the
    // list has painted its rows.
    std::vector<double> keystrokeTimes, sortTimes;
    // The last deletion left 99,000 records, while the check after Esc expects the list to show
    // all 100,000.
    fill(store, kRecords);
    page.refresh();
    const HWND findBox = GetDlgItem(page.hwnd(), IDC_STORED_FIND);
    for (int run = 0; run < kRuns; ++run) {
        for (const wchar_t key : std::wstring(L"site42")) {
            keystrokeTimes.push_back(seconds([&] {
                SendMessageW(findBox, WM_CHAR, key, 1);
                UpdateWindow(list);
            }));
        }
        // Esc is pooled with the letters: 7 runs of 7 keys give 49 times, and the median is the
        // 25th.
        keystrokeTimes.push_back(seconds([&] {
            SendMessageW(findBox, WM_KEYDOWN, VK_ESCAPE, 1);
            UpdateWindow(list);
        }));
        if (SendMessageW(list, LVM_GETITEMCOUNT, 0, 0) != kRecords) {
            std::printf("Esc left the filter on\n");
            return 1;
        }
        // A click on the Name/Login heading: sorted one way, then the other.
        NMLISTVIEW click{};
        // Built by hand as the list view would send it to its parent; column 1 is the heading
        // clicked.
        click.hdr = {list, IDC_STORED_LIST, LVN_COLUMNCLICK};
        click.iSubItem = 1;
        sortTimes.push_back(seconds([&] {
            SendMessageW(page.hwnd(), WM_NOTIFY, IDC_STORED_LIST, reinterpret_cast<LPARAM>(&click));
            UpdateWindow(list);
        }));
    }

    // The import: a file of 100,000 records appended to an empty list through the page's Import.
    const std::filesystem::path file = std::filesystem::temp_directory_path() / "tokenwerk-import-bench.dat";
    {
        // The block frees these records before the imports are timed.
        StoredPasswordList source;
        fill(source, kRecords);
        WindowPrompt prompt;
        DataFiles elsewhere;
        if (!savePlainStoredPasswords(source, elsewhere, file, prompt)) return 1;
    }
    ChooseFile chooser;
    chooser.path = file.wstring();
    setFileDialogResponder(&chooser);
    // Shares the store with the first page, so the imported records can be counted there.
    ImportExportPage importPage(store);
    importPage.createModeless(host);
    for (int run = 0; run < kRuns; ++run) {
        // Import appends, so without this the second run would end with 200,000 records.
        fill(store, 0);
        importTimes.push_back(seconds([&] {
            SendMessageW(importPage.hwnd(), WM_COMMAND, MAKEWPARAM(IDC_IMPEXP_IMPORT, BN_CLICKED),
                         reinterpret_cast<LPARAM>(GetDlgItem(importPage.hwnd(), IDC_IMPEXP_IMPORT)));
        }));
        if (static_cast<std::int32_t>(store.records().size()) != kRecords) {
            std::printf("import gave %d records, not %d\n", static_cast<std::int32_t>(store.records().size()),
                        kRecords);
            return 1;
        }
    }
    // The responders are locals of main, so each registered pointer is cleared before its object
    // goes.
    setFileDialogResponder(nullptr);
    std::filesystem::remove(file);

    std::printf("%d records\n\n", kRecords);
    report("refresh of the page", refreshTimes);
    report("deletion of 1,000 selected records", deleteTimes);
    report("a keystroke in the filter box", keystrokeTimes);
    report("a click on the Name/Login heading", sortTimes);
    report("import of a 100,000-record file", importTimes);
    setMessageBoxResponder(nullptr);
    // Takes the windows inside it along while the page objects still exist.
    DestroyWindow(host);
    return 0;
}
