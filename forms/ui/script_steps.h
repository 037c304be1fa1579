#pragma once
// The steps of a scripted run (FORMS_SCRIPT): a UTF-8 text file, one step a line, its fields
// separated by tabs. Blank lines and lines whose first character (after spaces) is "#" are skipped.
// In a field, \t stands for a tab, \n for a line feed, \r for a carriage return and \\ for a
// backslash; any other backslash stays as it is. A step is numbered by its line in the file.
//
//   wait        open|close  <window class>     until a window of the class is open / none is
//   click       <target>                       a left click (on a window: its own area)
//   dblclick    <target>
//   rclick      <target>
//   type        <target>    <text>             the control focused, the text typed
//   key         <target>    <key>              Enter, Tab, Esc, F1 … F12, Delete, Backspace,
//                                              Up, Down, Ctrl+<x>
//   select      <target>    <item text>        an item of a drop-down list, a page of a tab
//   menu        <window class>  <caption>/<caption>/…
//   popup       <caption>/…                    from the pop-up menu that is open
//   toolbar     <target>    <caption>          the toolbar button whose caption starts so
//   cell        <target>    <row>  <column>    a cell of a DataWindow control
//   cellbutton  <target>    <row>  <button>    a button object of a DataWindow row
//   object      <target>    <object>           a drawn object of a DataWindow control outside its
//                                              rows (a text or picture of the header)
//   screenshot  <target>    <file.png>
//   sleep       <ms>
//   log         <text>                         a line "note <text>" in FORMS_LOG
//   answer      <button text>                  a button of the message box that is open
//   file        <path>                         the answer of the next file dialog: the path
//                                              (relative: from the installation folder); a
//                                              dialog that no file step answers is cancelled
//   quit
//
// A target is "<window class>" or "<window class>.<control name>"; a control inside a tab page or a
// user object is reached by its own name, or by its dotted path. Captions are written without the
// "&" of their access key.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace forms::scripted {

enum class verb {
  wait_open, wait_close, click, dblclick, rclick, type, key, select, menu, popup, toolbar,
  cell, cellbutton, object, screenshot, sleep, log, answer, file, quit
};

struct step {
  int line = 0;
  verb what = verb::quit;
  std::string name;         // the verb as the log names it: "wait", "click" …
  std::string target;       // the window class or target; for popup, log, answer, sleep their text
  std::vector<std::string> args;  // the fields after the target
  long number = 0;          // cell, cellbutton: the row; sleep: the milliseconds
};

struct read_error {
  int line = 0;  // 0: the file itself
  std::string message;            // "unknown verb “clik”"
  std::string verb, target;       // the line's first two fields as written (for the log)
  // "line 3: unknown verb “clik”"
  std::string text() const { return line > 0 ? "line " + std::to_string(line) + ": " + message : message; }
};

struct script {
  std::vector<step> steps;
  std::optional<read_error> error;  // the first bad line; steps is then empty
};

// Reads a script's text (UTF-8, a leading byte-order mark allowed).
script read_script(std::string_view text);
// Reads the file; an unreadable file is an error of line 0.
script read_script_file(const std::filesystem::path& file);

// The window class and the control path of a target ("w_x.dw_1" → "w_x", "dw_1").
std::pair<std::string, std::string> split_target(std::string_view target);

}  // namespace forms::scripted
