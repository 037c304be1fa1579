/*
 * Builds data window definitions at run time from database rows and registers them under names the
 * home sheet can use. Both builders work alike: copy a base layout, fill the copy with rows or
 * drawn objects, and register it as the last step. A failed query only leaves the result emptier,
 * while a missing layout or a refused registration throws std::logic_error.
 */
#include "repairdesk/frame/home_sheet_objects.h"

#include <algorithm>
#include <memory>
#include <set>
#include <stdexcept>
#include <vector>

#include "forms/core/text.h"
#include "forms/dw/definition.h"
#include "forms/sql/transaction.h"
#include "forms/sys/paths.h"

namespace repairdesk {

namespace {

// A copy of a layout of db/dw, to be filled and registered under another name.
forms::dw_definition layout(std::string_view name) {
  // The layout is returned by value, so what a builder changes does not reach the base definition
  // used by the next call.
  std::string err;
  auto d = forms::find_dw_definition(name, &err);
  if (!d) throw std::logic_error(err);
  return *d;
}

void register_definition(const forms::dw_definition& d) {
  std::string err;
  if (!forms::register_dw_definition(d.to_json(), &err)) throw std::logic_error(d.name + ": " + err);
}

std::string text_of(const forms::value& v) { return v.as_string(); }

// The first picture of the installation's resvnpic\main folder that exists, else the last name.
std::string picture(std::initializer_list<std::string> names) {
  for (const std::string& n : names)
    if (forms::resolve_path("resvnpic\\main\\" + n)) return "resvnpic\\main\\" + n;
  // The last name is returned without having been found on disk, and the list must not be empty,
  // or std::prev would step before its start.
  return "resvnpic\\main\\" + *std::prev(names.end());
}

}  // namespace

std::string module_code_of(std::string_view module_id) {
  if (module_id.empty()) return {};
  const auto c = static_cast<unsigned char>(module_id.front());
  // The length comes from the UTF-8 lead byte: 0xE4 gives 3, so a Chinese character stays whole,
  // and "EXIT" gives "E". The std::min below keeps a cut-off character within the string.
  std::size_t n = 1;
  if (c >= 0xF0)
    n = 4;
  else if (c >= 0xE0)
    n = 3;
  else if (c >= 0xC0)
    n = 2;
  return std::string(module_id.substr(0, std::min(n, module_id.size())));
}

void register_module_list(forms::transaction& t) {
  forms::dw_definition d = layout("d_sys_module_mr_base");
  d.name = "d_sys_module_mr";
  forms::query_result modules;
  if (t.query("SELECT module_id, name FROM sys_module ORDER BY seq, module_id", {}, modules) == 0) {
    for (const auto& row : modules.rows) {
      const std::string id = text_of(row[0]);
      // Falls back from the module's own picture to that of its code: for the id "A01" it tries
      // m_a01.png, then m_a.png, then m_default.png.
      const std::string pic = picture({"m_" + forms::lower(id) + ".png", "m_" + forms::lower(module_code_of(id)) + ".png",
                                       "m_default.png"});
      d.rows.push_back({forms::value(id), row[1], forms::value(pic)});
    }
  }
  register_definition(d);
}

std::string register_module_page(forms::transaction& t, std::string_view code) {
  forms::dw_definition d = layout("d_sys_module_page_base");
  d.name = "d_sys_module_" + std::string(code);
  // Matches the code anywhere in module_code, so one function row can belong to several modules.
  // The title query further down uses a prefix pattern instead, because module_id starts with the
  // code.
  const std::string pattern = "%" + std::string(code) + "%";
  d.columns[0].initial = forms::value(std::string(code));

  // The prototypes of a function's picture and name: the first cell of the grid.
  auto take = [&d](std::string_view name) {
    // Takes the prototype out of the page, since only its copies are to be drawn. The object is
    // copied before the erase, which invalidates the iterator.
    auto it = std::find_if(d.objects.begin(), d.objects.end(), [&](const forms::dw_drawn& o) { return o.name == name; });
    if (it == d.objects.end()) throw std::logic_error("d_sys_module_page_base: no " + std::string(name));
    forms::dw_drawn o = *it;
    d.objects.erase(it);
    // The copies are visible whatever the layout says about the prototype.
    o.geo.visible = {"1", {}};
    return o;
  };
  const forms::dw_drawn icon = take("p_function"), label = take("p_function_name");

  // The title: the name of the first module of that code.
  forms::query_result names;
  std::string title;
  if (t.query("SELECT name FROM sys_module WHERE module_id LIKE :pattern ORDER BY seq, module_id",
              {{"pattern", forms::value(std::string(code) + "%")}}, names) == 0 && !names.rows.empty())
    title = text_of(names.rows[0][0]);
  for (auto& o : d.objects)
    if (o.name == "p_title") o.text = {title, {}};

  forms::query_result functions;
  if (t.query("SELECT p.ch_purviewno, p.vch_purviewname FROM sys_module_function f JOIN sys_purview_list p "
              "ON p.ch_purviewno = f.ch_purviewno WHERE f.module_code LIKE :pattern ORDER BY f.seq, f.ch_purviewno",
              {{"pattern", forms::value(pattern)}}, functions) != 0)
    functions.rows.clear();
  std::vector<std::pair<std::string, std::string>> offered;  // code, name
  std::set<std::string> seen;
  for (const auto& row : functions.rows) {
    // The code becomes part of the object names b_ and t_, so it is normalised before the
    // duplicate test. When a code occurs twice, the first row in seq order wins.
    const std::string no = forms::lower(forms::trim(text_of(row[0])));
    if (seen.insert(no).second) offered.emplace_back(no, text_of(row[1]));
  }
  if (offered.empty()) {
    for (auto& o : d.objects)
      if (o.name == "p_subtitle") o.text = {"本模块还没有功能。", {}};
  }

  // Four to a row in two rows; a longer list takes five or six to a row, drawn smaller, in three.
  const std::size_t n = offered.size();
  const int per_row = n <= 8 ? 4 : n <= 15 ? 5 : 6;
  const double scale = n <= 8 ? 1.0 : 0.7;
  const int pitch_x = 3040 / per_row, pitch_y = n <= 8 ? 600 : 400;
  const int icon_w = static_cast<int>(icon.geo.width * scale), icon_h = static_cast<int>(icon.geo.height * scale);
  for (std::size_t i = 0; i < n; ++i) {
    const int col = static_cast<int>(i) % per_row, line = static_cast<int>(i) / per_row;
    const int x = icon.geo.x + col * pitch_x, y = icon.geo.y + line * pitch_y;
    forms::dw_drawn b = icon;
    b.name = "b_" + offered[i].first;
    b.tag = offered[i].second;
    b.filename = picture({"f_" + offered[i].first + ".png", "f_default.png"});
    b.geo.x = x;
    b.geo.y = y;
    b.geo.width = icon_w;
    b.geo.height = icon_h;
    forms::dw_drawn l = label;
    l.name = "t_" + offered[i].first;
    l.text = {offered[i].second, {}};
    // Labels are centred one pitch apart, so this cap leaves at least 40 units between neighbours:
    // at six to a row the pitch is 506 and the width at most 466.
    l.geo.width = std::min(label.geo.width, pitch_x - 40);
    l.geo.x = x + icon_w / 2 - l.geo.width / 2;
    // Keeps the prototype's vertical gap between picture and label, unscaled, below the resized
    // picture.
    l.geo.y = y + icon_h + (label.geo.y - icon.geo.y - icon.geo.height);
    d.objects.push_back(std::move(b));
    d.objects.push_back(std::move(l));
  }
  register_definition(d);
  return d.name;
}

}  // namespace repairdesk
