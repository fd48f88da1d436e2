// SPDX-License-Identifier: GPL-3.0-or-later
// zorvik-print as a user runs it: the PDF, --text, reading standard input,
// usage errors and files that cannot be read or written.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "printout/print_command.h"
#include "printout/printout.h"
#include "printout/printout_pdf.h"
#include "sample_stream.h"
#include "zorvik_version.h"

namespace {

namespace fs = std::filesystem;

// Counts page objects by searching the raw bytes, so it relies on the page dictionaries being
// uncompressed and spelled with exactly this spacing. The page tree's "/Type /Pages" also contains
// the search text; comparing 12 characters instead of 11 leaves it out.
int CountPages(const std::string& pdf) {
  int pages = 0;
  for (std::size_t at = pdf.find("/Type /Page"); at != std::string::npos;
       at = pdf.find("/Type /Page", at + 1))
    if (pdf.compare(at, 12, "/Type /Pages") != 0) ++pages;
  return pages;
}

// A file that cannot be opened gives an empty string, not an error, so a PDF that was never
// written shows up in the tests as zero pages.
std::string ReadAll(const fs::path& path) {
  std::ifstream f(path, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

void WriteAll(const fs::path& path, const std::string& bytes) {
  std::ofstream f(path, std::ios::binary);
  f << bytes;
}

// Reads a stream back through the handle it was written with. C requires a flush or a seek between
// writing and reading; the rewind also makes the read start at the first byte.
std::string ReadBack(std::FILE* f) {
  std::fflush(f);
  std::rewind(f);
  std::string s;
  char buffer[4096];
  std::size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) s.append(buffer, n);
  return s;
}

// Calls the command in the test process, with temporary files standing in for the three standard
// streams and a fresh directory for each test. Run leaves what was written in out and err.
class PrintCommand : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp fills in the X's in place, so this must be a writable array and dir_ can only be
    // taken from it after the call.
    char pattern[] = "/tmp/zorvik-print-test-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
    in_ = std::tmpfile();
    out_ = std::tmpfile();
    err_ = std::tmpfile();
  }
  void TearDown() override {
    std::fclose(in_);
    std::fclose(out_);
    std::fclose(err_);
    fs::remove_all(dir_);
  }
  int Run(const std::vector<std::string>& args) {
    // Output and error streams are replaced on each call, so out and err never hold text of an
    // earlier run. in_ is kept as it stands: a test that feeds it must rewind it before each run.
    std::fclose(out_);
    std::fclose(err_);
    out_ = std::tmpfile();
    err_ = std::tmpfile();
    int status = RunPrintCommand(args, in_, out_, err_);
    out = ReadBack(out_);
    err = ReadBack(err_);
    return status;
  }
  std::string Path(const char* name) const { return (dir_ / name).string(); }

  fs::path dir_;
  std::FILE* in_ = nullptr;
  std::FILE* out_ = nullptr;
  std::FILE* err_ = nullptr;
  std::string out, err;
};

TEST_F(PrintCommand, WritesThePdfNextToThePrinterFile) {
  // Each sample ends with a form feed, so two in a row make two pages; the blank page after the
  // last one is not counted.
  WriteAll(Path("LPT1.PRN"), printout_test::SamplePrintout() + printout_test::SamplePrintout());
  ASSERT_EQ(Run({Path("LPT1.PRN")}), 0) << err;
  EXPECT_EQ(err, "");
  std::string pdf = ReadAll(Path("LPT1.pdf"));
  ASSERT_EQ(pdf.rfind("%PDF-", 0), 0u);
  EXPECT_EQ(CountPages(pdf), 2);
  EXPECT_FALSE(fs::exists(Path("LPT1.pdf.tmp")));
}

