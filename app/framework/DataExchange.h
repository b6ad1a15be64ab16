#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// Moves a page's members to its controls and back in one step. While a transfer runs,
// inTransfer() is true, so the change notifications the transfer itself raises are ignored.
class DataExchange {
  public:
    // A signed decimal edit box.
    void integer(int id, std::int32_t& member);
    // A check box or radio button: checked is true.
    void check(int id, bool& member);
    // An 8-bit text box.
    void text(int id, std::string& member);

    void toControls(HWND dialog);
    void fromControls(HWND dialog);
    bool inTransfer() const { return inTransfer_; }

  private:
    struct Binding {
        int id;
        std::function<void(HWND)> toControl;
        std::function<void(HWND)> fromControl;
    };
    std::vector<Binding> bindings_;
    bool inTransfer_ = false;
};

// Reads an integer box as a signed decimal number; a box whose text does not start with one is
// set to "0" and read as 0.
std::int32_t readIntegerBox(HWND box);
void writeIntegerBox(HWND box, std::int32_t value);
