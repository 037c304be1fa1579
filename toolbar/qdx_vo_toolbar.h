#pragma once
// The owner-drawn toolbar control. It owns a row of items (buttons, separators, menu buttons,
// split buttons) laid out from the left, paints border, background, gripper and items itself
// through g_api, tracks the hot and the pressed item, and posts the event name of a clicked button
// to its host (igo_event, or the control itself while that is unset) after the mouse message.
//
// A host places the control (or a descendant that keeps its constructor), and in its own
// constructor script, which runs after this class's, adds the items and sets igo_event:
//
//     dw_button->script("constructor", [this] {
//       dw_button->of_add("pics\\wtb_save.bmp", "保存", "ue_save", "保存");
//       dw_button->of_add();  // a separator
//       dw_button->igo_event = this;
//     });
//
// Positions count every item from 1, separators included; button numbers count only buttons,
// menu buttons and split buttons. Geometry is in pixels of the client area; the mouse events take
// layout units as the runtime delivers them. Functions report by their result and show nothing.
#include <cstdint>
#include <string>
#include <vector>

#include "forms/core/object.h"
#include "forms/core/ref.h"
#include "forms/ui/custom_visual.h"
#include "toolbar/qdx_nvo_toolbar_object.h"
#include "toolbar/qdx_nvo_tooltip.h"
#include "toolbar/us_structures.h"

namespace forms {
class menu;
class window;
}  // namespace forms

class qdx_vo_toolbar : public forms::custom_visual {
  FORMS_CLASS(qdx_vo_toolbar, forms::custom_visual)

 public:
  static constexpr long tbm_groupchecked = 1;
  static constexpr long tb_border = 3;
  static constexpr long tb_textwidth = 6;
  static constexpr long tb_textheight = 12;
  static constexpr long tb_linewidth = 6;
  static constexpr long tb_menubarwidth = 13;
  static constexpr long tb_arrowwidth = 7;

  qdx_vo_toolbar();
  ~qdx_vo_toolbar() override;

  // ---- Instance variables ----
  forms::owned<qdx_nvo_tooltip> hnvo_tooltip;
  // The window relative to which dropped menus are placed; the parent window while unset.
  forms::ref<forms::window> hw_frame;
  // The host object that receives the event names of clicked buttons.
  forms::ref<forms::object> igo_event;
  // 0 picture only, 1 caption below the picture, 2 caption to the right.
  long hl_textmode = 1;
  bool hb_samesize = false;
  // The items: h_button[0] is position 1. Entries are null only after the destructor.
  std::vector<forms::owned<qdx_nvo_toolbar_object>> h_button;
  std::uint32_t hl_bmp = 0;
  std::uint32_t hl_w = 0;
  std::uint32_t hl_h = 0;
  std::uint32_t hl_font = 0;
  long hl_max = 0;
  long hl_current = 0;
  long hl_clicked = 0;
  // 0 none, 1 etched, 2 raised inner with sunken outer inside, 3 sunken outer, 4 raised inner,
  // 5 sunken, 6 raised.
  long hl_border = 1;
  bool hb_resizedraw = false;
  us_rect hus_left;
  long hl_left = 10;
  std::uint32_t hl_imagelist = 0;
  std::uint32_t hl_imagew = 0;
  std::uint32_t hl_imageh = 0;

  // The item at a position (1 to hl_max); outside that range the runtime's index error.
  qdx_nvo_toolbar_object& item(long index) const;

  // ---- Events bound to window messages ----
  FORMS_EVENT(long, ncpaint);
  FORMS_EVENT(long, erasebkgnd, long hdc);
  FORMS_EVENT(void, lbuttondown, unsigned long flags, int xpos, int ypos);
  FORMS_EVENT(void, lbuttonup, unsigned long flags, int xpos, int ypos);
  FORMS_EVENT(void, mousemove, unsigned long flags, int xpos, int ypos);

