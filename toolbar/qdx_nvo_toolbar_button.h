#pragma once
// The ordinary toolbar button: a picture whose top-left pixel's colour is transparent, a caption
// below or beside it by the control's text mode, a tip, and an action on a click: the event name
// posted to the control's host, or the clicked event of a bound menu item.
//
// hl_status counts the pointer state: 0 normal, 1 hot, −1 pressed with the pointer on the button,
// −2 pressed with the pointer off it. A checked or pressed button is drawn sunken, a hot one
// raised; a disabled one embossed with an engraved caption.
#include <cstdint>
#include <optional>
#include <string>

#include "forms/core/ref.h"
#include "toolbar/qdx_nvo_toolbar_object.h"

class qdx_nvo_toolbar_button : public qdx_nvo_toolbar_object {
  FORMS_CLASS(qdx_nvo_toolbar_button, qdx_nvo_toolbar_object)

 public:
  std::optional<std::string> hs_tips;
  std::optional<std::string> hs_event;
  long hl_tipsid = 0;
  // The picture (its transparent pixels black after of_makemask) and its mask (white where
  // transparent); both belong to the button.
  std::uint32_t hl_bmp = 0;
  std::uint32_t hl_mask = 0;
  std::uint32_t hl_w = 0;
  std::uint32_t hl_h = 0;
  long hl_status = 0;
  forms::ref<forms::menu> hm_item;

  using qdx_nvo_toolbar_object::of_init;

  // Deletes picture and mask.
  long of_free();
  // The picture from a bitmap file: 0, or −1 when it could not be loaded (no picture then).
  long of_setbmp(const std::string& bmpname);
  long of_paint(std::uint32_t dc) override;
  // The picture with its top-left corner at (lx, ly); −1 without a picture.
  long of_drawbmp(std::uint32_t dc, long lx, long ly);
  long of_drawtext(std::uint32_t dc, long lx, long ly);
  virtual long of_init(qdx_vo_toolbar* aparent, us_rect r, const std::string& bmpname, const std::string& atext,
                       const std::string& aevent, const std::string& atips);
  long of_mouseenter(long xpos, long ypos) override;
  long of_mouseleave(long xpos, long ypos) override;
  long of_lbuttondown(long xpos, long ypos) override;
  long of_lbuttonup(long xpos, long ypos) override;
  long of_postevent() override;
  long of_setmenuitem(forms::menu* amenuitem) override;
  long of_makemask();
  // The aw × ah part of bmp at (ax, ay) as the picture: 0, −1 for bmp 0 (the picture stays), −2
  // when no bitmap of that size can be made (the old picture is gone).
  long of_copybmp(std::uint32_t bmp, long ax, long ay, long aw, long ah) override;
  void of_setenabled(bool isenabled) override;
  void of_setchecked(bool ischecked) override;
  long of_setrect(us_rect r) override;
  // Size from picture, caption and text mode, keeping left and top; −1 for an unknown text mode.
  long of_calcsize() override;
  long of_move(long xpos, long ypos) override;
  long of_getorder() override;

  void constructor() override;
  void destructor() override;

 protected:
  // The caption's width: 6 pixels a GBK byte, 0 without a caption.
  long caption_width() const;
  // Moves the tip's rectangle to what of_getrect reports.
  void reset_tip_rect();
};
