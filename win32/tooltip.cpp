// comctl32: tooltip windows, shown with Qt's tool tip.
#include <QCursor>
#include <QFontMetrics>
#include <QTimer>
#include <QToolTip>
#include <QWidget>
#include <algorithm>
#include <cstring>
#include <memory>
#include <unordered_map>

#include "win32/comctl.h"
#include "win32/gbk.h"
#include "win32/objects.h"
#include "win32/runtime.h"
#include "win32/user.h"

namespace win32 {

using namespace detail;

namespace {

// The other default delays derive from this one: 500 ms gives an autopop of 5000 ms and a reshow
// of 100 ms, the ratios TTDT_AUTOMATIC also applies.
constexpr int default_initial = 500;

// hwnd and id together are the key of a tool. Nothing keeps the pair unique: adding it twice
// stores two entries, and lookups take the earlier one.
struct tool {
  HWND hwnd = 0;
  std::uintptr_t id = 0;
  RECT rect;
  std::string text;  // GBK bytes as given
};

// State of one tooltip control, driven by relayed mouse messages and a single one-shot timer. A
// move onto a tool starts the show wait, its timeout shows the tip and starts the pop wait, and
// that timeout hides it again. Starting one wait replaces the other.
struct tooltip_window {
  DWORD style = 0;
  bool active = true;
  std::vector<tool> tools;
  int initial = default_initial;
  int autopop = 10 * default_initial;
  int reshow = default_initial / 5;
  int max_width = -1;
  // The tool the last relayed move rested in, and whether its tip is on screen.
  bool has_current = false;
  // The current tool is kept by its key, not by pointer, because adding or deleting tools can move
  // the elements of the vector.
  HWND cur_hwnd = 0;
  std::uintptr_t cur_id = 0;
  bool shown = false;
  // The window whose coordinates last is in; show uses it to map the point to the screen.
  HWND last_hwnd = 0;
  POINT last;
  enum class wait { none, show, pop } waiting = wait::none;
  QTimer timer;
};

// The map owns the windows through unique_ptr, so references held by the helpers survive a rehash
// and the QTimer inside, which cannot be moved, stays put.
std::unordered_map<HWND, std::unique_ptr<tooltip_window>>& windows() {
  static std::unordered_map<HWND, std::unique_ptr<tooltip_window>> w;
  return w;
}

tooltip_window* tip(HWND h) {
  auto it = windows().find(h);
  return it == windows().end() ? nullptr : it->second.get();
}

tool* find_tool(tooltip_window& w, HWND hwnd, std::uintptr_t id) {
  for (tool& t : w.tools)
    if (t.hwnd == hwnd && t.id == id) return &t;
  return nullptr;
}

// Right and bottom lie outside, so of two buttons spanning 0 to 20 and 20 to 40, x = 20 hits only
// the second.
bool contains(const RECT& r, POINT p) { return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom; }

// The text as the tip shows it: without TTS_NOPREFIX, "&" marks a mnemonic and is dropped ("&&"
// stays as one "&").
QString shown_text(const tooltip_window& w, const tool& t) {
  const QString raw = qstring_from_gbk(t.text);
  if (w.style & TTS_NOPREFIX) return raw;
  QString out;
  for (qsizetype i = 0; i < raw.size(); ++i) {
    if (raw[i] == u'&') {
      // "A&&B" gives "A&B" and "A&B" gives "AB". Stepping over the second ampersand keeps it from
      // being read as a new mark.
      if (i + 1 < raw.size() && raw[i + 1] == u'&') out += u'&', ++i;
      continue;
    }
    out += raw[i];
  }
  return out;
}

// Lines as the tip lays them out: one line unless a maximum width is set; then line breaks count
// and words wrap at the width.
QString laid_out(const tooltip_window& w, QString text) {
  // Pairs are reduced first; otherwise a CR LF would become two spaces in a single-line tip.
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  if (w.max_width <= 0) {
    text.replace(u'\n', u' ');
    text.replace(u'\r', u' ');
    return text;
  }
  const QFontMetrics fm(QToolTip::font());
  QStringList out;
  for (const QString& para : text.split(u'\n')) {
    QString line;
    for (const QString& word : para.split(u' ')) {
      const QString candidate = line.isEmpty() ? word : line + u' ' + word;
      // A word wider than the limit stays whole on its own line. With a limit of 100, words of 60
      // and 50 pixels take two lines.
      if (!line.isEmpty() && fm.horizontalAdvance(candidate) > w.max_width) {
        out << line;
        line = word;
      } else {
        line = candidate;
      }
    }
    out << line;
  }
  return out.join(u'\n');
}

// Also cancels a pending show. The current tool is left as it is; callers that leave or delete the
// tool clear has_current themselves.
void hide(tooltip_window& w) {
  w.timer.stop();
  w.waiting = tooltip_window::wait::none;
  if (w.shown) QToolTip::hideText();
  w.shown = false;
}

void wait_for(tooltip_window& w, tooltip_window::wait what, int ms) {
  w.waiting = what;
  w.timer.start(std::max(ms, 0));
}

void show(tooltip_window& w) {
  w.timer.stop();
  w.waiting = tooltip_window::wait::none;
  // The tool is looked up only now, so text changed during the wait is what appears.
  const tool* t = w.has_current ? find_tool(w, w.cur_hwnd, w.cur_id) : nullptr;
  if (!t || !w.active) return;
  const QString text = shown_text(w, *t);
  if (text.isEmpty()) return;
  // Below the pointer, as the common controls place a tip.
  QPoint at(w.last.x, w.last.y);
  if (QWidget* widget = rt::widget(w.last_hwnd)) at = widget->mapToGlobal(at);
  at += QPoint(0, 20);
  // Escaping comes before the break tags are inserted, or they would be escaped as well. The pre
  // style below keeps Qt from wrapping the finished lines again.
  QString html = laid_out(w, text).toHtmlEscaped();
  html.replace(u'\n', QStringLiteral("<br/>"));
  // Qt gets a display time one second longer than autopop, so normally the pop timer ends the tip
  // and shown stays in step with the screen.
  QToolTip::showText(at, QStringLiteral("<p style='white-space:pre'>%1</p>").arg(html), nullptr, QRect(),
                     std::max(w.autopop, 1) + 1000);
  w.shown = true;
  wait_for(w, tooltip_window::wait::pop, w.autopop);
}

// Takes the handle rather than a pointer, so a timeout for a destroyed window finds nothing and
// returns.
void on_timer(HWND h) {
  tooltip_window* w = tip(h);
  if (!w) return;
  if (w->waiting == tooltip_window::wait::show) {
    show(*w);
  } else if (w->waiting == tooltip_window::wait::pop) {
    hide(*w);
  }
}

void relay(tooltip_window& w, const MSG& m) {
  switch (m.message) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP:
      // A click keeps the current tool, so the next move inside it waits the initial delay, not
      // the reshow one.
      hide(w);
      return;
    case WM_MOUSEMOVE:
      break;
    default:
      return;
  }
  const POINT pt{GET_X_LPARAM(m.lParam), GET_Y_LPARAM(m.lParam)};
  w.last = pt;
  w.last_hwnd = m.hwnd;
  const tool* hit = nullptr;
  for (const tool& t : w.tools) {
    if (t.hwnd == m.hwnd && contains(t.rect, pt)) {
      hit = &t;
      break;
    }
  }
  const bool same = hit && w.has_current && hit->hwnd == w.cur_hwnd && hit->id == w.cur_id;
  if (!hit) {  // left every tool
    hide(w);
    w.has_current = false;
    return;
  }
  if (!same) {
    const bool from_tool = w.has_current;
    hide(w);
    w.has_current = true;
    w.cur_hwnd = hit->hwnd;
    w.cur_id = hit->id;
    // Coming straight from another tool uses the reshow delay, whether or not that tool's tip had
    // appeared; a move over an empty spot in between clears has_current and brings back the
    // initial delay.
    if (w.active) wait_for(w, tooltip_window::wait::show, from_tool ? w.reshow : w.initial);
    return;
  }
  if (w.shown) {
    wait_for(w, tooltip_window::wait::pop, w.autopop);  // resting on the tip keeps it
  } else if (w.active) {
    wait_for(w, tooltip_window::wait::show, w.initial);  // the pointer must rest for the delay
  }
}

LRESULT tooltip_message(HWND h, tooltip_window& w, UINT msg, WPARAM wparam, LPARAM lparam) {
  // Only the tool messages carry a TOOLINFO in lparam; for the others it is a plain number.
  const bool tool_message = msg == TTM_ADDTOOLA || msg == TTM_DELTOOLA || msg == TTM_NEWTOOLRECTA ||
                            msg == TTM_UPDATETIPTEXTA || msg == TTM_GETTEXTA;
  auto* ti = tool_message ? reinterpret_cast<TOOLINFOA*>(lparam) : nullptr;
  const bool record = ti && ti->cbSize >= TTTOOLINFOA_V1_SIZE;
  switch (msg) {
    case TTM_ADDTOOLA: {
      if (!record) return FALSE;
      tool t;
      t.hwnd = ti->hwnd;
      t.id = ti->uId;
      t.rect = ti->rect;
      // Text from resources or by callback is not available here; such a tool shows nothing.
      if (ti->hinst == 0 && ti->lpszText && ti->lpszText != reinterpret_cast<char*>(-1)) t.text = ti->lpszText;
      w.tools.push_back(std::move(t));
      return TRUE;
    }
    case TTM_DELTOOLA: {
      if (!record) return 0;
      auto it = std::find_if(w.tools.begin(), w.tools.end(),
                             [&](const tool& t) { return t.hwnd == ti->hwnd && t.id == ti->uId; });
      if (it == w.tools.end()) return 0;
      if (w.has_current && w.cur_hwnd == it->hwnd && w.cur_id == it->id) {
        hide(w);
        w.has_current = false;
      }
      w.tools.erase(it);
      return 0;
    }
    case TTM_NEWTOOLRECTA:
      if (record)
        if (tool* t = find_tool(w, ti->hwnd, ti->uId)) t->rect = ti->rect;
      return 0;
    case TTM_UPDATETIPTEXTA:
      if (record) {
        if (tool* t = find_tool(w, ti->hwnd, ti->uId)) {
          t->text = (ti->hinst == 0 && ti->lpszText && ti->lpszText != reinterpret_cast<char*>(-1)) ? ti->lpszText : "";
          if (w.shown && w.cur_hwnd == t->hwnd && w.cur_id == t->id) show(w);
        }
      }
      return 0;
    case TTM_GETTEXTA: {
      // wParam is the buffer's size in bytes; 0 means the 80 bytes the ANSI message has always
      // written at most. The text is cut at a character boundary.
      if (!record || !ti->lpszText) return 0;
      // One byte is reserved for the terminator, so the default of 80 leaves 79 for text.
      const size_t cap = wparam ? size_t(wparam) : 80;
      const tool* t = find_tool(w, ti->hwnd, ti->uId);
      const std::string text = t ? t->text : std::string();
      size_t n = 0;
      while (n < text.size() && n + gbk_char_length(text, n) <= cap - 1) n += gbk_char_length(text, n);
      std::memcpy(ti->lpszText, text.data(), n);
      ti->lpszText[n] = '\0';
      return LRESULT(n);
    }
    case TTM_GETTOOLCOUNT:
      return LRESULT(w.tools.size());
    case TTM_ACTIVATE:
      w.active = wparam != 0;
      if (!w.active) hide(w);
      return 0;
    case TTM_SETDELAYTIME: {
      // The delay is the low word read as signed 16 bits: a negative value such as -1 restores the
      // default, and 32767 ms is the longest that can be passed.
      const int ms = std::int16_t(lparam & 0xFFFF) < 0 ? -1 : int(lparam & 0xFFFF);
      const int initial = ms < 0 ? default_initial : ms;
      switch (wparam) {
        case TTDT_AUTOMATIC:
          w.initial = initial, w.autopop = 10 * initial, w.reshow = initial / 5;
          break;
        case TTDT_RESHOW: w.reshow = ms < 0 ? default_initial / 5 : ms; break;
        case TTDT_AUTOPOP: w.autopop = ms < 0 ? 10 * default_initial : ms; break;
        case TTDT_INITIAL: w.initial = initial; break;
        default: break;
      }
      return 0;
    }
    case TTM_GETDELAYTIME:
      switch (wparam) {
        case TTDT_RESHOW: return w.reshow;
        case TTDT_AUTOPOP: return w.autopop;
        case TTDT_INITIAL: return w.initial;
        default: return 0;
      }
    case TTM_SETMAXTIPWIDTH:
      // Returns the previous width; a new value of zero or below puts the tip back on one line.
      return std::exchange(w.max_width, int(lparam));
    case TTM_GETMAXTIPWIDTH:
      return w.max_width;
    case TTM_RELAYEVENT:
      if (lparam) relay(w, *reinterpret_cast<const MSG*>(lparam));
      return 0;
    default:
      (void)h;
      return 0;
  }
}

}  // namespace

