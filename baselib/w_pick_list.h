#pragma once
// The ancestor of the pickers: a modal window with a search box, the list (a grid of the picker's
// own DataWindow object) and 确定 / 取消. The typed text narrows the list at every keystroke to the
// rows where one of the search columns contains it, taken literally ("%", "_" and quotes are
// plain characters). A single-choice list picks the current row (a double click is 确定); a
// multiple-choice list has the check-box column `sel` and picks the checked rows in the order they
// were checked, also rows the search hides at the moment.
//
// A descendant sets the list up in its constructor (of_set_list), retrieves it in its open
// (of_retrieve), and answers in of_ok with the keys of the rows picked (of_picked); of_cancel is
// 取消, Esc and the title bar's close.
#include <string>
#include <vector>

#include "baselib/u_dw.h"
#include "baselib/uo_search_edit.h"
#include "baselib/w_response.h"
#include "forms/core/value.h"
#include "forms/ui/controls.h"

class w_pick_list : public w_response {
  FORMS_CLASS(w_pick_list, w_response)

 public:
  forms::statictext* st_find = nullptr;
  uo_search_edit* sle_find = nullptr;
  u_dw* dw_1 = nullptr;
  forms::statictext* st_count = nullptr;
  forms::commandbutton* cb_ok = nullptr;
  forms::commandbutton* cb_cancel = nullptr;

  w_pick_list();

  // Narrows the list to the text (as typed in the search box); "" shows every row. 1, or -1 when
  // the filter could not be applied (the list then shows every row).
  int of_search(const std::string& text);
  // The keys of the rows picked: the current row's, or the checked rows' in the order checked.
  std::vector<std::string> of_picked() const;
  // Checks or unchecks a row of a multiple-choice list, as a click on its box does.
  void of_check(long row, bool on);

  // Whether a row of a multiple-choice list may be checked (a refusal has told the user why).
  virtual bool of_can_check(long row) { return true; }
  virtual void of_ok() {}
  virtual void of_cancel();

  long on_closequery() override;

 protected:
  // The list's object, the columns searched, the column whose value is a row's key, whether
  // several rows can be picked (the object then has the check-box column sel), and the order the
  // rows keep while the search narrows them ("mc A, customer_id A").
  void of_set_list(const std::string& dataobject, std::vector<std::string> search_columns, std::string key_column,
                   bool multiple, const std::string& order);
  // Retrieves the list; the number of rows, or -1 (the database's error was shown).
  long of_retrieve(const forms::args& a = {});
  // Closes with a return value (the result of the pick); what of_ok and of_cancel end with.
  void of_close_with(forms::value v);
  bool multiple() const { return multiple_; }
  const std::string& key_column() const { return key_; }

 private:
  void show_count();
  void picked_changed(long row, const std::string& data);
  std::vector<std::string> search_;
  std::string key_;
  bool multiple_ = false;
  std::vector<std::string> checked_;  // keys in the order checked
  bool closing_by_script_ = false;
};
