#pragma once

#include <windows.h>

// The busy cursor while the interface thread does work the user waits for (a key derivation takes
// about half a second): the previous cursor comes back when it goes.
class BusyCursor {
  public:
    BusyCursor() : previous_(SetCursor(LoadCursorW(nullptr, IDC_WAIT))) {}
    ~BusyCursor() { SetCursor(previous_); }
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;

  private:
    HCURSOR previous_;
};
