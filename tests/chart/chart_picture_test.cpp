// SPDX-License-Identifier: GPL-3.0-or-later
// The pictures checked as pictures: the PNG's bars stand in the order and
// at the heights of the data (measured from its pixels), the PDF's text
// holds the Hebrew names in reading order, the SVG parses; bad requests end
// with their exit status, and the books are never written.
#include <cairo.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "chart/chart_run.h"
#include "tools/chart/chart_draw.h"
#include "platform/cp862.h"
#include "support/books_builder.h"
#include "support/headless_fixture.h"

namespace {

using books_builder::Tx;

// Okabe and Ito's blue and vermillion: incomes and expenses.
constexpr uint32_t kIncome = 0x0072B2;
constexpr uint32_t kExpense = 0xD55E00;

// Four months of known sums (January to April 2024; today 10 May 2024), the
// categories named; the program started once so that it stores the sums of
// the past months.
class ChartPicture : public ChartRun {
 protected:
  void SetUp() override {
    ChartRun::SetUp();
    today_ = "2024-05-10";
    std::vector<MoveRecord> moves;
    for (int m = 1; m <= 4; ++m) {
      moves.push_back(Tx(2024, m, 3, 1, -400.0 * m));       // food
      moves.push_back(Tx(2024, m, 5, 2, -100.0 * m));       // fuel and car
      moves.push_back(Tx(2024, m, 9, 3, 1000.0 * m + 500.0 * m));  // salary
    }
    Put("MOVE.DAT", books_builder::MoveFileBytes(moves));
    Put("OBJTINDEX.DAT", books_builder::CategoryIndexBytes(moves));
    Put("INDEX.DAT", books_builder::IndexFileBytes(2024, 1, {{0, 1.0}, {1, 2.0}, {2, -0.5}}));
    // Food, fuel and car, salary.
    Put("OBJECT.LST", books_builder::CategoryFileBytes(
                          {{1, std::string("ןוזמ"_cp)}, {2, std::string("בכרו קלד"_cp)}, {3, std::string("תרוכשמ"_cp)}}));
    Put("START.EXE", "launcher");
    ASSERT_TRUE(headless_test::StampFile(Path("START.EXE"), 2024, 5, 8));
    Zorvik("");  // stores the sums of January to April
    ASSERT_EQ(headless_test::ReadWholeFile(Path("OBJECTSUM.DAT")).size(), 4u * 1200);
  }
  void Put(const std::string& name, const std::string& bytes) const {
    ASSERT_TRUE(headless_test::WriteWholeFile(Path(name), bytes));
  }
};

struct Bar {
  int left = 0, right = 0;  // columns
  int incomeTop = 0, incomeBottom = 0, expenseTop = 0, expenseBottom = 0;
};

// The bars of a months chart: runs of columns holding the income colour
// below the legend, each measured in its middle column.
std::vector<Bar> MeasureBars(const std::string& png, int& distinctColours) {
  std::vector<Bar> bars;
  cairo_surface_t* image = cairo_image_surface_create_from_png(png.c_str());
  EXPECT_EQ(cairo_surface_status(image), CAIRO_STATUS_SUCCESS);
  const int width = cairo_image_surface_get_width(image);
  const int height = cairo_image_surface_get_height(image);
  const int stride = cairo_image_surface_get_stride(image);
  const unsigned char* data = cairo_image_surface_get_data(image);
  auto pixel = [&](int x, int y) {
    return *reinterpret_cast<const uint32_t*>(data + y * stride + x * 4) & 0xFFFFFF;
  };
  std::map<uint32_t, int> colours;
  for (int y = 0; y < height; y += 3)
    for (int x = 0; x < width; x += 3) ++colours[pixel(x, y)];
  distinctColours = static_cast<int>(colours.size());
  const int plotTop = height * 76 / 595;  // below the title and the legend (the page is 595 points high)
  auto columnHas = [&](int x, uint32_t colour) {
    for (int y = plotTop; y < height; ++y)
      if (pixel(x, y) == colour) return true;
    return false;
  };
  for (int x = 0; x < width; ++x) {
    if (!columnHas(x, kIncome)) continue;
    Bar bar;
    bar.left = x;
    while (x + 1 < width && columnHas(x + 1, kIncome)) ++x;
    bar.right = x;
    const int mid = (bar.left + bar.right) / 2;
    bar.incomeTop = bar.expenseTop = height;
    for (int y = plotTop; y < height; ++y) {
      if (pixel(mid, y) == kIncome) {
        bar.incomeTop = std::min(bar.incomeTop, y);
        bar.incomeBottom = y;
      }
      if (pixel(mid, y) == kExpense) {
        bar.expenseTop = std::min(bar.expenseTop, y);
        bar.expenseBottom = y;
      }
    }
    bars.push_back(bar);
  }
  cairo_surface_destroy(image);
  return bars;
}

TEST_F(ChartPicture, PngBarsStandInTheOrderAndAtTheHeightsOfTheMonths) {
  const ChartResult r = Chart("months --to 2024-04 -o months.png");
  ASSERT_EQ(r.status, 0) << r.err;
  int colours = 0;
  const std::vector<Bar> bars = MeasureBars(Path("months.png"), colours);
  EXPECT_GT(colours, 8);  // not blank: text, grid, bars, line
  ASSERT_EQ(bars.size(), 4u);

  // Incomes 1500, 3000, 4500, 6000 up; expenses 500, 1000, 1500, 2000 down.
  const double incomePixels = bars[3].incomeBottom - bars[3].incomeTop + 1;
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    if (i > 0) {
      EXPECT_GT(bars[i].left, bars[i - 1].right);  // January first, left to right
    }
    const double income = bars[i].incomeBottom - bars[i].incomeTop + 1;
    const double expense = bars[i].expenseBottom - bars[i].expenseTop + 1;
    EXPECT_NEAR(income, incomePixels * (i + 1) / 4.0, 2.5);
    EXPECT_NEAR(expense, incomePixels * (i + 1) * 500.0 / 6000.0, 2.5);
    // Both stand on the zero line, which is drawn over them (1.35 pixels wide).
    EXPECT_GT(bars[i].expenseTop, bars[i].incomeBottom);
    EXPECT_LE(bars[i].expenseTop - bars[i].incomeBottom, 4);
  }
}

