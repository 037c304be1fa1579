/*
 * Lays out six reminder lists on tab pages, fills them once on opening and serves the buttons from
 * the list in view. page_designs, tabpage and dw run in parallel and count from 0, while
 * selectedtab counts from 1; current_list converts between them. on_open shows or hides each
 * member page by its switch and retrieves its list either way. The SMS hand-over goes through the
 * globals is_shoujicount and is_电话号码, which are set before w_sms_main_new opens.
 */
#include "repairdesk/frame/w_xxtx_mr.h"

#include <unordered_map>

#include "appcore/globals/globals.h"
#include "baselib/win_report_choose_ckdj.h"
#include "forms/core/datetime.h"
#include "forms/core/text.h"
#include "forms/sql/transaction.h"
#include "forms/sys/settings.h"
#include "forms/ui/messagebox.h"
#include "forms/ui/window.h"
#include "repairdesk/frame/vendor_site.h"

FORMS_REGISTER(w_xxtx_mr, window);

namespace {

struct page_design {
  const char* caption;
  const char* dataobject;
};
// The order is relied on elsewhere: on_open pairs the first five entries with the switch ids 106
// to 110, and the stock list must stay last, since it is retrieved as dw[5] and recognised as page
// 6.
constexpr page_design page_designs[w_xxtx_mr::pages] = {
    {"卡到期提醒", "d_hy_hykdqtx"},   {"卡余额提醒", "d_hy_hykyetx"}, {"卡剩余次数提醒", "d_hy_hykcksycs"},
    {"会员生日提醒", "d_hy_hyksrtx"}, {"会员积分提醒", "d_hy_hykjftx"}, {"库存预警", "dw_pj_kucun_yujing"},
};
constexpr const char* training_page = "service.asp?keyno=119";

}  // namespace

w_xxtx_mr::w_xxtx_mr() {
  set_title("个人提醒");
  set_titlebar(true);
  set_controlmenu(true);
  set_minbox(true);
  set_maxbox(false);
  set_resizable(false);
  set_center(true);
  set_backcolor(forms::colour::button_face);
  resize(3680, 2200);

  shl_1 = add<forms::statichyperlink>("shl_1", 2660, 24, 960, 64);
  shl_1->set_text("软件操作培训视频下载");
  st_1 = add<forms::statictext>("st_1", 30, 24, 2600, 64);
  st_1->set_text("温馨提示：如果您在使用本软件过程中有不明白的，请下载视频教程!");
  const char* captions[] = {"导出excel", "短信发送", "数据打印", "万能查询"};
  // The three arrays run in parallel, so entry i of each describes one button. The x positions are
  // 1180, 1680, 2180 and 2680, which leaves 3180 for cb_5.
  u_command** buttons[] = {&cb_4, &cb_3, &cb_2, &cb_1};
  const char* names[] = {"cb_4", "cb_3", "cb_2", "cb_1"};
  for (int i = 0; i < 4; ++i) {
    *buttons[i] = add<u_command>(names[i], 1180 + i * 500, 2000, 440, 100);
    (*buttons[i])->set_text(captions[i]);
  }
  cb_5 = add<forms::commandbutton>("cb_5", 3180, 2000, 440, 100);
  cb_5->set_text("关闭");
  tab_1 = add<forms::tab>("tab_1", 30, 110, 3600, 1860);
  for (int i = 0; i < pages; ++i) {
    tabpage[i] = tab_1->add_page("tabpage_" + std::to_string(i + 1), page_designs[i].caption);
    dw[i] = tabpage[i]->add<forms::datawindow>("dw_" + std::to_string(i + 1), 10, 10, 3550, 1720);
    dw[i]->set_dataobject(page_designs[i].dataobject);
    // A list that cannot be read stays as the grid leaves it, without a message.
    dw[i]->script("dberror", [](long, std::string, std::string, long, long) -> long { return 1; });
  }

  // The list is looked up at the click, not when the handler is set, so the export gets the page
  // then in view.
  cb_4->script("clicked", [this] {
    forms::open_with_parm("w_dw_export", forms::value(forms::ref<forms::datawindow>(current_list())));
  });
  cb_3->script("clicked", [this] { cb_3_clicked(); });
  cb_2->script("clicked", [this] { gf_dw_printpreview_popup(current_list()); });
  cb_1->script("clicked", [this] {
    forms::open_with_parm("w_set_dwfilter", forms::value(forms::ref<forms::datawindow>(current_list())));
  });
  cb_5->script("clicked", [this] { forms::close(this); });
  shl_1->script("clicked", [this] { shl_1_clicked(); });
  // Page 6 holds the stock warnings, the one list for which no SMS is offered.
  tab_1->script("selectionchanged", [this](int, int) { cb_3->set_enabled(tab_1->selectedtab() != 6); });
}

