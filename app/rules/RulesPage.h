#pragma once

#include <windows.h>

#include <commctrl.h>

#include <cstdint>
#include <vector>

#include "app/framework/HeaderTipList.h"
#include "app/framework/Page.h"
#include "app/resources/resource.h"
#include "core/AppSettings.h"

// The rules page: the character sets password generation draws from. Ticking a set takes it into
// generation at once; Add and Modify go through the characters set editor, Delete asks first.
// The sets change in memory only and reach settings.dat at the next save. Editing stays allowed
// while a password job runs: the job works on the copy of the sets it took when it started.
class RulesPage : public Page {
  public:
    static constexpr int kTemplate = IDD_RULES;
    static constexpr PageDescriptor kDescriptor{
        kPageRules, L"Password Generator Rules", L"Password Generator Settings", NavigationTree::Tools, 2,
        {470, 400}};
    explicit RulesPage(AppSettings& settings);

    // The sets were replaced under the page (start-up, an import): show them as they are now.
    void refresh() override;

    const HeaderTipList& list() const { return list_; }

  protected:
    BOOL onInitDialog() override;
    bool onButtonClicked(int id) override;
    bool onNotify(NMHDR& header, LRESULT& result) override;

  private:
    void refillList();
    void updateButtons();
    // A row's check box was ticked or unticked: the set's `selected` follows at once.
    void onItemChanging(const NMLISTVIEW& change);
    void addSet();
    void modifySet();
    void deleteSets();

    AppSettings& settings_;
    HeaderTipList list_;
    std::vector<std::int32_t> selectedRows_;
    bool refilling_ = false;
};
