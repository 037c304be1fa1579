// Figures of the car-picture window opened from the reception form (its 新增车辆图片 button), the
// form open offscreen, on SQLite through the ODBC driver and on PostgreSQL when a cluster is given
// (REPAIRDESK_PG_SOCKET and REPAIRDESK_PG_DRIVER, as scripts/bench sets them):
//   - a 4000 × 3000 JPEG shown: the list's row clicked, the picture row read and the view painted,
//     the file decoded afresh each time (under 300 ms);
//   - a repaint of the view showing it (under 16 ms).
#include <unistd.h>

#include <QColor>
#include <QImage>
#include <QPixmap>
#include <QWidget>
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>

#include "bench/reception/reception_bench.h"
#include "db/dbinit/dbinit_lib.h"
#include "repairdesk/reception/w_repair_check_mr_pic.h"

FORMS_REGISTER(w_bench_reception, window);

namespace {

namespace fs = std::filesystem;
using forms::value;

const char* const order_number = "W209901010001";

using bench::pg_admin;
using bench::pg_connection;
using bench::postgresql_given;

const std::string pg_database = "bench_reception_pictures_" + std::to_string(::getpid());
bool pg_made = false;

// A photograph-like picture: smooth colour fields with grain, so the JPEG is as costly to decode as
// a camera's.
fs::path the_jpeg() {
  static fs::path file;
  if (!file.empty()) return file;
  QImage img(4000, 3000, QImage::Format_RGB32);
  unsigned seed = 12345;
  for (int y = 0; y < img.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
    for (int x = 0; x < img.width(); ++x) {
      seed = seed * 1103515245u + 12345u;
      const int grain = static_cast<int>((seed >> 16) & 31) - 16;
      auto c = [&](int v) { return std::clamp(v + grain, 0, 255); };
      line[x] = qRgb(c(x * 255 / 4000), c(y * 255 / 3000), c(((x / 97) ^ (y / 89)) & 255));
    }
  }
  file = reception_bench::work_dir() / "car_4000x3000.jpg";
  if (!img.save(QString::fromStdString(file.string()), "JPEG", 90)) throw std::runtime_error("no JPEG written");
  return file;
}

// sqlca on the engine of the benchmark's argument (0 SQLite, 1 PostgreSQL) holding the order's
// picture row; false when that engine cannot run.
bool use_engine(benchmark::State& state) {
  static std::string sqlite_parm;
  static int current = -1;
  const int which = static_cast<int>(state.range(0));
  if (which == 1 && !postgresql_given()) {
    state.SkipWithError("no PostgreSQL cluster given (REPAIRDESK_PG_SOCKET, REPAIRDESK_PG_DRIVER)");
    return false;
  }
  state.SetLabel(which ? "postgresql" : "sqlite");
  if (current == which) return true;
  forms::transaction& t = forms::sqlca();
  if (current == -1) {
    reception_bench::connect("reception_pictures");
    sqlite_parm = t.dbparm;
    current = 0;
  }
  if (which != current) {
    t.disconnect();
    if (which == 1) {
      t.dbparm = "connectstring='" + pg_connection(pg_database) + "'";
      if (!pg_made) {
        pg_admin("CREATE DATABASE " + pg_database + " ENCODING 'UTF8' TEMPLATE template0");
        pg_made = true;
        std::string err;
        if (t.connect() != 0 || dbinit::build_database(t, {true, true}, &err) != 0)
          throw std::runtime_error(t.sqlerrtext() + err);
        t.disconnect();
      }
    } else {
      t.dbparm = sqlite_parm;
    }
    if (t.connect() != 0) throw std::runtime_error(t.sqlerrtext());
    current = which;
  }
  static bool rows[2] = {false, false};
  if (!rows[which]) {
    reception_bench::exec(std::string("insert into VN_qxqp_wtd_repair_pic (yw_code, pic, bz) values ('") + order_number +
                          "', '" + the_jpeg().string() + "', '车头');");
    rows[which] = true;
  }
  return true;
}

// The picture window opened from the form for the bench's order (closed by the caller).
w_repair_check_mr_pic* open_pictures() {
  static w_repair_check_mr* f = nullptr;
  if (!f) f = reception_bench::open();
  if (!f) throw std::runtime_error("the form did not open");
  f->dw_1->set_item(1, "yw_code", value(order_number));
  f->cb_7->trigger_event("clicked");
  for (forms::window* w : forms::open_windows())
    if (w->classname() == "w_repair_check_mr_pic") return static_cast<w_repair_check_mr_pic*>(w);
  throw std::runtime_error("the picture window did not open");
}

// The view painted now, as the screen would.
QImage paint(w_repair_check_mr_pic& p) { return p.dw_2->widget()->grab().toImage(); }

// Whether the view shows more than its background (the picture was drawn).
bool shows_picture(const QImage& view) {
  const QRgb centre = view.pixel(view.width() / 2, view.height() / 2);
  return centre != view.pixel(1, 1);
}

void touch(const fs::path& file) {
  static int k = 0;
  fs::last_write_time(file, fs::file_time_type::clock::now() + std::chrono::seconds(++k));
}

void BM_picture_4000x3000_shown(benchmark::State& state) {
  if (!use_engine(state)) return;
  w_repair_check_mr_pic& p = *open_pictures();
  p.dw_1->set_row(1);
  const fs::path jpeg = the_jpeg();
  bool shown = true;
  for (auto _ : state) {
    state.PauseTiming();
    p.dw_2->reset();
    touch(jpeg);  // decoded afresh, as a picture not seen before
    state.ResumeTiming();
    p.of_show_current();
    const QImage view = paint(p);
    benchmark::DoNotOptimize(view.constBits());
    state.PauseTiming();
    shown = shown && shows_picture(view);
    state.ResumeTiming();
  }
  forms::close(&p);
  if (!shown) state.SkipWithError("the picture was not shown");
}
BENCHMARK(BM_picture_4000x3000_shown)->ArgName("pg")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_picture_4000x3000_repaint(benchmark::State& state) {
  if (!use_engine(state)) return;
  w_repair_check_mr_pic& p = *open_pictures();
  p.dw_1->set_row(1);
  p.of_show_current();
  const bool shown = shows_picture(paint(p));
  for (auto _ : state) {
    const QImage view = paint(p);
    benchmark::DoNotOptimize(view.constBits());
  }
  forms::close(&p);
  if (!shown) state.SkipWithError("the picture was not shown");
}
BENCHMARK(BM_picture_4000x3000_repaint)->ArgName("pg")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The throw-away server database goes with the program.
struct pg_cleanup {
  ~pg_cleanup() {
    if (!pg_made) return;
    try {
      forms::sqlca().disconnect();
      pg_admin("DROP DATABASE IF EXISTS " + pg_database + " WITH (FORCE)");
    } catch (const std::exception&) {
    }
  }
};

}  // namespace

int main(int argc, char** argv) {
  pg_cleanup cleanup;
  return reception_bench::run(argc, argv);
}
