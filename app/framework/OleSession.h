#pragma once

#include <windows.h>

#include <ole2.h>

// OLE for the interface thread, from construction to destruction (drag and drop, the clipboard
// and the help viewer need it).
class OleSession {
  public:
    OleSession() : result_(OleInitialize(nullptr)) {}
    ~OleSession() {
        if (SUCCEEDED(result_)) OleUninitialize();
    }
    OleSession(const OleSession&) = delete;
    OleSession& operator=(const OleSession&) = delete;

  private:
    HRESULT result_;
};
