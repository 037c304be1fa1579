// Initial values of the globals and the structures.
#include <gtest/gtest.h>

#include "appcore/globals/globals.h"
#include "forms/sys/settings.h"
#include "forms/testing/testing.h"

namespace {

TEST(Globals, StartWithTheirInitialValues) {
  EXPECT_EQ(gs_appname, "睿岱川汽车美容管理系统V8.0");
  EXPECT_EQ(gs_datemask, "yyyy-mm-dd");
  EXPECT_EQ(gs_version, "V20170207");
  EXPECT_EQ(gs_searchfile, "user.ini");
  EXPECT_TRUE(updateczhzb);
  // Compared as an optional, so a null value would fail here although it also counts as not
  // debugging.
  EXPECT_EQ(gb_debug, std::optional<bool>(false));
  EXPECT_FALSE(gb_largefont);
  // Before sign-in the operator globals are empty texts.
  EXPECT_EQ(gs_operid, "");
  EXPECT_EQ(gs_opername, "");
  EXPECT_EQ(gs_employee_no, "");
  EXPECT_EQ(is_电话号码, "");
  EXPECT_EQ(is_shoujicount, 0);
  EXPECT_EQ(use_pycode, 0);
  EXPECT_EQ(gdc_je, forms::decimal(0));
  EXPECT_EQ(gi_rowcount, 0);
  EXPECT_EQ(gst_message.gs_message, "");
  EXPECT_FALSE(engine.valid());
  EXPECT_FALSE(g_api.valid());
}

TEST(Globals, ObjectGlobalFollowsItsObject) {
  // release() hands the object over to the global, so nothing in this test frees it until
  // destroy_object does.
  engine = forms::create<u_engine>().release();
  ASSERT_TRUE(isvalid(engine));
  EXPECT_EQ(engine->classname(), "u_engine");
  // The global is not cleared by hand: it must notice by itself that its object is gone.
  forms::destroy_object(engine.get());
  EXPECT_FALSE(isvalid(engine));
}

TEST(Globals, HostComesFromTheInstallationSettings) {
  forms::testing::write_file("repairdesk.ini", "[update]\nhost = updates.example.test\n");
  // Reloading the settings does not touch gs_host; it stays empty until init_setting_globals
  // copies the value over.
  forms::settings().reload();
  EXPECT_EQ(gs_host, "");
  init_setting_globals();
  EXPECT_EQ(gs_host, "updates.example.test");
}

TEST(Structures, StartEmpty) {
  str_bw_open bw;
  for (const std::string* s : {&bw.model, &bw.organ, &bw.no, &bw.code, &bw.id}) EXPECT_EQ(*s, "");
  EXPECT_FALSE(bw.dw_fresh.valid());
  str_select sel;
  EXPECT_TRUE(sel.s_code.empty());
  // This nullable number starts at 0, whereas the fields of st_fk checked below start as null, so
  // the two cannot be tested for "not set" in the same way.
  EXPECT_EQ(sel.ld_zk, std::optional<forms::decimal>(forms::decimal(0)));
  st_fk fk;
  EXPECT_FALSE(fk.zje.has_value());
  EXPECT_FALSE(fk.khmc.has_value());
}

}  // namespace
