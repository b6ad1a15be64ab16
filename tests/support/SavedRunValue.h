#pragma once

#include <windows.h>

#include <optional>
#include <vector>

#include "app/settings/StartWithWindows.h"

// The current user's start-with-Windows value as it was found, put back when this goes: absent
// again when there was none, else the same type and bytes. Every program window a test or a
// benchmark creates writes the value for its own executable (the Settings page does at its start),
// and a value left pointing at a test program, a benchmark or a removed folder is started by the
// prefix's next Wine start.
class SavedRunValue {
  public:
    SavedRunValue() : found_(read()) {}
    ~SavedRunValue() { restore(); }
    SavedRunValue(const SavedRunValue&) = delete;
    SavedRunValue& operator=(const SavedRunValue&) = delete;

    // Puts the value found back now; the object keeps it for the next time.
    void restore() const {
        if (!found_) {
            RegDeleteKeyValueW(HKEY_CURRENT_USER, kRunKeyPath, kRunValueName);
            return;
        }
        RegSetKeyValueW(HKEY_CURRENT_USER, kRunKeyPath, kRunValueName, found_->type, found_->bytes.data(),
                        static_cast<DWORD>(found_->bytes.size()));
    }

    struct Value {
        DWORD type = REG_NONE;
        std::vector<BYTE> bytes;
        bool operator==(const Value&) const = default;
    };
    // The value as the registry holds it now; nothing when there is none.
    static std::optional<Value> read() {
        DWORD type = REG_NONE;
        DWORD size = 0;
        if (RegGetValueW(HKEY_CURRENT_USER, kRunKeyPath, kRunValueName, RRF_RT_ANY | RRF_NOEXPAND, &type,
                         nullptr, &size) != ERROR_SUCCESS)
            return std::nullopt;
        Value value{type, std::vector<BYTE>(size)};
        if (RegGetValueW(HKEY_CURRENT_USER, kRunKeyPath, kRunValueName, RRF_RT_ANY | RRF_NOEXPAND, &type,
                         value.bytes.data(), &size) != ERROR_SUCCESS)
            return std::nullopt;
        value.bytes.resize(size);
        return value;
    }

  private:
    std::optional<Value> found_;
};
