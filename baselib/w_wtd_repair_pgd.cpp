/*
 * Lets the operator assign workers to the lines of one repair order and saves them with the
 * order's dispatch state. on_open or of_choose supplies an order number, and of_load resolves it
 * through read_header and retrieves the lines. is_yw_code keeps the resolved jsd_id, which of_save
 * looks up again before writing. Both choosing another order and closing first check for unsaved
 * workers, using the modified count of dw_1.
 */
#include "baselib/w_wtd_repair_pgd.h"

#include "appcore/globals/globals.h"
#include "appcore/globals/structures.h"
#include "forms/core/message.h"
#include "forms/sql/transaction.h"
#include "forms/sql/unit_of_work.h"
#include "forms/ui/messagebox.h"

FORMS_REGISTER(w_wtd_repair_pgd, window);

namespace {

// The header of an order by its number (the lines' yw_code is the header's jsd_id).
int read_header(const std::string& code, std::string& jsd_id, std::string& shown) {
  // Gives -1 when the query fails, 0 when no order matches and 1 when found; the two output
  // strings are set only in the last case.
  forms::query_result r;
  // Either number finds the order, and the first match is used. Code A12 matching a yw_code whose
  // jsd_id is 57 sets jsd_id to 57, while the shown text keeps A12.
  if (forms::sqlca().query("select jsd_id, coalesce(cp, ''), coalesce(cz, ''), coalesce(djzt, '') from "
                           "VN_qxqp_wtd_repair_main where jsd_id = :c or yw_code = :c",
                           {{"c", code}}, r) != 0)
    return -1;
  if (r.rows.empty()) return 0;
  jsd_id = r.rows[0][0].as_string();
  shown = "单号：" + code + "    车牌：" + r.rows[0][1].as_string() + "    车主：" + r.rows[0][2].as_string() +
          "    状态：" + r.rows[0][3].as_string();
  return 1;
}

}  // namespace

w_wtd_repair_pgd::w_wtd_repair_pgd() {
  set_title("维修派工");
  resize(3400, 1900);
  st_order = add<forms::statictext>("st_order", 40, 40, 2500, 80);
  st_order->set_text("请选择要派工的单据。");
  cb_find = add<forms::commandbutton>("cb_find", 2860, 24, 480, 108);
  cb_find->set_text("选择单据(&F)");
  cb_find->set_taborder(40);
  cb_find->script("clicked", [this] { of_choose(); });
  dw_1 = add<u_dw>("dw_1", 40, 160, 3300, 1440);
  dw_1->set_dataobject("d_dispatch_items");
  dw_1->set_vscrollbar(true);
  dw_1->set_taborder(10);
  // A failed save shows one box, the standard one with the database's text.
  dw_1->script("dberror", [](long, std::string, std::string, long, long) -> long { return 1; });
  cb_save = add<forms::commandbutton>("cb_save", 2380, 1660, 460, 110);
  cb_save->set_text("保存(&S)");
  cb_save->set_taborder(20);
  cb_save->script("clicked", [this] { of_save(); });
  cb_close = add<forms::commandbutton>("cb_close", 2880, 1660, 460, 110);
  cb_close->set_text("退出(&X)");
  cb_close->set_taborder(30);
  cb_close->script("clicked", [this] { forms::close(this); });
}

void w_wtd_repair_pgd::on_open() {
  super::on_open();
  // Must come before of_load, whose retrieve needs the connection.
  dw_1->settransobject(forms::sqlca());
  std::string code = gst_message.gs_message;
  gst_message.gs_message.clear();  // taken: a later opening without an order chooses one
  if (code.empty()) code = forms::message().stringparm;
  if (!code.empty()) {
    of_load(code);
  } else {
    // Posted, so the modal order query appears after this open event has finished rather than
    // inside it.
    post([this] { of_choose(); });
  }
}

