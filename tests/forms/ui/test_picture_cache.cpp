// Pictures kept decoded in the user's cache folder: read back while their file is unchanged, decoded
// again once it changes or its entry is damaged, and never in the way of showing the picture.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <QColor>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "forms/testing/testing.h"
#include "forms/testing/ui_testing.h"
#include "forms/ui/picture_cache.h"
#include "forms/ui/ui.h"

namespace {

namespace fs = std::filesystem;
namespace cache = forms::picture_cache;

// Two pictures that differ in one setting: p_kept asks for its decoded image to be kept, p_plain
// does not, so a cache entry can be put down to that setting.
class w_pictures : public forms::window {
  FORMS_CLASS(w_pictures, forms::window)
 public:
  forms::picture* p_kept;
  forms::picture* p_plain;
  w_pictures() {
    resize(2000, 1200);
    p_kept = add<forms::picture>("p_kept", 0, 0, 800, 500);
    p_kept->set_keep_decoded(true);
    p_plain = add<forms::picture>("p_plain", 1000, 0, 800, 500);
  }
};

// Reads the centre pixel through the picture's widget, which has to be a QLabel for the cast to
// hold. With no pixmap the result is 0, which is black and so matches none of the test colours.
QRgb shown_pixel(const forms::picture& p) {
  const QPixmap pm = static_cast<QLabel*>(p.widget())->pixmap();
  return pm.isNull() ? 0 : pm.toImage().pixel(pm.width() / 2, pm.height() / 2);
}

// Near enough for a JPEG of one colour.
bool near(QRgb a, QColor b) {
  // Built from the bare colour value, which drops the alpha, so just red, green and blue are
  // compared.
  const QColor c(a);
  return std::abs(c.red() - b.red()) < 12 && std::abs(c.green() - b.green()) < 12 && std::abs(c.blue() - b.blue()) < 12;
}

// Makes a flat 40 by 24 picture below the install folder; paint_entry counts on that size. The
// folders are created first because saving an image does not create them.
fs::path save_picture(const std::string& relative, QColor colour, const char* format = "JPG") {
  const fs::path file = forms::testing::install_dir() / relative;
  fs::create_directories(file.parent_path());
  QImage img(40, 24, QImage::Format_RGB32);
  img.fill(colour);
  EXPECT_TRUE(img.save(QString::fromStdString(file.string()), format));
  return file;
}

// The entry's pixels all set to one colour, its header kept: what a read then shows came from it.
void paint_entry(const fs::path& entry, QRgb colour) {
  // The pixels are the tail of the entry: 40 * 24 * 4 = 3840 bytes. Whatever comes before them is
  // the header, so its length need not be known.
  const auto size = fs::file_size(entry);
  const std::uintmax_t pixels = 40 * 24;
  // Keeps the unsigned subtraction below from wrapping round on an entry that is too small.
  ASSERT_GE(size, pixels * 4);
  // Opened for reading and writing together, since opening for writing alone would empty the file
  // and lose the header.
  std::fstream f(entry, std::ios::in | std::ios::out | std::ios::binary);
  f.seekp(static_cast<std::streamoff>(size - pixels * 4));
  for (std::uintmax_t k = 0; k < pixels; ++k) f.write(reinterpret_cast<const char*>(&colour), 4);
}

class PictureCacheTest : public ::testing::Test {
 protected:
  void SetUp() override {
    w = forms::open<w_pictures>();
    // A fatal failure here keeps the test body from running with an empty reference.
    ASSERT_TRUE(w);
  }
  void TearDown() override { forms::testing::close_all_windows(); }
  forms::ref<w_pictures> w;
};

TEST_F(PictureCacheTest, AKeptPictureIsReadBackUntilItsFileChanges) {
  const fs::path file = save_picture("resvnpic/win/splash_mr.jpg", QColor(20, 200, 40));
  forms::picture& p = *w->p_kept;
  // The name uses backslashes as a Windows program writes them, and still has to find the file
  // saved with forward slashes.
  p.set_picturename("resvnpic\\win\\splash_mr.jpg");
  ASSERT_TRUE(p.has_image());
  EXPECT_TRUE(near(shown_pixel(p), QColor(20, 200, 40)));
  const fs::path entry = cache::entry_file(file);
  ASSERT_TRUE(fs::is_regular_file(entry)) << entry;
  EXPECT_EQ(entry.parent_path(), forms::testing::home_dir() / ".cache" / "repairdesk" / "pictures");
  // Read, write and enter for the owner, nothing for group or others.
  EXPECT_EQ(fs::status(entry.parent_path()).permissions() & fs::perms::all, fs::perms::owner_all);

  // The next load shows the entry's pixels, not the file decoded again.
  paint_entry(entry, qRgb(250, 0, 0));
  // Setting the same name again loads the picture again; the red can only have come from the
  // altered entry.
  p.set_picturename("resvnpic\\win\\splash_mr.jpg");
  // Compared exactly: the pixels come straight from the entry, with no JPEG loss in between.
  EXPECT_EQ(shown_pixel(p), qRgb(250, 0, 0));
  EXPECT_EQ(static_cast<QLabel*>(p.widget())->pixmap().size(), QSize(40, 24));

  // A new picture under the same name is decoded, and kept in place of the old one.
  save_picture("resvnpic/win/splash_mr.jpg", QColor(30, 40, 220));
  // Two saves can fall within one tick of the file clock, and two flat pictures can have the same
  // size, so the time is moved on by a second to make the change certain to show.
  fs::last_write_time(file, fs::last_write_time(file) + std::chrono::seconds(1));
  p.set_picturename("resvnpic\\win\\splash_mr.jpg");
  EXPECT_TRUE(near(shown_pixel(p), QColor(30, 40, 220)));
  // Asks the cache directly, which shows that the stale entry was replaced and not merely passed
  // over.
  EXPECT_TRUE(near(cache::read(file).pixel(5, 5), QColor(30, 40, 220)));

  // A picture that is not kept writes nothing.
  const fs::path other = save_picture("resvnpic/win/login_mr.jpg", QColor(20, 200, 40));
  w->p_plain->set_picturename("resvnpic\\win\\login_mr.jpg");
  EXPECT_TRUE(w->p_plain->has_image());
  EXPECT_FALSE(fs::exists(cache::entry_file(other)));
}

TEST_F(PictureCacheTest, AnEntryThatCannotBeReadWholeIsDecodedAgainAndWrittenAnew) {
  const fs::path file = save_picture("resvnpic/win/splash_mr.jpg", QColor(20, 200, 40));
  // Written through the cache itself, so the entry exists before the control has loaded anything.
  ASSERT_TRUE(cache::write(file, QImage(QString::fromStdString(file.string()))));
  const fs::path entry = cache::entry_file(file);
  std::string good;
  {
    std::ifstream in(entry, std::ios::binary);
    good.assign(std::istreambuf_iterator<char>(in), {});
  }
  // Makes sure the offsets changed below, up to byte 20, and the cut of 7 bytes lie inside the
  // entry.
  ASSERT_GT(good.size(), 64u);
  struct damage {
    const char* what;
    std::string entry;
  };
  // After the 8 bytes that mark an entry: its width, height, bytes per line and pixel format.
  std::string wider = good, indexed = good, unmarked = good;
  // With 4 bytes to a field the width starts at byte 8, low byte first, so 40 becomes 41 while the
  // bytes per line and the pixels stay as they were.
  wider.at(8) = static_cast<char>(wider.at(8) + 1);
  // Width, height and bytes per line fill bytes 8 to 19, which puts the pixel format at byte 20.
  indexed.at(20) = static_cast<char>(QImage::Format_Indexed8);
  unmarked.at(0) = 'X';
  const damage cases[] = {
      {"cut short", good.substr(0, good.size() - 7)},
      {"one byte too many", good + "x"},
      {"not an entry", unmarked},
      {"a width its pixels do not have", wider},
      {"a pixel format never kept", indexed},
      {"empty", std::string()},
  };
  // Each round begins by overwriting the entry, so the cases do not depend on one another.
  for (const damage& d : cases) {
    SCOPED_TRACE(d.what);
    {
      // The inner block closes the stream, so the damaged bytes are in the file before the cache
      // reads it.
      std::ofstream out(entry, std::ios::binary | std::ios::trunc);
      out << d.entry;
    }
    // Damage gives a null image, never a partly filled one.
    EXPECT_TRUE(cache::read(file).isNull());
    // Finding no usable entry, the picture decodes the JPEG and writes a new entry, which the next
    // read must accept.
    w->p_kept->set_picturename("resvnpic\\win\\splash_mr.jpg");
    EXPECT_TRUE(near(shown_pixel(*w->p_kept), QColor(20, 200, 40)));
    EXPECT_FALSE(cache::read(file).isNull()) << "the picture is kept again";
  }
}

TEST_F(PictureCacheTest, WithoutACacheFolderThePictureStillShows) {
  save_picture("resvnpic/win/splash_mr.jpg", QColor(20, 200, 40));
  // Where the cache folder would be made, a file.
  std::ofstream(forms::testing::home_dir() / ".cache") << "not a folder";
  // The picture that wants to be kept is used, because that is the one that tries to write an
  // entry and cannot.
  w->p_kept->set_picturename("resvnpic\\win\\splash_mr.jpg");
  EXPECT_TRUE(w->p_kept->has_image());
  EXPECT_TRUE(near(shown_pixel(*w->p_kept), QColor(20, 200, 40)));
  // The file standing in the way is left as it was, not replaced by a folder.
  EXPECT_TRUE(fs::is_regular_file(forms::testing::home_dir() / ".cache"));
}

TEST_F(PictureCacheTest, TheCacheFolderFollowsXdgCacheHomeWhenItIsAnAbsolutePath) {
  // Copied before HOME is unset, so that the variable can be put back at the end.
  const fs::path home = forms::testing::home_dir();
  const fs::path xdg = home / "xdg-cache";
  const fs::path file = save_picture("resvnpic/win/splash_mr.jpg", QColor(20, 200, 40));
  setenv("XDG_CACHE_HOME", xdg.c_str(), 1);
  EXPECT_EQ(cache::folder(), xdg / "repairdesk" / "pictures");
  EXPECT_TRUE(cache::write(file, QImage(QString::fromStdString(file.string()))));
  EXPECT_TRUE(fs::is_regular_file(cache::entry_file(file)));
  // A relative path is passed over and the folder falls back to .cache under the home folder.
  setenv("XDG_CACHE_HOME", "relative/cache", 1);
  EXPECT_EQ(cache::folder(), home / ".cache" / "repairdesk" / "pictures");
  unsetenv("XDG_CACHE_HOME");
  unsetenv("HOME");
  // With neither variable set there is no place for a cache. The folder is an empty path, writing
  // returns false and reading gives a null image.
  EXPECT_TRUE(cache::folder().empty());
  EXPECT_FALSE(cache::write(file, QImage(QString::fromStdString(file.string()))));
  EXPECT_TRUE(cache::read(file).isNull());
  // The environment belongs to the whole process, so HOME is restored for whatever runs next.
  setenv("HOME", home.c_str(), 1);
}

TEST_F(PictureCacheTest, APictureWithTransparencyKeepsIt) {
  const fs::path file = forms::testing::install_dir() / "pics" / "mark.png";
  fs::create_directories(file.parent_path());
  QImage img(40, 24, QImage::Format_ARGB32);
  img.fill(QColor(200, 100, 50, 128));
  // One fully transparent corner beside the half-transparent rest, so that two levels of alpha are
  // checked.
  img.setPixel(0, 0, qRgba(0, 0, 0, 0));
  ASSERT_TRUE(img.save(QString::fromStdString(file.string())));
  ASSERT_TRUE(cache::write(file, img));
  const QImage back = cache::read(file);
  ASSERT_FALSE(back.isNull());
  EXPECT_TRUE(back.hasAlphaChannel());
  EXPECT_EQ(qAlpha(back.pixel(0, 0)), 0);
  // The expected pixel takes the same detour through premultiplied alpha. At alpha 128 that step
  // rounds the colours, so comparing with the untouched pixel could fail by a unit.
  EXPECT_EQ(back.convertToFormat(QImage::Format_ARGB32).pixel(10, 10),
            img.convertToFormat(QImage::Format_ARGB32_Premultiplied).convertToFormat(QImage::Format_ARGB32).pixel(10, 10));
  // Too large a picture is not kept.
  QImage huge(4096, 4097, QImage::Format_RGB32);
  huge.fill(Qt::white);
  EXPECT_FALSE(cache::write(file, huge));
  // A refused write does not touch the entry that is already there.
  EXPECT_FALSE(cache::read(file).isNull()) << "the entry kept before stays";
}

}  // namespace