TEST_F(ChartPicture, PdfTextHoldsTheHebrewNamesInReadingOrder) {
  const ChartResult r = Chart("categories -o categories.pdf");
  ASSERT_EQ(r.status, 0) << r.err;
  ASSERT_EQ(headless_test::ReadWholeFile(Path("categories.pdf")).substr(0, 5), "%PDF-");
  const ChartResult text = Shell("pdftotext categories.pdf text.txt");
  ASSERT_EQ(text.status, 0) << text.err;
  std::string all;
  // Letters only: pdftotext spaces some glyphs apart and marks the direction.
  for (const char32_t cp : [&] {
         std::u32string out;
         const std::string bytes = headless_test::ReadWholeFile(Path("text.txt"));
         for (size_t i = 0; i < bytes.size();) {
           const unsigned char c = static_cast<unsigned char>(bytes[i]);
           const size_t n = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
           char32_t v = n == 1 ? c : n == 2 ? c & 0x1F : n == 3 ? c & 0x0F : c & 0x07;
           for (size_t k = 1; k < n && i + k < bytes.size(); ++k) v = (v << 6) | (bytes[i + k] & 0x3F);
           out += v;
           i += n;
         }
         return out;
       }()) {
    if (cp == ' ' || cp == '\n' || (cp >= 0x200E && cp <= 0x202E)) continue;
    if (cp < 0x80) all += static_cast<char>(cp);
    else if (cp < 0x800) all += {static_cast<char>(0xC0 | (cp >> 6)), static_cast<char>(0x80 | (cp & 0x3F))};
    else
      all += {static_cast<char>(0xE0 | (cp >> 12)), static_cast<char>(0x80 | ((cp >> 6) & 0x3F)),
              static_cast<char>(0x80 | (cp & 0x3F))};
  }
  // Words read back whole, in reading order, with the spaces between them.
  std::string raw;
  const std::string bytes = headless_test::ReadWholeFile(Path("text.txt"));
  for (size_t i = 0; i < bytes.size(); ++i) {
    const bool mark = i + 2 < bytes.size() && bytes.compare(i, 2, "\xE2\x80") == 0 &&
                      static_cast<unsigned char>(bytes[i + 2]) >= 0x8E && static_cast<unsigned char>(bytes[i + 2]) <= 0xAE;
    if (mark) i += 2;  // a direction mark
    else raw += bytes[i];
  }
  EXPECT_NE(raw.find("הוצאות והכנסות לפי שייכות"), std::string::npos) << raw;
  EXPECT_NE(raw.find("דלק ורכב"), std::string::npos) << raw;
  EXPECT_NE(raw.find("מזון ("), std::string::npos) << raw;
  EXPECT_NE(raw.find("מתאריך"), std::string::npos) << raw;
  EXPECT_NE(all.find("הוצאותוהכנסותלפישייכות"), std::string::npos) << all;  // the title
  EXPECT_NE(all.find("מזון"), std::string::npos) << all;                    // food
  EXPECT_NE(all.find("דלקורכב"), std::string::npos) << all;                 // fuel and car: two words in order
  EXPECT_NE(all.find("משכורת"), std::string::npos) << all;                  // salary
  EXPECT_NE(all.find("15,000"), std::string::npos) << all;                  // the salaries, with a separator
  EXPECT_NE(all.find("4,000"), std::string::npos) << all;                   // food
}

