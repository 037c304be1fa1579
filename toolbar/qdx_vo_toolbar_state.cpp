// The toolbar control: item state and look-up by button number, position and caption.
#include <optional>

#include "forms/core/text.h"
#include "toolbar/qdx_vo_toolbar.h"

namespace {

// The item's trimmed caption begins with the trimmed text, compared in GBK bytes: "审核" finds
// "审核" and "审核单", never "反审核". A null caption never matches.
bool caption_begins_with(const std::optional<std::string>& caption, const std::string& text) {
  if (!caption) return false;
  const std::string c = forms::to_gbk(forms::trim(*caption));
  const std::string t = forms::to_gbk(forms::trim(text));
  // An empty text matches any caption that is not null, because comparing zero bytes succeeds.
  return c.size() >= t.size() && c.compare(0, t.size(), t) == 0;
}

}  // namespace

// Turns a button number into an item position by counting down over the buttons. With button,
// separator, button, number 2 gives position 3. A number below 1 or above the button count gives
// 0.
long qdx_vo_toolbar::of_getindex(long btnnum) {
  for (long i = 1; i <= hl_max; ++i) {
    if (item(i).of_isbutton() && --btnnum == 0) return i;
  }
  return 0;
}

// The reverse of of_getindex: position 3 after one separator is button 2. A separator's own
// position gives the number of the button before it, or 0 if there is none.
long qdx_vo_toolbar::of_getbuttonindex(long aindex) {
  long separators = 0;
  for (long i = 1; i <= aindex; ++i)
    if (!item(i).of_isbutton()) ++separators;
  const long n = aindex - separators;
  return n < 1 ? 0 : n;
}

long qdx_vo_toolbar::of_setenabled(long btnnum, bool isenabled) {
  const long i = of_getindex(btnnum);
  if (i == 0) return -1;
  item(i).of_setenabled(isenabled);
  return 0;
}

long qdx_vo_toolbar::of_setchecked(long btnnum, bool ischecked) {
  const long i = of_getindex(btnnum);
  if (i == 0) return -1;
  item(i).of_setchecked(ischecked);
  return 0;
}

long qdx_vo_toolbar::of_setgroup(long aindex, long agroupindex) {
  const long i = of_getindex(aindex);
  if (i == 0) return -1;
  item(i).of_setgroup(agroupindex);
  return 0;
}

// A number that matches no button reads as enabled; of_ischecked likewise answers true.
bool qdx_vo_toolbar::of_isenabled(long index) {
  const long i = of_getindex(index);
  return i == 0 ? true : item(i).hb_enabled;
}

bool qdx_vo_toolbar::of_ischecked(long index) {
  const long i = of_getindex(index);
  return i == 0 ? true : item(i).hb_checked;
}

bool qdx_vo_toolbar::of_getrect(long index, us_rect& r) {
  const long i = of_getindex(index);
  if (i == 0) return false;
  item(i).of_getrect(r);
  return true;
}

// Returns an item position, not a button number, so the result must not go through of_getindex
// again. The first match wins.
long qdx_vo_toolbar::find_caption(const std::string& text) const {
  for (long i = 1; i <= hl_max; ++i)
    if (caption_begins_with(item(i).hs_text, text)) return i;
  return 0;
}

// as_name is the caption to look for and as_text the property, in any letter case. Other
// properties and unknown captions change nothing.
void qdx_vo_toolbar::of_setproperty(const std::string& as_name, const std::string& as_text, bool ab_propery) {
  const std::string property = forms::lower(as_text);
  if (property != "enabled" && property != "visible") return;
  const long i = find_caption(as_name);
  if (i == 0) return;
  if (property == "enabled") {
    item(i).lb_enabled = ab_propery;
    item(i).of_setenabled(ab_propery);
  } else {
    item(i).lb_visible = ab_propery;
    of_sort(int(i), 0);
  }
}

// Takes an item position, separators included, unlike the calls that take a button number.
int qdx_vo_toolbar::of_setvisible(int fi_index, bool fb_true) {
  if (fi_index < 1 || fi_index > hl_max) return 0;
  item(fi_index).of_setvisible(fb_true);
  of_sort(fi_index, 0);
  return 1;
}

int qdx_vo_toolbar::of_setvisible(const std::string& ls_text, bool fb_true) {
  // An empty text would otherwise match the first item that has a caption.
  if (ls_text.empty()) return 0;
  const long i = find_caption(ls_text);
  if (i == 0) return 0;
  item(i).lb_visible = fb_true;
  of_sort(int(i), 0);
  return 1;
}

// Answers 1 when done and 0 when not found, while the overload taking a button number answers 0
// and -1.
int qdx_vo_toolbar::of_setenabled(const std::string& ls_text, bool lb_true) {
  const long i = find_caption(ls_text);
  if (i == 0) return 0;
  item(i).lb_enabled = lb_true;
  item(i).of_setenabled(lb_true);
  return 1;
}