// Nothing needs registering: CreateWindowExA recognises the tooltip class by its name.
void InitCommonControls() {}

BOOL InitCommonControlsEx(const INITCOMMONCONTROLSEX* icc) {
  return icc && icc->dwSize >= sizeof(INITCOMMONCONTROLSEX) ? TRUE : FALSE;
}

HWND CreateWindowExA(DWORD, const char* class_name, const char*, DWORD style, int, int, int, int, HWND,
                     HMENU, HINSTANCE, void*) {
  if (!class_name || QString::fromLatin1(class_name).compare(QLatin1String(TOOLTIPS_CLASSA), Qt::CaseInsensitive) != 0)
    return 0;
  const HWND h = new_handle();
  auto w = std::make_unique<tooltip_window>();
  w->style = style;
  w->timer.setSingleShot(true);
  QObject::connect(&w->timer, &QTimer::timeout, [h] { on_timer(h); });
  windows().emplace(h, std::move(w));
  return h;
}

// Only tooltip windows can be destroyed here; a runtime window gives FALSE. Hiding comes first
// because erasing the entry frees the state but would not take a shown tip off the screen.
BOOL DestroyWindow(HWND hwnd) {
  tooltip_window* w = tip(hwnd);
  if (!w) return FALSE;
  hide(*w);
  windows().erase(hwnd);
  return TRUE;
}

