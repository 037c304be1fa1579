// The tooltip control: its tool table and the relayed pointer.
#include <gtest/gtest.h>

#include <QToolTip>
#include <cstring>

#include "win32/win32.h"

namespace win32 {
namespace {

// No window is created for this number. It serves only as a key: a tool reacts to a relayed
// message when both carry the same hwnd.
constexpr HWND bar = 77;  // the window that holds the tools
const char baocun[] = "\xB1\xA3\xB4\xE6";  // "保存" in GBK

// Gives each test its own empty tooltip window and short helpers that fill the records for its
// messages. The tests steer it through messages and tooltip_fire_timer, then read the result with
// state(), so none of them has to wait for a real delay.
class Tooltip : public ::testing::Test {
 protected:
  void SetUp() override { make(TTS_NOPREFIX); }
  void TearDown() override { DestroyWindow(tt); }

  // Replaces the current tooltip with an empty one of the given style. A test can call it again to
  // change the style, since SetUp has already made the first one.
  void make(DWORD style) {
    if (tt) DestroyWindow(tt);
    InitCommonControls();
    tt = CreateWindowExA(WS_EX_TOPMOST, TOOLTIPS_CLASSA, nullptr, style, CW_USEDEFAULT, CW_USEDEFAULT,
                         CW_USEDEFAULT, CW_USEDEFAULT, 0, 0, 0, nullptr);
    ASSERT_NE(tt, 0u);
  }
  // Fills a tool record. The text is only pointed to, so it must live until the message has been
  // sent. The cast is needed because the field is also used as an output buffer and is not const.
  TOOLINFOA info(HWND hwnd, std::uintptr_t id, RECT r = {}, const char* text = nullptr) {
    TOOLINFOA ti;
    // The record's size has to be stated; a smaller one is refused, as the last test shows.
    ti.cbSize = 40;
    ti.hwnd = hwnd;
    ti.uId = id;
    ti.rect = r;
    ti.lpszText = const_cast<char*>(text);
    return ti;
  }
  LRESULT add(std::uintptr_t id, RECT r, const char* text, HWND hwnd = bar) {
    TOOLINFOA ti = info(hwnd, id, r, text);
    return SendMessageA(tt, TTM_ADDTOOLA, 0, LPARAM(&ti));
  }
  // Expects 0 whether or not the tool exists, so deleting one twice is allowed.
  void del(std::uintptr_t id) {
    TOOLINFOA ti = info(bar, id);
    EXPECT_EQ(SendMessageA(tt, TTM_DELTOOLA, 0, LPARAM(&ti)), 0);
  }
  // Relays a mouse message as the owner of the tools would. The position is packed with x in the
  // low word and y in the high one: (20, 10) becomes 10 * 65536 + 20 = 655380. A test can pass
  // another message to imitate a button press.
  void move_to(int x, int y, HWND hwnd = bar, UINT message = WM_MOUSEMOVE) {
    MSG m;
    m.hwnd = hwnd;
    m.message = message;
    m.lParam = MAKELPARAM(x, y);
    SendMessageA(tt, TTM_RELAYEVENT, 0, LPARAM(&m));
  }
  // Returns a snapshot, so a test must call it again after each step to see what changed.
  tooltip_state state() const { return get_tooltip_state(tt); }

