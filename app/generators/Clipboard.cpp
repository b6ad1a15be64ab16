#include "app/generators/Clipboard.h"

#include <cstring>

#include "core/ProductName.h"

namespace {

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

}  // namespace

void copyTextToClipboard(HWND owner, std::string_view text) {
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
    if (HGLOBAL memory = globalTextCopy(text)) {
        if (SetClipboardData(CF_TEXT, memory))
            markAsPrivate();
        else
            GlobalFree(memory);
    }
    CloseClipboard();
}