BOOL IsWindow(HWND hwnd) { return tip(hwnd) || rt::window_exists(hwnd) ? TRUE : FALSE; }

LRESULT SendMessageA(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
  tooltip_window* w = tip(hwnd);
  return w ? tooltip_message(hwnd, *w, msg, wparam, lparam) : 0;
}

tooltip_state get_tooltip_state(HWND tooltip) {
  tooltip_state s;
  const tooltip_window* w = tip(tooltip);
  if (!w) return s;
  s.exists = true;
  s.active = w->active;
  s.pending = w->waiting == tooltip_window::wait::show;
  s.shown = w->shown;
  s.last_point = w->last;
  for (const tool& t : w->tools) {
    tooltip_tool out{t.hwnd, t.id, t.rect, shown_text(*w, t).toStdString()};
    if (w->has_current && t.hwnd == w->cur_hwnd && t.id == w->cur_id && !s.has_current) {
      s.has_current = true;
      s.current = out;
    }
    s.tools.push_back(std::move(out));
  }
  return s;
}

// Runs the pending wait at once instead of after its delay. Both outcomes stop the timer first, so
// the same wait cannot fire a second time.
void tooltip_fire_timer(HWND tooltip) {
  if (tooltip_window* w = tip(tooltip); w && w->waiting != tooltip_window::wait::none) on_timer(tooltip);
}

}  // namespace win32
