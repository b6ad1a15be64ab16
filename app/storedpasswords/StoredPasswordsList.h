#pragma once

#include "app/framework/HeaderTipList.h"

// The stored passwords page's list: a header-tip list that also takes the Enter key, which the
// dialog manager would otherwise turn into a click on the page's default button "Add"; the list
// then reports it (LVN_KEYDOWN) and the page modifies the selected record.
class StoredPasswordsList : public HeaderTipList {
  protected:
    LRESULT onMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
};