void w_xxtx_mr::on_open() {
  super::on_open();
  // Each list needs its transaction before the first retrieve below.
  for (forms::datawindow* d : dw) d->settransobject(forms::sqlca());
  dw[5]->retrieve();
  // The index is the page and the flag says how shu is read: as days ahead of today for 106 and
  // 109, as a plain number for the other three.
  constexpr member_list lists[] = {{106, true}, {107, false}, {108, false}, {109, true}, {110, false}};
  for (int page = 0; page < 5; ++page) retrieve_member_list(page, lists[page]);
  // A hidden first page leaves the next page shown selected, and the SMS button follows it.
  if (!tabpage[0]->visible()) tab_1->selecttab(tab_1->selectedtab());
  // Set here as well, because opening the window need not raise selectionchanged.
  cb_3->set_enabled(tab_1->selectedtab() != 6);
}

// Reads the switch row, shows or hides the page and retrieves its list. With the switch on and shu
// 7, a date list opened on 1 May is asked for 8 May, and a number list gets 7 itself; an empty shu
// passes a null of the matching type. With the switch off, a date list gets today and a number
// list "%".
void w_xxtx_mr::retrieve_member_list(int page, const member_list& l) {
  std::optional<std::string> io;
  std::optional<forms::decimal> shu;
  // A missing row or a failed look-up leaves both null: the switch reads as off.
  forms::sqlca().select_into("select io , shu from vn_qxqp_car_repair_xxtx where id =" + std::to_string(l.id),
                             {io, shu});
  const bool on = io && *io == "t";
  tabpage[page]->set_visible(on);
  const forms::date today = forms::today();
  forms::datawindow& list = *dw[page];
  if (l.by_date) {
    forms::value day = on ? (shu ? forms::value(today.add_days(static_cast<long>(shu->to_long_long())))
                                 : forms::value::null(forms::value_type::date))
                          : forms::value(today);
    // The birthday list also takes today, since its window of days may run across the year end.
    if (l.id == 109) list.retrieve({day, forms::value(today)});
    else list.retrieve({day});
  } else {
    list.retrieve({on ? (shu ? forms::value(*shu) : forms::value::null(forms::value_type::decimal))
                      : forms::value("%")});
  }
}

// Null when no page is selected, so a caller that dereferences the result has to test it first.
forms::datawindow* w_xxtx_mr::current_list() const {
  const int i = tab_1->selectedtab();
  return i >= 1 && i <= pages ? dw[i - 1] : nullptr;
}

// Works in two passes: downwards to note the topmost row of each number, then upwards to write the
// list. Rows holding A, B, A, C note A at 1, B at 2 and C at 4; going up, row 3 is skipped and the
// result is "C;B;A;" with count 3.
int w_xxtx_mr::of_sms_numbers(const forms::datawindow& list, sms_numbers& out) {
  const long n = list.row_count();
  if (n < 1) {
    out.message = "无数据,不能发短信";
    return 0;
  }
  // A single number is handed over without the trailing semicolon that the longer lists carry.
  if (n == 1) {
    out.numbers = list.get_item_string(1, "phone").value_or(std::string());
    out.count = 1;
    return 1;
  }
  // A number listed on several rows (a card with several low services) is sent once: the row
  // nearest the top keeps it.
  std::unordered_map<std::string, long> first_row;
  first_row.reserve(static_cast<std::size_t>(n));
  for (long row = 1; row <= n; ++row) {
    const std::optional<std::string> phone = list.get_item_string(row, "phone");
    if (!phone || phone->empty()) {
      out.message = "资料列表中有电话号码为空，请填写电话号码后再发送短信!";
      return 0;
    }
    // try_emplace leaves an existing entry alone, so with rows taken in ascending order the
    // topmost one stays.
    first_row.try_emplace(*phone, row);
  }
  // The last row's number comes first: one pass from the last row up.
  std::string numbers;
  // 13 characters per number is only a size estimate; the string still grows when numbers are
  // longer.
  numbers.reserve(first_row.size() * 13);
  long count = 0;
  for (long row = n; row >= 1; --row) {
    const std::string phone = list.get_item_string(row, "phone").value_or(std::string());
    // at() finds every number here, because the first pass entered each one and refused the list
    // at an empty one.
    if (first_row.at(phone) != row) continue;
    numbers += phone;
    numbers += ';';
    ++count;
  }
  out.numbers = std::move(numbers);
  out.count = count;
  return 1;
}

void w_xxtx_mr::cb_3_clicked() {
  forms::datawindow* list = current_list();
  if (!list) return;
  sms_numbers handed;
  if (of_sms_numbers(*list, handed) != 1) {
    forms::messagebox("提示", handed.message);
    return;
  }
  // A refused list has returned above, so the globals change only when the SMS window is really
  // going to open.
  is_shoujicount = static_cast<std::int32_t>(handed.count);
  is_电话号码 = std::move(handed.numbers);
  forms::open_class("w_sms_main_new");
}

void w_xxtx_mr::shl_1_clicked() {
  // Trimming makes a setting of blanks count as unset, which leads to the vendor page.
  const std::string own = forms::trim(forms::settings().get("web", "training"));
  if (own.empty()) {
    repairdesk::open_vendor_page(training_page);
    return;
  }
  repairdesk::run_browser(own);
}