  HWND tt = 0;
};

// The two tools touch at x = 41, as toolbar buttons do. Text goes in as GBK and is read back from
// the state as UTF-8.
TEST_F(Tooltip, ToolTableAddDeleteAndNewRectangle) {
  EXPECT_EQ(add(1, {10, 2, 41, 37}, baocun), TRUE);
  EXPECT_EQ(add(2, {41, 2, 72, 37}, "Print"), TRUE);
  EXPECT_EQ(SendMessageA(tt, TTM_GETTOOLCOUNT, 0, 0), 2);
  tooltip_state s = state();
  ASSERT_EQ(s.tools.size(), 2u);
  EXPECT_EQ(s.tools[0].text, "保存");
  EXPECT_EQ(s.tools[0].rect.right, 41);
  EXPECT_EQ(s.tools[1].id, 2u);

  // The tool is found by its window and id, and only its rectangle is replaced.
  TOOLINFOA moved = info(bar, 2, {100, 2, 131, 37});
  SendMessageA(tt, TTM_NEWTOOLRECTA, 0, LPARAM(&moved));
  EXPECT_EQ(state().tools[1].rect.left, 100);
  TOOLINFOA nobody = info(bar, 9, {0, 0, 1, 1});
  SendMessageA(tt, TTM_NEWTOOLRECTA, 0, LPARAM(&nobody));  // an unknown tool changes nothing

  del(1);
  del(1);  // a second time: nothing there any more
  s = state();
  ASSERT_EQ(s.tools.size(), 1u);
  EXPECT_EQ(s.tools[0].id, 2u);
  EXPECT_EQ(s.tools[0].rect.left, 100);
}

// Follows one tip through its life: outside, waiting over the tool, shown, and gone. has_current
// says which tool the pointer is on, pending that a delay is running, and shown that the tip is
// visible.
TEST_F(Tooltip, TipShowsAfterTheDelayAndGoesWhenThePointerLeaves) {
  add(1, {10, 2, 41, 37}, baocun);
  move_to(5, 5);
  EXPECT_FALSE(state().has_current);
  move_to(20, 10);
  tooltip_state s = state();
  EXPECT_TRUE(s.has_current);
  EXPECT_EQ(s.current.id, 1u);
  EXPECT_TRUE(s.pending);
  EXPECT_FALSE(s.shown);
  EXPECT_EQ(SendMessageA(tt, TTM_GETDELAYTIME, TTDT_INITIAL, 0), 500);

  // Acts as if the running delay had ended.
  tooltip_fire_timer(tt);
  s = state();
  EXPECT_TRUE(s.shown);
  EXPECT_EQ(s.current.text, "保存");
  EXPECT_TRUE(QToolTip::text().contains(QStringLiteral("保存")));

  move_to(30, 20);  // resting on the tool keeps the tip
  EXPECT_TRUE(state().shown);
  // Rectangles leave out their right and bottom edges, so x = 41 no longer belongs to a tool that
  // spans 10 to 41.
  move_to(41, 20);  // the right edge is outside
  s = state();
  EXPECT_FALSE(s.shown);
  EXPECT_FALSE(s.has_current);
  EXPECT_FALSE(s.pending);
}

TEST_F(Tooltip, PointerMustRestBeforeTheTipShows) {
  add(1, {0, 0, 50, 50}, "a");
  move_to(10, 10);
  move_to(11, 10);  // still waiting, from the start again
  EXPECT_TRUE(state().pending);
  // What the timer does depends on the state: this first firing ends the wait and shows the tip,
  // while the next one ends its display time and hides it. The tool stays current in between.
  tooltip_fire_timer(tt);
  EXPECT_TRUE(state().shown);
  tooltip_fire_timer(tt);  // the auto-pop delay ends
  EXPECT_FALSE(state().shown);
  EXPECT_TRUE(state().has_current);
  move_to(12, 10);  // moving again on the same tool brings it back after the delay
  EXPECT_TRUE(state().pending);
}

// Going straight from a shown tip to a neighbour hides the first tip at once and waits only the
// shorter reshow delay, 100 instead of 500.
TEST_F(Tooltip, MovingToAnotherToolUsesTheReshowDelay) {
  add(1, {0, 0, 10, 10}, "one");
  add(2, {10, 0, 20, 10}, "two");
  move_to(5, 5);
  tooltip_fire_timer(tt);
  ASSERT_TRUE(state().shown);
  move_to(15, 5);
  tooltip_state s = state();
  EXPECT_FALSE(s.shown);
  EXPECT_TRUE(s.pending);
  EXPECT_EQ(s.current.id, 2u);
  EXPECT_EQ(SendMessageA(tt, TTM_GETDELAYTIME, TTDT_RESHOW, 0), 100);
  tooltip_fire_timer(tt);
  EXPECT_EQ(state().current.text, "two");
  EXPECT_TRUE(state().shown);
}

// The toolbar relays a move to (0, 0) with zero parameters to take its tip away.
TEST_F(Tooltip, RelayToTheOriginHidesUnlessAToolCoversIt) {
  add(1, {10, 2, 41, 37}, "a");
  move_to(20, 10);
  tooltip_fire_timer(tt);
  move_to(0, 0);
  EXPECT_FALSE(state().shown);
  EXPECT_FALSE(state().has_current);
  add(2, {0, 0, 10, 2}, "corner");
  // The origin is an ordinary position: the tip went away above only because no tool lay under it.
  // Now one does, so it becomes current.
  move_to(0, 0);
  EXPECT_EQ(state().current.id, 2u);
}

// The same point relayed for another window must not find the tool, although the rectangle
// matches.
TEST_F(Tooltip, ToolsBelongToTheirWindow) {
  add(1, {0, 0, 10, 10}, "a", bar);
  move_to(5, 5, bar + 1);
  EXPECT_FALSE(state().has_current);
  move_to(5, 5, bar);
  EXPECT_TRUE(state().has_current);
}

TEST_F(Tooltip, ButtonPressAndDeactivationHideTheTip) {
  add(1, {0, 0, 10, 10}, "a");
  move_to(5, 5);
  tooltip_fire_timer(tt);
  move_to(5, 5, bar, WM_LBUTTONDOWN);
  EXPECT_FALSE(state().shown);

  // Moving on the tool after the press starts a new wait, so a click hides the tip without
  // switching the tooltip off.
  move_to(6, 5);
  tooltip_fire_timer(tt);
  ASSERT_TRUE(state().shown);
  SendMessageA(tt, TTM_ACTIVATE, FALSE, 0);
  EXPECT_FALSE(state().shown);
  move_to(7, 5);
  EXPECT_FALSE(state().pending) << "an inactive tooltip does not show";
  SendMessageA(tt, TTM_ACTIVATE, TRUE, 0);
  move_to(8, 5);
  EXPECT_TRUE(state().pending);
}

// Otherwise the tip would stay on screen for a tool that no longer exists.
TEST_F(Tooltip, DeletingTheShownToolHidesTheTip) {
  add(1, {0, 0, 10, 10}, "a");
  move_to(5, 5);
  tooltip_fire_timer(tt);
  del(1);
  EXPECT_FALSE(state().shown);
  EXPECT_FALSE(state().has_current);
}

TEST_F(Tooltip, TextIsCopiedAndAmpersandsFollowTheStyle) {
  char text[] = "Save && &Print";
  add(1, {0, 0, 10, 10}, text);
  std::strcpy(text, "changed");
  EXPECT_EQ(state().tools[0].text, "Save && &Print") << "the tooltip keeps its own copy; & is literal";

  // Two ampersands become one literal, and a single one disappears: "Save && &Print" turns into
  // "Save & Print".
  make(0);  // without TTS_NOPREFIX an ampersand marks a mnemonic
  add(1, {0, 0, 10, 10}, "Save && &Print");
  EXPECT_EQ(state().tools[0].text, "Save & Print");
}

// TTM_GETTEXTA takes the buffer size in wParam and returns the number of bytes copied, without the
// NUL.
TEST_F(Tooltip, GetAndUpdateText) {
  add(1, {0, 0, 10, 10}, baocun);
  char buf[80] = "xxxx";
  TOOLINFOA ti = info(bar, 1);
  ti.lpszText = buf;
  EXPECT_EQ(SendMessageA(tt, TTM_GETTEXTA, sizeof buf, LPARAM(&ti)), 4);
  EXPECT_STREQ(buf, baocun);
  // Four bytes leave room for three and the NUL. The second character would need bytes 3 and 4, so
  // the text stops after the first, at 2 bytes.
  EXPECT_EQ(SendMessageA(tt, TTM_GETTEXTA, 4, LPARAM(&ti)), 2) << "cut to the buffer, between characters";
  EXPECT_STREQ(buf, "\xB1\xA3");

  std::string long_tip(100, 'x');
  add(2, {0, 0, 1, 1}, long_tip.c_str());
  char big[200] = {};
  TOOLINFOA ti2 = info(bar, 2);
  ti2.lpszText = big;
  // A size of 0 stands for 80 bytes, which leaves 79 for text after the NUL.
  EXPECT_EQ(SendMessageA(tt, TTM_GETTEXTA, 0, LPARAM(&ti2)), 79) << "at most 80 bytes without a size";
  EXPECT_EQ(SendMessageA(tt, TTM_GETTEXTA, sizeof big, LPARAM(&ti2)), 100);

  TOOLINFOA upd = info(bar, 1, {}, "New");
  SendMessageA(tt, TTM_UPDATETIPTEXTA, 0, LPARAM(&upd));
  SendMessageA(tt, TTM_GETTEXTA, 0, LPARAM(&ti));
  EXPECT_STREQ(buf, "New");
  TOOLINFOA nobody = info(bar, 5);
  nobody.lpszText = buf;
  // The buffer still holds "New" here, so the empty result proves that it was cleared and not just
  // left alone.
  SendMessageA(tt, TTM_GETTEXTA, sizeof buf, LPARAM(&nobody));
  EXPECT_STREQ(buf, "") << "an unknown tool has no text";
}

// The automatic setting derives all three delays from one number: 1000 gives an initial wait of
// 1000, a display time ten times as long and a reshow delay of a fifth. The maximum width starts
// at -1, which the first call returns as the old value.
TEST_F(Tooltip, MaximumWidthAndDelays) {
  EXPECT_EQ(SendMessageA(tt, TTM_SETMAXTIPWIDTH, 0, 300), -1);
  EXPECT_EQ(SendMessageA(tt, TTM_GETMAXTIPWIDTH, 0, 0), 300);
  SendMessageA(tt, TTM_SETDELAYTIME, TTDT_AUTOMATIC, 1000);
  EXPECT_EQ(SendMessageA(tt, TTM_GETDELAYTIME, TTDT_INITIAL, 0), 1000);
  EXPECT_EQ(SendMessageA(tt, TTM_GETDELAYTIME, TTDT_AUTOPOP, 0), 10000);
  EXPECT_EQ(SendMessageA(tt, TTM_GETDELAYTIME, TTDT_RESHOW, 0), 200);
  SendMessageA(tt, TTM_SETDELAYTIME, TTDT_AUTOMATIC, -1);
  EXPECT_EQ(SendMessageA(tt, TTM_GETDELAYTIME, TTDT_INITIAL, 0), 500) << "-1 restores the default";
}

// First come records and class names that are refused, then a tooltip destroyed while it still
// holds a tool.
TEST_F(Tooltip, BadRecordsAndWindowsAreRefused) {
  TOOLINFOA small = info(bar, 1, {0, 0, 5, 5}, "a");
  small.cbSize = 39;
  EXPECT_EQ(SendMessageA(tt, TTM_ADDTOOLA, 0, LPARAM(&small)), FALSE);
  EXPECT_EQ(SendMessageA(tt, TTM_ADDTOOLA, 0, 0), FALSE);
  EXPECT_EQ(SendMessageA(tt, TTM_RELAYEVENT, 0, 0), 0);
  EXPECT_TRUE(state().tools.empty());
  EXPECT_EQ(CreateWindowExA(0, "button", nullptr, 0, 0, 0, 1, 1, 0, 0, 0, nullptr), 0u);
  EXPECT_NE(CreateWindowExA(0, "TOOLTIPS_CLASS32", nullptr, 0, 0, 0, 1, 1, 0, 0, 0, nullptr), 0u)
      << "class names ignore letter case";

  add(1, {0, 0, 5, 5}, "a");
  ASSERT_TRUE(IsWindow(tt));
  EXPECT_TRUE(DestroyWindow(tt));
  EXPECT_FALSE(IsWindow(tt));
  // Asking for the state of a destroyed tooltip is allowed and reports that it does not exist.
  EXPECT_FALSE(state().exists);
  EXPECT_EQ(add(2, {0, 0, 5, 5}, "b"), 0) << "messages to a destroyed tooltip go nowhere";
  EXPECT_FALSE(DestroyWindow(tt));
  EXPECT_EQ(SendMessageA(0, TTM_ADDTOOLA, 0, 0), 0);
  // The window is already gone, so the handle is cleared before TearDown uses it.
  tt = 0;
}

}  // namespace
}  // namespace win32