  // ---- Item registration and layout ----
  // A button; its position.
  long of_add(const std::string& bmpname, const std::string& atext, const std::string& aevent,
              const std::string& atips);
  // A separator.
  void of_add();
  // A menu button dropping amenu; its position.
  long of_add(const std::string& bmpname, const std::string& atext, const std::string& atips, forms::menu* amenu);
  // A split button: its face posts aevent, its arrow part drops amenu; its position.
  long of_add(const std::string& bmpname, const std::string& atext, const std::string& aevent,
              const std::string& atips, forms::menu* amenu);
  // The same three with picture bmpindex of the image list.
  long of_add(long bmpindex, const std::string& atext, const std::string& atips, forms::menu* amenu);
  long of_add(long bmpindex, const std::string& atext, const std::string& aevent, const std::string& atips);
  long of_add(long bmpindex, const std::string& atext, const std::string& aevent, const std::string& atips,
              forms::menu* amenu);
  // The slot of an item appended now: 10 pixels wide, as high as the item band.
  void of_getnewrect(us_rect& r);
  // Appends a new item of class T in the next slot (r receives the slot).
  template <class T>
  T* append_item(us_rect& r);
  long of_resetall();
  long of_setsamesize(bool issame);
  long of_settextmode(long mode);
  long of_setborder(long mode);
  long of_getborderwidth();
  // newwidth × newheight layout units; invalidates the strips a growing control uncovers.
  long of_resize(long newwidth, long newheight);
  long of_refresh();
  void of_resetflag();

  // ---- Painting ----
  long of_drawbutton(qdx_nvo_toolbar_object* abutton);
  long of_drawbkgnd(std::uint32_t dc, us_rect& r);
  bool of_setbkbmp(const std::string& fn);
  // bmpnum pictures side by side in bmpname; −1 for bmpnum below 1 (nothing changes).
  long of_loadimagelist(const std::string& bmpname, long bmpnum);
  long of_freeimagelist();
  long of_setimagelist(long index, long bmpindex);

  // ---- Mouse services for the items ----
  long of_message(qdx_nvo_toolbar_object* sender, long msgid, long lparm);
  long of_getpopuppos(long& lx, long& ly);
  virtual long of_addtooltip(std::uint32_t hwnd, us_rect r, const std::string& tips);
  virtual long of_deltooltip(std::uint32_t hwnd, long uid);
  virtual long of_resettooltiprect(std::uint32_t hwnd, long uid, us_rect nr);
  // 1 when posted to igo_event, 2 when to the control itself.
  long of_postevent(const std::string& aevent);

  // ---- Menu binding ----
  long of_setmenuitem(long abutton, forms::menu* amenuitem);
  // Appends an item for every menu item with a toolbar picture, in toolbar order: a button bound
  // to an item without sub-items, a menu button dropping those of one with; the new hl_max, −1
  // without a menu.
  long of_readmenu(forms::menu* amenu);
  // Collects the menu items with a toolbar picture into alist by toolbar order: 0, −1 without a
  // menu, −3 for an item without a picture and without sub-items (not added).
  long of_getmenuitemlist(forms::menu* amenu, std::vector<forms::menu*>& alist);

  // ---- Item state and look-up ----
  long of_setenabled(long btnnum, bool isenabled);
  long of_getindex(long btnnum);
  long of_setchecked(long btnnum, bool ischecked);
  long of_getbuttonindex(long aindex);
  long of_setgroup(long aindex, long agroupindex);
  bool of_isenabled(long index);
  bool of_ischecked(long index);
  bool of_getrect(long index, us_rect& r);
  void of_setproperty(const std::string& as_name, const std::string& as_text, bool ab_propery);
  int of_setvisible(int fi_index, bool fb_true);
  int of_setvisible(const std::string& ls_text, bool fb_true);
  // The first item whose trimmed caption begins with the trimmed text (GBK bytes): 1, or 0.
  int of_setenabled(const std::string& ls_text, bool lb_true);

  // ---- Item order and the exit item ----
  long of_moveitem(long oldindex, long newindex);
  int of_sort(int fi_index, int fi_top);
  int of_resizeexit(int fi_width);

  void constructor() override;
  void destructor() override;

 private:
  void draw_border(std::uint32_t dc, us_rect& r);
  // The position of the first item whose caption matches text, 0 when none.
  long find_caption(const std::string& text) const;
  long band_reduction() const;
  void tear_down();
  bool torn_down_ = false;
};
