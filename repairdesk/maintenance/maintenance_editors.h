#pragma once
// The maintenance editors of the tables the order forms and the frame read, each the table
// editor with its table's description (maintenance_editors.cpp):
//   w_b_hyk_tx_setup                     系统提醒设置   the five reminder switches (no rows added or deleted)
//   w_hygl_kk                            会员开卡       member cards, with the card's discount factor
//   w_hygl_cz_new                        会员次卡充值   the services and uses held on the card chosen
//   w_basic_car_repair_leibei_list       修理类别设置   repair categories and their follow-up interval
//   w_basic_car_otherfree_info_list      其它费用设置   the fee catalogue
//   w_basic_jiesuanfangshi_setup         派工结算方式设置 the dispatch mode (one mode at a time)
//   w_basic_car_repair_xiangmu_list_new  修理项目设置   the service-item catalogue
//   w_basic_customer_info_list_weihu     维修客户基本资料 customers (new ones numbered as the order forms number them)
//   w_basic_car_partinfo_list_new        配件信息设置   the part catalogue
// The operators' editor is w_sys_user_list (w_sys_user_list.h).
#include "repairdesk/maintenance/w_table_editor.h"

class w_b_hyk_tx_setup : public w_table_editor {
  FORMS_CLASS(w_b_hyk_tx_setup, w_table_editor)

 public:
  w_b_hyk_tx_setup();
  static maint_table table();
};

class w_hygl_kk : public w_table_editor {
  FORMS_CLASS(w_hygl_kk, w_table_editor)

 public:
  w_hygl_kk();
  static maint_table table();
};

class w_hygl_cz_new : public w_table_editor {
  FORMS_CLASS(w_hygl_cz_new, w_table_editor)

 public:
  w_hygl_cz_new();
  static maint_table table();
};

class w_basic_car_repair_leibei_list : public w_table_editor {
  FORMS_CLASS(w_basic_car_repair_leibei_list, w_table_editor)

 public:
  w_basic_car_repair_leibei_list();
  static maint_table table();
};

class w_basic_car_otherfree_info_list : public w_table_editor {
  FORMS_CLASS(w_basic_car_otherfree_info_list, w_table_editor)

 public:
  w_basic_car_otherfree_info_list();
  static maint_table table();
};

class w_basic_jiesuanfangshi_setup : public w_table_editor {
  FORMS_CLASS(w_basic_jiesuanfangshi_setup, w_table_editor)

 public:
  w_basic_jiesuanfangshi_setup();
  static maint_table table();

 protected:
  // The order forms read the one row with fs < 3: there may be at most one.
  bool of_validate() override;
};

class w_basic_car_repair_xiangmu_list_new : public w_table_editor {
  FORMS_CLASS(w_basic_car_repair_xiangmu_list_new, w_table_editor)

 public:
  w_basic_car_repair_xiangmu_list_new();
  static maint_table table();
};

class w_basic_customer_info_list_weihu : public w_table_editor {
  FORMS_CLASS(w_basic_customer_info_list_weihu, w_table_editor)

 public:
  w_basic_customer_info_list_weihu();
  static maint_table table();

 protected:
  // A new customer gets the next code of the signed-in operator's day ("KH-yymmdd-<operator>-NNNN",
  // past the codes already in the grid) and 录入人 = the operator, as the order forms register one.
  void of_new_row(long row) override;
};

class w_basic_car_partinfo_list_new : public w_table_editor {
  FORMS_CLASS(w_basic_car_partinfo_list_new, w_table_editor)

 public:
  w_basic_car_partinfo_list_new();
  static maint_table table();
};
