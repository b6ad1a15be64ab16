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

void copyTextToClipboard(HWND owner, const std::string& text) {
    if (!OpenClipboard(owner)) {
        MessageBoxW(owner, L"The clipboard is temporarily unavailable", kProductNameW, MB_OK);
        return;
    }
    if (!EmptyClipboard()) {
        CloseClipboard();
        MessageBoxW(owner, L"The clipboard cannot be emptied", kProductNameW, MB_OK);
        return;
    }
    if (HGLOBAL memory = globalCopy(text.c_str(), text.size() + 1)) {
        if (SetClipboardData(CF_TEXT, memory))
            markAsPrivate();
        else
            GlobalFree(memory);
    }
    CloseClipboard();
}
