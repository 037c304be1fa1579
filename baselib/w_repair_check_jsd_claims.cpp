/*
 * Three claim windows share one retrieval and differ only in the title and filter expression they
 * hand to the base constructor.
 */
#include "baselib/w_repair_check_jsd_claims.h"

FORMS_REGISTER(w_repair_check_jsd_bx, window);
FORMS_REGISTER(w_repair_check_jsd_sp, window);
FORMS_REGISTER(w_repair_check_jsd_fb, window);

// claimed_ keeps the pointer, not a copy, so the text must outlive the window, as the string
// literals below do.
w_repair_check_jsd_claims::w_repair_check_jsd_claims(const char* title, const char* claimed) : claimed_(claimed) {
  of_set_list(title, "d_order_claims", "单号：");
}

w_repair_check_jsd_bx::w_repair_check_jsd_bx() : w_repair_check_jsd_claims("保险理赔结算", "bx_lp <> 0") {}
w_repair_check_jsd_sp::w_repair_check_jsd_sp() : w_repair_check_jsd_claims("三包索赔结算", "sb_sp <> 0") {}
w_repair_check_jsd_fb::w_repair_check_jsd_fb()
    : w_repair_check_jsd_claims("保险与索赔结算", "bx_lp <> 0 or sb_sp <> 0") {}

long w_repair_check_jsd_claims::of_retrieve() {
  if (!is_parm.empty()) {
    // No filter here: a given order shows even when it has no claim of this kind.
    dw_1->set_filter("");
    const long n = dw_1->retrieve({forms::value(is_parm)});
    if (n > 0) dw_1->set_row(1);
    return n;
  }
  st_what->set_text("所有有理赔的单据");
  dw_1->set_filter(claimed_);
  dw_1->retrieve({forms::value("")});
  dw_1->filter();
  if (dw_1->row_count() > 0) dw_1->set_row(1);
  // Counted after filter(), so orders without such a claim are left out.
  return dw_1->row_count();
}
