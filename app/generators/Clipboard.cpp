#include "app/generators/Clipboard.h"

#include <cstring>

#include "core/ClipboardCleanup.h"
#include "core/ProductName.h"

namespace {

ClipboardCleanup& cleanup() {
    static ClipboardCleanup pending;
    return pending;
}

UINT_PTR& cleanupTimer() {
    static UINT_PTR timer = 0;
    return timer;
}

ClipboardClock& clockInUse() {
    static ClipboardClock clock;
    return clock;
}

UINT millisecondsPerSecond() {
    return clockInUse().millisecondsPerSecond == 0 ? 1000 : clockInUse().millisecondsPerSecond;
}

const Preferences*& preferencesInUse() {
    static const Preferences* preferences = nullptr;
    return preferences;
}

std::int32_t delayInSeconds() {
    const Preferences* preferences = preferencesInUse();
    return preferences ? preferences->clipboardClearSeconds : kDefaultClipboardClearSeconds;
}

std::uint64_t now() {
    // Scaled so that the core's seconds last what the clock says.
    return GetTickCount64() * 1000 / millisecondsPerSecond();
}

// How long a due clean-up waits for a clipboard that another program holds open, in milliseconds.
constexpr UINT kRetryPeriod = 100;

void stopTimer() {
    if (cleanupTimer() != 0) KillTimer(nullptr, cleanupTimer());
    cleanupTimer() = 0;
}

void CALLBACK cleanupDue(HWND, UINT, UINT_PTR, DWORD);

void startTimerFor(UINT period) {
    stopTimer();
    cleanupTimer() = SetTimer(nullptr, 0, period, &cleanupDue);
}

// The clipboard is opened before its sequence number is compared: once open, no one else can put
// a copy there between the comparison and the empty. False when another program holds it open.
template <typename Decision>
bool emptyIfStillOurs(Decision stillOurs) {
    if (!OpenClipboard(nullptr)) return false;
    if (stillOurs(GetClipboardSequenceNumber())) EmptyClipboard();
    CloseClipboard();
    return true;
}

void CALLBACK cleanupDue(HWND, UINT, UINT_PTR, DWORD) {
    const auto due = cleanup().dueAt();
    if (!due) {
        stopTimer();
        return;
    }
    if (now() < *due) return;  // a timer may fire early; it fires again
    // A clipboard held open by someone else is tried again shortly; the secret stays pending.
    if (!emptyIfStillOurs([](std::uint32_t sequence) { return cleanup().emptyNow(now(), sequence); })) {
        startTimerFor(kRetryPeriod);
        return;
    }
    stopTimer();
}

// A thread timer, so that no window has to be around for it: the message loop runs it.
void startTimer() {
    stopTimer();
    const auto due = cleanup().dueAt();
    if (!due) return;
    const std::uint64_t wait = *due > now() ? *due - now() : 0;
    startTimerFor(static_cast<UINT>(wait * millisecondsPerSecond() / 1000) + 1);
}

bool isOneLine(std::string_view text) {
    if (text.ends_with("\r\n")) text.remove_suffix(2);
    return !text.empty() && text.find_first_of("\r\n") == std::string_view::npos;
}

HGLOBAL globalCopy(const void* data, std::size_t size) {
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, size);
    if (!memory) return nullptr;
    if (void* target = GlobalLock(memory)) {
        std::memcpy(target, data, size);
        GlobalUnlock(memory);
    }
    return memory;
}

HGLOBAL globalTextCopy(std::string_view text) {
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, text.size() + 1);
    if (!memory) return nullptr;
    if (auto* target = static_cast<char*>(GlobalLock(memory))) {
        std::memcpy(target, text.data(), text.size());
        target[text.size()] = '\0';
        GlobalUnlock(memory);
    }
    return memory;
}

// Formats by which clipboard history, the cloud clipboard and monitoring tools are told to skip
// this content.
void markAsPrivate() {
    const DWORD no = 0;
    const wchar_t* const dwordFormats[] = {L"CanIncludeInClipboardHistory", L"CanUploadToCloudClipboard"};
    for (const wchar_t* name : dwordFormats) {
        if (HGLOBAL memory = globalCopy(&no, sizeof no)) {
            if (!SetClipboardData(RegisterClipboardFormatW(name), memory)) GlobalFree(memory);
        }
    }
    if (HGLOBAL memory = globalCopy(&no, sizeof no)) {
        if (!SetClipboardData(RegisterClipboardFormatW(L"ExcludeClipboardContentFromMonitorProcessing"),
                              memory))
            GlobalFree(memory);
    }
}

enum class Content { Text, OneSecret };

void copyToClipboard(HWND owner, std::string_view text, Content content) {
    if (!OpenClipboard(owner)) {
        MessageBoxW(owner, L"The clipboard is temporarily unavailable", kProductNameW, MB_OK);
        return;
    }
    if (!EmptyClipboard()) {
        CloseClipboard();
        MessageBoxW(owner, L"The clipboard cannot be emptied", kProductNameW, MB_OK);
        return;
    }
    // The text and its terminating zero; a selection is a view into a larger text.
    bool copied = false;
    if (HGLOBAL memory = globalTextCopy(text)) {
        copied = SetClipboardData(CF_TEXT, memory) != nullptr;
        if (copied)
            markAsPrivate();
        else
            GlobalFree(memory);
    }
    CloseClipboard();
    // The sequence number after the copy is closed names the program's copy: any later change
    // of the clipboard, by anyone, gives it another.
    if (copied && (content == Content::OneSecret || isOneLine(text))) {
        cleanup().secretCopied(GetClipboardSequenceNumber(), now(), delayInSeconds());
    } else {
        cleanup().otherCopied();
    }
    startTimer();
}

}  // namespace

void copyTextToClipboard(HWND owner, std::string_view text) {
    copyToClipboard(owner, text, Content::Text);
}

void copySecretToClipboard(HWND owner, std::string_view secret) {
    copyToClipboard(owner, secret, Content::OneSecret);
}

void useClipboardPreferences(const Preferences* preferences, ClipboardClock clock) {
    preferencesInUse() = preferences;
    clockInUse() = clock;
}

void emptyClipboardAtExit() {
    stopTimer();
    if (cleanup().pending())
        emptyIfStillOurs([](std::uint32_t sequence) { return cleanup().emptyAtExit(sequence); });
}

void forgetClipboardCleanup() {
    stopTimer();
    cleanup().forget();
}
