#pragma once
// The global variables of the application, in declaration order, with their initial values. Every
// class of every library reads and assigns them directly by name. They live from program start to
// its end; the application object creates engine and g_api (and the runtime's system objects) at
// start-up and destroys them on close.
//
// Object globals are references: a create assigns one (engine = forms::create<u_engine>().release())
// and forms::destroy_object(engine.get()) destroys the object, which leaves the reference invalid.
#include <cstdint>
#include <optional>
#include <string>

#include "forms/core/datetime.h"
#include "forms/core/decimal.h"
#include "forms/core/ref.h"
#include "appcore/globals/environment.h"
#include "appcore/globals/outside_classes.h"
#include "appcore/globals/structures.h"

class qdx_nvo_api;  // the toolbar library's drawing wrapper (created by the application object)

inline forms::ref<nvo_bubblehelp> gnv_help;
inline std::string gs_id;
inline std::string gs_userid;
inline std::int32_t hand = 0;
// 1: the order forms' drop-downs filter on the pinyin code column (pycode) as the user types.
inline std::int32_t use_pycode = 0;
inline std::int32_t smscount = 0;
inline std::string gs_my;
inline std::string gs_sh;  // default plate prefix of a new order
inline std::string gs_name;
inline std::string gs_gs;
inline std::string gs_zgs;
// The dispatch amount of the settlement forms: je of dispatch mode 1 (null when je is null), else 0.
inline std::optional<forms::decimal> gdc_je = forms::decimal(0);
inline forms::ref<u_engine> engine;
inline forms::ref<datawin_report> report;
inline forms::date g_dqrq{2017, 2, 7};
inline std::string g_ry_code;  // staff code: chooses the order forms' header DataWindow
inline std::string g_ry_name;
inline std::string g_ry_qxbm;
inline std::string g_ry_bmbm;
inline std::string g_computer_name;
inline st_message gst_message;  // gs_message: the order number for the dispatch window
inline std::string gs_sql;
inline std::string gs_alteruser;
inline environment g_env;
inline std::string gs_select_new;
inline bool updateczhzb = true;
inline forms::ref<forms::datawindow> ids_kucun;
inline bool jsd_rz_right = false;
inline bool lsd_rz_right = false;
inline bool jhd_rz_right = false;
inline bool pjjj_right = false;
inline std::int32_t gi_rowcount = 0;  // line count for the print chooser
inline forms::date gd_sysdate;        // today, set by the main frames when they open
inline std::string gs_program_id;
inline std::string gs_dept_name;
// Read by debug_assert only; null counts as not TRUE.
inline std::optional<bool> gb_debug = false;
inline std::string gs_employee_no;  // the operator code, set by the sign-in window
inline std::string gs_employee_name;
inline forms::ref<qdx_nvo_api> g_api;  // the one drawing wrapper of every toolbar
inline std::string ls_bx;
inline std::string ls_cus;
inline std::string ls_recall;
inline std::string is_yuyue;
inline std::string is_by;
inline std::string ls_bxtime;
inline std::string ls_custime;
inline std::string ls_recalltime;
inline std::string is_yuyuetime;
inline std::string is_bytime;
inline std::string gs_operid;    // the signed-in operator's code
inline std::string gs_opername;  // the signed-in operator's name
inline std::string gs_appname = "睿岱川汽车美容管理系统V8.0";
inline std::string gs_searchfile = "user.ini";
inline std::string gs_version = "V20170207";
inline bool gb_largefont = false;
inline std::string gs_datemask = "yyyy-mm-dd";
inline std::string gs_organ;  // organisation code put into str_bw_open.organ
inline std::int32_t is_shoujicount = 0;  // how many numbers is_电话号码 holds (a list may pass 32,767)
inline std::string is_电话号码;          // mobile numbers joined with ";", for the SMS windows
inline forms::ref<n_cst_function> gfunc;
inline forms::ref<n_cst_appmanager> napp;
inline forms::ref<n_cst_exfuction> gefunc;
inline forms::ref<nu_tooltip> guo_tooltip;
inline forms::ref<n_dwfunction> gnu_dwfunction;
inline forms::ref<n_printer> lnv_printer;
inline std::string devicepath;
inline forms::datetime is_预约时间;  // appointment time for the appointment SMS text
inline std::string is_预约车主姓名;  // car owner's name for the appointment SMS text
inline std::string gs_currentpath;
inline std::string gs_dir;
inline std::string gs_host;  // the vendor's web service: see init_setting_globals
inline forms::ref<nvo_public_function> gu_pub_func;
// Versions and addresses of the news and message pages offered by the online-update service; null
// when the service's last reply had no such field.
inline std::optional<std::string> is_serverminiwebver;
inline std::optional<std::string> is_serverminimessagever;
inline std::optional<std::string> is_miniweburl;
inline std::optional<std::string> is_minimessageurl;
inline std::string is_微信预约提醒;
inline std::int16_t is_微信预约提醒时间 = 0;
inline std::string is_会员卡到期提醒;
inline std::int16_t is_会员卡到期提醒时间 = 0;
inline std::string is_会员卡余额提醒;
inline std::int16_t is_会员卡余额提醒时间 = 0;
inline std::string is_会员卡次数提醒;
inline std::int16_t is_会员卡次数提醒时间 = 0;
inline std::string is_会员卡积分提醒;
inline std::int16_t is_会员卡积分提醒时间 = 0;

// Gives the globals whose initial value is a setting of the installation that value: gs_host the
// update host ([update] host). The application object calls it when it is created.
void init_setting_globals();