TEST_F(ChartPicture, SvgParses) {
  for (const char* kind : {"months", "years", "categories", "index", "category 2"}) {
    SCOPED_TRACE(kind);
    const ChartResult r = Chart(std::string(kind) + " --both -o chart.svg");
    ASSERT_EQ(r.status, 0) << r.err;
    const ChartResult parse = Shell(
        "python3 -c \"import sys, xml.etree.ElementTree as E; r = E.parse('chart.svg').getroot(); "
        "sys.exit(0 if r.tag.endswith('svg') and len(list(r.iter())) > 20 else 1)\"");
    EXPECT_EQ(parse.status, 0) << parse.err;
  }
}

TEST_F(ChartPicture, EveryKindAndFormatLeavesTheBooksAsTheyWere) {
  std::map<std::string, std::string> before;
  std::map<std::string, std::filesystem::file_time_type> times;
  for (const auto& e : std::filesystem::directory_iterator(Dir())) {
    before[e.path().filename()] = headless_test::ReadWholeFile(e.path());
    times[e.path().filename()] = std::filesystem::last_write_time(e.path());
  }
  for (const char* kind : {"months", "years", "categories", "index", "category 1"})
    for (const char* file : {"c.pdf", "c.png", "c.svg"}) {
      const ChartResult ok = Chart(std::string(kind) + " --both -o ../" + std::filesystem::path(Dir()).filename().string() +
                                   "-" + file);
      EXPECT_EQ(ok.status, 0) << kind << " " << file << ": " << ok.err;
      std::filesystem::remove(Dir() + "-" + file);
    }
  for (const auto& [name, bytes] : before) {
    EXPECT_EQ(headless_test::ReadWholeFile(Path(name)), bytes) << name;
    EXPECT_EQ(std::filesystem::last_write_time(Path(name)), times[name]) << name;
  }
}