int w_wtd_repair_pgd::of_load(const std::string& yw_code) {
  std::string jsd_id, shown;
  const int rc = read_header(yw_code, jsd_id, shown);
  if (rc < 0) {
    forms::sqlerror_box();
    return -1;
  }
  if (rc == 0) {
    forms::messagebox("提示", "单号为" + yw_code + "的单据不存在，可能还没有保存或已被删除！", forms::icon::exclamation);
    return -1;
  }
  // Set only after the header was found, so a failed load leaves the previous order, its heading
  // and its lines in place. Despite its name the field holds the jsd_id.
  is_yw_code = jsd_id;
  st_order->set_text(shown);
  dw_1->retrieve({forms::value(jsd_id)});
  if (dw_1->row_count() > 0) {
    dw_1->set_row(1);
    dw_1->set_column("xlg");
  }
  return 1;
}

void w_wtd_repair_pgd::of_choose() {
  // Moves the edit still in progress into the row first; otherwise the modified count below could
  // miss it. A refused value stops here.
  if (dw_1->accept_text() != 1) return;
  // Leaves the method only when the operator wants to save and the save fails. Answering no goes
  // on, and loading another order then replaces the unsaved workers.
  if (dw_1->modified_count() > 0 &&
      forms::messagebox("维修派工", "派工还没有保存，要先保存吗?", forms::icon::question, forms::buttons::yes_no, 1) == 1 &&
      of_save() != 1)
    return;
  forms::open_with_parm("w_wtd_repair_wtd_query_new", forms::value::structure_of(str_select{}));
  // Without an answer structure or with an empty code the present order stays as it is.
  if (const str_select* s = forms::message().parm_as<str_select>(); s && !s->ls_code.empty()) of_load(s->ls_code);
}

int w_wtd_repair_pgd::of_save() {
  if (dw_1->accept_text() != 1) return -1;
  if (is_yw_code.empty()) {
    forms::messagebox("提示", "请先选择要派工的单据！");
    return -1;
  }
  std::string jsd_id, shown;
  // Looked up again because the order may have gone since it was loaded; this happens before
  // anything is written.
  const int found = read_header(is_yw_code, jsd_id, shown);
  if (found < 0) {
    forms::sqlerror_box();
    return -1;
  }
  if (found == 0) {
    forms::messagebox("提示", "该单据已被其他操作员删除，不能派工！", forms::icon::exclamation);
    return -1;
  }
  const std::string first = dw_1->row_count() > 0 ? dw_1->get_item_string(1, "xlg").value_or("") : std::string();
  forms::unit_of_work uow;
  // The false keeps the rows' modified flags after the update. If they were cleared here and a
  // later step failed, a second save would find nothing to send.
  if (dw_1->update(true, false) != 1 ||
      (!first.empty() &&
       forms::sqlca().execute("update VN_qxqp_wtd_repair_main set pgzt = 1 where jsd_id = :c", {{"c", jsd_id}}) != 0)) {
    uow.rollback();
    forms::sqlerror_box();
    return -1;
  }
  if (uow.commit() != 0) {
    forms::sqlerror_box();
    return -1;
  }
  // The flags are cleared only now that the COMMIT has succeeded; from here the workers count as
  // saved and closing asks nothing.
  dw_1->reset_update();
  forms::messagebox("提示", "派工保存成功！");
  return 1;
}

long w_wtd_repair_pgd::on_closequery() {
  // An ancestor's refusal is final and comes before any question.
  if (super::on_closequery() == 1) return 1;
  // A value that the edit control refuses keeps the window open, since it could be neither saved
  // nor counted.
  if (dw_1->accept_text() != 1) return 1;
  if (dw_1->modified_count() == 0) return 0;
  const int answer =
      forms::messagebox("关闭", "保存所做的改变?", forms::icon::question, forms::buttons::yes_no_cancel, 3);
  // Answer 2 drops the changes and closes. Anything but 1 or 2 keeps the window open, and 1 closes
  // it only if the save worked.
  if (answer == 2) return 0;
  if (answer != 1) return 1;
  return of_save() == 1 ? 0 : 1;
}
