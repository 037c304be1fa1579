#pragma once
// The structures that the application core declares and those of the application's other
// libraries that several parts of the system pass between them (one definition each, with every
// field in use). Plain records: created empty, copied by value, passed as a window's parameter
// through the message object (forms::value::structure_of).
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "forms/core/array.h"
#include "forms/core/datetime.h"
#include "forms/core/decimal.h"
#include "forms/core/ref.h"

class u_dw_base;
namespace forms {
class datawindow;  // the DataWindow control
class window;
}  // namespace forms

// The open parameter of a work window opened in "ADD" mode.
struct str_bw_open {
  std::string model;  // "NEW" from the home sheet and the navigation sheet
  std::string organ;  // organisation code, from gs_organ
  forms::ref<forms::datawindow> dw_fresh;  // left empty by the home and navigation sheets
  std::string no;
  std::string code;
  std::string id;
};

// A general parameter record; nothing fills or reads it.
struct str_win_open {
  std::string a, b, c, d, e, f, g;
  forms::decimal aa;
  forms::datetime dd_aa;
  std::string h, i, j, k, l, m, n, o, p, q, r, s, t, u, v, w;
  forms::datetime dd_bb;
  forms::decimal bb, cc, dd;
};

// Positions and references for a help window; nothing fills or reads it.
struct st_position_for_help_window {
  std::int16_t posx = 0;
  std::int16_t hight_posy = 0;
  std::int16_t lower_posy = 0;
  std::int16_t normal_width = 0;
  std::string ms;
  std::string fie_name;
  std::int32_t row = 0;
  forms::ref<u_dw_base> dw;
  forms::ref<forms::window> win;
  forms::ref<forms::datawindow> dw_sp;
  std::string xgdj_code;
};

// The type of gst_message: the order forms hand the order number to the dispatch window in it.
struct st_message {
  std::string gs_message;
};

// The answer of a picker window (and the order forms' istr_select).
struct str_select {
  forms::array<std::string> s_code;  // the codes picked, in pick order; empty when nothing was picked
  std::string ls_code;              // the order number chosen in an order look-up
  // The member discount factor: 0 until a card item sets it; an empty factor (null) stays empty.
  std::optional<forms::decimal> ld_zk = forms::decimal(0);
  std::string ls_ywcode;
  std::string is_chepaino_kx;
  std::string is_chezhuname_kx;
  std::string is_flag_kx;
  // The order's change counter as the opening form holds it; the requisition compares it and moves
  // it on with its store, so the form follows.
  std::shared_ptr<long long> revision;
};

// Declared by the order forms; no field is used.
struct str_query {};

// An order handed to a payment window. Null header values are copied as null.
struct st_fk {
  std::optional<std::string> khmc;
  std::optional<std::string> yw_code;
  std::optional<forms::decimal> zje;
  std::optional<std::string> cp;
  std::optional<std::string> zt;
  std::optional<std::string> jsfs;
  std::optional<std::string> khcode;
  // The order's change counter as the opening form holds it (null: the window moves it on without
  // comparing); a receipt compares it and moves it on, so the form follows.
  std::shared_ptr<long long> revision;
};

// A print request for the print chooser and the report window: the report name, the grid whose
// data is printed, the DataWindow object of the layout, retrieval arguments and the layouts offered.
struct str_print {
  std::string name;
  forms::ref<forms::object> dw;  // any object: the grid to print from
  std::string dw_object;
  std::string retrieve1, retrieve2, retrieve3, retrieve4, retrieve5;
  std::string name1, name2, name3, name4, name5, name6, name7, name8, name9, name10, name11, name12,
      name13;
  std::string dw_object1, dw_object2, dw_object3, dw_object4, dw_object5, dw_object6, dw_object7,
      dw_object8, dw_object9, dw_object10, dw_object11, dw_object12, dw_object13;
};

// The open parameter of the parts stock look-up.
struct str_kccx {
  std::string gys_code;  // supplier
  std::string ck_code;   // warehouse
  std::string sp_code;   // part
};

// One operator of the sign-in window's list.
struct str_czygl {
  std::string czyid;  // operator code
  std::string czykl;  // operator name
};
