#pragma once
// 个人提醒: the reminders window. Six lists on the pages of tab_1, each retrieved once when the
// window opens: card expiry, card balance, remaining card uses, member birthdays, member points
// (each shown while its switch in vn_qxqp_car_repair_xxtx is on, io exactly "t", and retrieved
// all the same when it is off) and the stock warnings (always shown). The buttons act on the list
// of the page shown: export (w_dw_export), print preview, a general filter (w_set_dwfilter) and the
// SMS hand-over to w_sms_main_new; the link opens the training page. The window is not modal and
// writes nothing to the database.
#include <optional>
#include <string>

#include "baselib/u_command.h"
#include "forms/core/decimal.h"
#include "forms/dwui/datawindow.h"
#include "forms/ui/controls.h"
#include "forms/ui/tab.h"
#include "forms/ui/window.h"

class w_xxtx_mr : public forms::window {
  FORMS_CLASS(w_xxtx_mr, forms::window)

 public:
  static constexpr int pages = 6;

  forms::statichyperlink* shl_1 = nullptr;
  forms::statictext* st_1 = nullptr;
  u_command* cb_4 = nullptr;  // 导出excel
  u_command* cb_3 = nullptr;  // 短信发送
  u_command* cb_2 = nullptr;  // 数据打印
  u_command* cb_1 = nullptr;  // 万能查询
  forms::commandbutton* cb_5 = nullptr;  // 关闭
  forms::tab* tab_1 = nullptr;
  forms::tabpage* tabpage[pages] = {};
  forms::datawindow* dw[pages] = {};  // dw_1 … dw_6, on tabpage_1 … tabpage_6

  w_xxtx_mr();
  void on_open() override;

  // The list of the page selected in tab_1 (dw_1 for page 1 …).
  forms::datawindow* current_list() const;

  // The SMS hand-over of a list's "phone" values: 1 with the numbers and the count set, 0 when it
  // is refused (`message` then holds its text). One row: its number as stored. Several: the
  // numbers in reverse row order, each followed by ";", each number once (at the place of its
  // topmost row; the count is of the numbers), and a row without a number refuses.
  struct sms_numbers {
    std::string numbers;
    long count = 0;
    std::string message;
  };
  static int of_sms_numbers(const forms::datawindow& list, sms_numbers& out);

 private:
  // One member list: its switch and how its argument is made.
  struct member_list {
    int id;
    bool by_date;
  };
  void retrieve_member_list(int page, const member_list& l);
  void cb_3_clicked();
  // The training page: the setting [web] training, else the vendor site's page
  // "service.asp?keyno=119".
  void shl_1_clicked();
};
