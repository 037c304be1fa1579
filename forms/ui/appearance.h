#pragma once
// Colours, fonts and pointer shapes as the scripts give them.
//
// Colours use the runtime's encoding: red + 256·green + 65536·blue for a plain colour, or one of
// the system colour codes below (the colour then follows the desktop's scheme; ours is fixed so that
// screenshots and pixel tests are stable).
#include <string>
#include <string_view>

class QColor;
class QCursor;
class QFont;

namespace forms {

constexpr long rgb(int r, int g, int b) { return r + 256L * g + 65536L * b; }

namespace colour {
constexpr long window_text = 33554432;          // the text colour of windows
constexpr long button_face = 67108864;          // the face of buttons, dialog backgrounds
constexpr long button_face_alt = 79741120;      // also the button face (radio buttons of the toolbar test)
constexpr long window_background = 1073741824;  // the background of edit fields and lists
constexpr long app_workspace = 268435456;       // the area behind the sheets of an MDI frame
constexpr long transparent = 553648127;         // no background of its own
constexpr long white = 16777215;
constexpr long black = 0;
constexpr long red = 255;
constexpr long blue = 16711680;
constexpr long navy = 8388608;
}  // namespace colour

// The colour a code stands for; an unknown system code is the button face.
QColor to_qcolor(long code);
bool is_transparent(long code);

// A font as the scripts describe it. The Windows faces ("宋体", "楷体_GB2312", "Arial" ...) map to
// installed fonts: the Chinese faces to the installed Chinese font (half-width ASCII, full-width
// Chinese), Latin faces to themselves when installed, else to the same Chinese font. Sizes are in
// points at 96 pixels per inch (9 points = 12 pixels), as the screens are laid out.
struct font_spec {
  std::string face = "宋体";
  int points = 9;
  int weight = 400;    // 400 normal, 700 bold
  int charset = 134;   // 134 GB2312, 0 ANSI: kept for the scripts, no effect on Linux
  int pitch = 2;       // 1 fixed, 2 variable
  int family = 2;      // 1 roman, 2 swiss, 3 modern, 4 script, 5 decorative
  bool italic = false;
  bool underline = false;
  friend bool operator==(const font_spec&, const font_spec&) = default;
};
QFont to_qfont(const font_spec& f);

// Pointer shapes by their script names: "Arrow!", "HourGlass!", "Size!", "SizeWE!", "SizeNS!",
// "SizeNESW!", "SizeNWSE!", "Cross!", "IBeam!", "Hand!", "UpArrow!", "AppStarting!", "Help!"
// (case ignored, the "!" optional). An unknown name is the arrow.
QCursor to_qcursor(std::string_view pointer_name);

// The script names of the pointer shapes, for set_pointer() and control::set_pointer().
namespace pointer {
inline constexpr const char* arrow = "Arrow!";
inline constexpr const char* hourglass = "HourGlass!";
inline constexpr const char* size = "Size!";
inline constexpr const char* size_we = "SizeWE!";
inline constexpr const char* size_ns = "SizeNS!";
inline constexpr const char* size_nesw = "SizeNESW!";
inline constexpr const char* size_nwse = "SizeNWSE!";
inline constexpr const char* cross = "Cross!";
inline constexpr const char* ibeam = "IBeam!";
inline constexpr const char* hand = "Hand!";
inline constexpr const char* uparrow = "UpArrow!";
inline constexpr const char* appstarting = "AppStarting!";
inline constexpr const char* help = "Help!";
}  // namespace pointer

// The window icon that stands for the application's own (window::set_icon).
inline constexpr const char* app_icon = "AppIcon!";

}  // namespace forms