TEST_F(PrintCommand, OutputOptionAndDefaultNames) {
  WriteAll(Path("report"), printout_test::SamplePrintout());
  ASSERT_EQ(Run({"-o", Path("a.pdf"), Path("report")}), 0) << err;
  EXPECT_EQ(CountPages(ReadAll(Path("a.pdf"))), 1);
  ASSERT_EQ(Run({"--output=" + Path("b.pdf"), Path("report")}), 0) << err;
  EXPECT_TRUE(fs::exists(Path("b.pdf")));
  ASSERT_EQ(Run({Path("report")}), 0) << err;  // no extension: one is added
  EXPECT_TRUE(fs::exists(Path("report.pdf")));
}

TEST_F(PrintCommand, ALinkAtTheOutputStaysAndItsTargetIsWritten) {
  WriteAll(Path("LPT1.PRN"), printout_test::SamplePrintout());
  fs::create_directory(Path("papers"));
  WriteAll(Path("papers/month.pdf"), "old");
  // Mode 0640 differs from the 0644 a new file gets under the common umask 022, so a target
  // replaced by a new file would show in the check below.
  fs::permissions(Path("papers/month.pdf"), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read,
                  fs::perm_options::replace);
  // The link's target is relative to the directory holding the link, not to the current directory.
  fs::create_symlink("papers/month.pdf", Path("month.pdf"));
  ASSERT_EQ(Run({"-o", Path("month.pdf"), Path("LPT1.PRN")}), 0) << err;
  EXPECT_TRUE(fs::is_symlink(Path("month.pdf")));
  EXPECT_EQ(CountPages(ReadAll(Path("papers/month.pdf"))), 1);
  EXPECT_EQ(fs::status(Path("papers/month.pdf")).permissions(),
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  // Output to a device has to be written through. Renaming a finished file over the path would,
  // for a user allowed to do it, turn the device into a plain file.
  ASSERT_EQ(Run({"-o", "/dev/null", Path("LPT1.PRN")}), 0) << err;
  EXPECT_TRUE(fs::is_character_file("/dev/null"));
}

TEST_F(PrintCommand, TextGoesToStandardOutput) {
  std::string stream = printout_test::SamplePrintout();
  WriteAll(Path("LPT1.PRN"), stream);
  ASSERT_EQ(Run({"--text", Path("LPT1.PRN")}), 0) << err;
  EXPECT_EQ(out, PrintoutText(ParsePrinterStream(stream)));
  EXPECT_NE(out.find("תוירוגטק יפל הלבט"), std::string::npos);
  EXPECT_FALSE(fs::exists(Path("LPT1.pdf")));
}

TEST_F(PrintCommand, ReadsStandardInput) {
  std::string stream = printout_test::SamplePrintout();
  std::fwrite(stream.data(), 1, stream.size(), in_);
  std::rewind(in_);
  ASSERT_EQ(Run({"--text", "-"}), 0) << err;
  EXPECT_EQ(out, PrintoutText(ParsePrinterStream(stream)));
  std::rewind(in_);
  // The same input is used again, which works only because in_ was rewound after the previous run
  // read it to its end.
  ASSERT_EQ(Run({"-", "-o", Path("piped.pdf")}), 0) << err;
  EXPECT_EQ(CountPages(ReadAll(Path("piped.pdf"))), 1);
  std::rewind(in_);
  ASSERT_EQ(Run({"-"}), 0) << err;  // standard output, not a terminal here
  EXPECT_EQ(out.rfind("%PDF-", 0), 0u);
}

TEST_F(PrintCommand, BadUsageIsOneLineAndStatusTwo) {
  WriteAll(Path("x.pdf"), "abc");
  const std::vector<std::vector<std::string>> cases = {
      {},
      {"--bogus", "LPT1.PRN"},
      {"-x"},
      {"a", "b"},
      {"LPT1.PRN", "-o"},
      {"--output=", "LPT1.PRN"},
      {Path("x.pdf")},  // would overwrite its own input
  };
  for (const auto& args : cases) {
    SCOPED_TRACE(args.empty() ? "(none)" : args[0]);
    EXPECT_EQ(Run(args), 2);
    EXPECT_EQ(out, "");
    ASSERT_FALSE(err.empty());
    // The first newline must also be the last character, which proves exactly one complete line.
    EXPECT_EQ(err.find('\n'), err.size() - 1) << err;
  }
  EXPECT_EQ(ReadAll(Path("x.pdf")), "abc");
}

TEST_F(PrintCommand, HelpAndVersion) {
  EXPECT_EQ(Run({"--help"}), 0);
  EXPECT_NE(out.find("Usage: zorvik-print"), std::string::npos);
  EXPECT_NE(out.find("lp "), std::string::npos);
  EXPECT_EQ(err, "");
  EXPECT_EQ(Run({"--version"}), 0);
  EXPECT_EQ(out, "zorvik-print " ZORVIK_VERSION "\n");
}

TEST_F(PrintCommand, UnreadableInputSaysWhyAndWritesNothing) {
  EXPECT_EQ(Run({Path("LPT1.PRN")}), 1);
  EXPECT_NE(err.find("cannot read " + Path("LPT1.PRN")), std::string::npos) << err;
  EXPECT_NE(err.find("nothing printed yet"), std::string::npos) << err;
  EXPECT_FALSE(fs::exists(Path("LPT1.pdf")));

  // On Linux a directory can be opened for reading and fails only at the first read, so this takes
  // another path than the absent file above.
  fs::create_directory(Path("books.d"));
  EXPECT_EQ(Run({"--text", Path("books.d")}), 1);
  EXPECT_NE(err.find("directory"), std::string::npos) << err;
}

TEST_F(PrintCommand, UnwritableOutputSaysWhyAndKeepsTheOldFile) {
  WriteAll(Path("LPT1.PRN"), printout_test::SamplePrintout());
  EXPECT_EQ(Run({"-o", Path("no/such/dir/out.pdf"), Path("LPT1.PRN")}), 1);
  EXPECT_NE(err.find("cannot write"), std::string::npos) << err;
  // Into a directory it may not write (root ignores permissions: skip there).
  if (geteuid() != 0) {
    fs::create_directory(Path("locked"));
    WriteAll(Path("locked/LPT1.pdf"), "old");
    // Read and search without write: the old file can still be reached, but no entry can be
    // created or renamed in the directory.
    fs::permissions(Path("locked"), fs::perms::owner_read | fs::perms::owner_exec);
    EXPECT_EQ(Run({"-o", Path("locked/LPT1.pdf"), Path("LPT1.PRN")}), 1);
    // Write permission has to come back before TearDown, or remove_all could not delete the file
    // inside.
    fs::permissions(Path("locked"), fs::perms::owner_all);
    EXPECT_EQ(ReadAll(Path("locked/LPT1.pdf")), "old");
  }
}

TEST(PrintoutPdf, OnePageAPageOfTheStreamWithTheGlyphsFound) {
  std::string stream = printout_test::SamplePrintout();
  for (int i = 0; i < 70; ++i) stream += "row " + std::to_string(i) + "\r\n";  // runs over a page
  PdfResult pdf = RenderPrintoutPdf(ParsePrinterStream(stream), "test");
  ASSERT_TRUE(pdf.ok) << pdf.error;
  EXPECT_EQ(pdf.pages, 3);
  EXPECT_EQ(CountPages(pdf.pdf), 3);
  EXPECT_EQ(pdf.warning, "");  // Hebrew and box drawing found in the installed fonts
}

TEST(PrintoutPdf, EmptyPrintoutIsOneBlankPage) {
  // The parser returns no pages at all for an empty stream, so the one page comes from the
  // renderer.
  PdfResult pdf = RenderPrintoutPdf(ParsePrinterStream(""), "empty");
  ASSERT_TRUE(pdf.ok) << pdf.error;
  EXPECT_EQ(pdf.pages, 1);
  EXPECT_EQ(CountPages(pdf.pdf), 1);
}

}  // namespace