TEST_F(ChartPicture, ALinkAtTheOutputStaysAndItsTargetIsWritten) {
  std::filesystem::create_directory(Path("pictures"));
  Put("pictures/months.svg", "old");
  ASSERT_EQ(chmod(Path("pictures/months.svg").c_str(), 0640), 0);
  std::filesystem::create_symlink("pictures/months.svg", Path("latest.svg"));
  const ChartResult r = Chart("months -o latest.svg");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(std::filesystem::is_symlink(Path("latest.svg")));
  EXPECT_NE(headless_test::ReadWholeFile(Path("pictures/months.svg")).find("<svg"), std::string::npos);
  struct stat st;
  ASSERT_EQ(stat(Path("pictures/months.svg").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  EXPECT_EQ(Chart("months --data -o /dev/null").status, 0);
  EXPECT_TRUE(std::filesystem::is_character_file("/dev/null"));
}

struct Png {
  int width = 0, height = 0;
  std::vector<uint32_t> pixels;
  uint32_t At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

Png ReadPng(const std::string& path) {
  Png png;
  cairo_surface_t* image = cairo_image_surface_create_from_png(path.c_str());
  EXPECT_EQ(cairo_surface_status(image), CAIRO_STATUS_SUCCESS) << path;
  png.width = cairo_image_surface_get_width(image);
  png.height = cairo_image_surface_get_height(image);
  const int stride = cairo_image_surface_get_stride(image);
  const unsigned char* data = cairo_image_surface_get_data(image);
  for (int y = 0; y < png.height; ++y)
    for (int x = 0; x < png.width; ++x)
      png.pixels.push_back(*reinterpret_cast<const uint32_t*>(data + y * stride + x * 4) & 0xFFFFFF);
  cairo_surface_destroy(image);
  return png;
}

// A bar is never thinner than a hairline nor wider than a bar reads: one
// month is a bar, not a wall; 240 months still show each month.
TEST_F(ChartPicture, BarsStayBetweenTheirLeastAndGreatestWidth) {
  for (const char* range : {"--from 2024-01 --to 2024-01", "--from 2024-01 --to 2024-04"}) {
    SCOPED_TRACE(range);
    ASSERT_EQ(Chart(std::string("months ") + range + " -o bars.png").status, 0);
    int colours = 0;
    const std::vector<Bar> bars = MeasureBars(Path("bars.png"), colours);
    ASSERT_FALSE(bars.empty());
    for (const Bar& bar : bars) {
      const double width = (bar.right - bar.left + 1) / kChartPngScale;
      EXPECT_LE(width, kChartBarMaxWidth + 1.5);
      EXPECT_GE(width, 8.0);
    }
  }
}

// The legend reads from the right: each swatch stands right of its label,
// expenses first (rightmost), then incomes.
TEST_F(ChartPicture, LegendSwatchesStandRightOfTheirLabels) {
  ASSERT_EQ(Chart("months -o legend.png").status, 0);
  const Png png = ReadPng(Path("legend.png"));
  const int y = static_cast<int>(66 * kChartPngScale);  // the legend's middle row (60 + 6.5 points)
  auto rightmost = [&](uint32_t colour) {
    for (int x = png.width - 1; x >= 0; --x)
      if (png.At(x, y) == colour) return x;
    return -1;
  };
  auto leftmost = [&](uint32_t colour) {
    for (int x = 0; x < png.width; ++x)
      if (png.At(x, y) == colour) return x;
    return -1;
  };
  const int expenseRight = rightmost(kExpense), expenseLeft = leftmost(kExpense);
  const int incomeRight = rightmost(kIncome);
  ASSERT_GT(expenseLeft, 0);
  ASSERT_GT(incomeRight, 0);
  EXPECT_NEAR(expenseRight, (kChartPageWidth - 30) * kChartPngScale, 3) << "the first swatch at the right edge";
  EXPECT_LT(incomeRight, expenseLeft);
  // The expense label (dark text) lies between the two swatches, left of its own.
  bool text = false;
  for (int x = incomeRight + 1; x < expenseLeft; ++x)
    for (int dy = -6; dy <= 6; ++dy) text = text || (png.At(x, y + dy) & 0xFFFFFF) < 0x404040;
  EXPECT_TRUE(text);
}

// The chart by categories is as high as its rows need: a few categories
// make a short picture; the rows of many keep their text readable.
TEST_F(ChartPicture, TheChartByCategoriesIsAsHighAsItsRows) {
  ASSERT_EQ(Chart("categories -o few.png").status, 0);
  const Png few = ReadPng(Path("few.png"));
  EXPECT_EQ(few.width, static_cast<int>(std::lround(kChartPageWidth * kChartPngScale)));
  EXPECT_LT(few.height, kChartPageHeight * kChartPngScale * 0.6);
  EXPECT_GE(few.height, kChartMinHeight * kChartPngScale - 1);
  // The rows reach down to near the bottom edge: the picture is not empty below.
  int lowest = 0;
  for (int y = 0; y < few.height; ++y)
    for (int x = 0; x < few.width; x += 2)
      if (few.At(x, y) != 0xFFFFFF) lowest = y;
  EXPECT_GT(lowest, few.height / 2);
}

// --linked with a month: earlier months revalued up to it, later ones
// brought back to it (January 1 %, February 2 %, March -0.5 %).
TEST_F(ChartPicture, LinkedToTheMoneyOfAChosenMonth) {
  ChartResult r = Chart("months --to 2024-04 --linked 2024-02 --data");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out,
            "month,expense,income,balance,index_change,so_far\n"
            "2024-01,505.00,1515.00,1010.00,1.000,0\n"
            "2024-02,1000.00,3000.00,2000.00,2.000,0\n"
            "2024-03,1470.59,4411.76,2941.18,-0.500,0\n"
            "2024-04,1970.64,5911.91,3941.28,0.000,0\n");
  r = Chart("months --to 2024-04 --linked --data");  // today's month, May
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("2024-01,512.52,"), std::string::npos) << r.out;  // 500 x 1.01 x 1.02 x 0.995
}

struct StatusCase {
  const char* args;
  int status;
  const char* says;  // part of the message
};

TEST_F(ChartPicture, BadRequestsEndWithTheirStatus) {
  const StatusCase cases[] = {
      {"months --from 2024-13 -o x.png", 2, "--from"},
      {"months --from 2023-01 -o x.png", 2, "outside the books"},
      {"months --from 2024-04 --to 2024-02 -o x.png", 2, "starts after"},
      {"category 0 -o x.png", 2, "1 to 100"},
      {"category 101 -o x.png", 2, "1 to 100"},
      {"category 7 -o x.png", 2, "nothing to draw"},
      {"months --from 2024-05 -o x.png", 2, "nothing to draw"},
      {"categories --from 2024-05 --to 2024-05 -o x.png", 2, "nothing to draw in 2024-05..2024-05"},
      {"categories --from 2024-05 --data", 2, "nothing to draw"},
      {"months --bogus -o x.png", 2, "unknown option"},
      {"pie -o x.png", 2, "unknown chart"},
      {"months", 2, "-o"},
      {"months -o x.gif", 2, ".pdf, .png or .svg"},
      {"months --linked 2024-5 -o x.png", 2, "2024-5"},
      {"months --linked 2023-12 -o x.png", 2, "--linked names a month outside"},
      {"months -C /nonexistent/books -o x.png", 1, "no books"},
      {"months -o /nonexistent/dir/x.png", 1, "cannot write"},
  };
  for (const StatusCase& c : cases) {
    const ChartResult r = Chart(c.args);
    EXPECT_EQ(r.status, c.status) << c.args << ": " << r.err;
    EXPECT_NE(r.err.find(c.says), std::string::npos) << c.args << ": " << r.err;
    EXPECT_FALSE(std::filesystem::exists(Path("x.png"))) << c.args;
  }
}

}  // namespace
