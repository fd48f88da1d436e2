// SPDX-License-Identifier: GPL-3.0-or-later
// zorvik-print: command line, reading the stream, writing the result.
#include "printout/print_command.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/host_file.h"
#include "printout/printout.h"
#include "printout/printout_pdf.h"
#include "zorvik_version.h"

namespace {

// Runs the printer stream converter as one pass: parse the arguments, choose the output, read the
// input whole, convert it in memory, then write the result. RunPrintCommand drives the steps and
// takes its streams as parameters, so messages and output go where the caller wants. Output
// conflicts are refused before any input is read, and the output is written only once the
// conversion has succeeded. The exit status is 0 for success, 1 for a failed read, conversion or
// write, and 2 for wrong usage.
constexpr const char* kUsage =
    "Usage: zorvik-print [--text] [-o OUT] FILE\n"
    "Turns ZORVIK's printer output (LPT1.PRN in the books directory: CP862 text\n"
    "with Epson printer codes) into a PDF on A4 pages, or into UTF-8 text.\n"
    "\n"
    "  FILE              the printer stream; - reads standard input\n"
    "  -o, --output OUT  write to OUT (- is standard output). Default: FILE with\n"
    "                    the extension .pdf; standard output for --text or FILE -\n"
    "  --text            UTF-8 text instead of a PDF: one line a printed line,\n"
    "                    printer codes dropped, pages separated by a line that\n"
    "                    holds only a form feed character\n"
    "  --help            show this text\n"
    "  --version         show the version\n"
    "\n"
    "To print on paper:  zorvik-print ~/zorvik/LPT1.PRN && lp ~/zorvik/LPT1.pdf\n";

struct PrintOptions {
  bool text = false;
  std::string input;
  std::string output;  // "" = the default
};

int UsageError(std::FILE* err, const std::string& message) {
  std::fprintf(err, "zorvik-print: %s (try --help)\n", message.c_str());
  return 2;
}

// FILE with its extension replaced by .pdf.
std::string DefaultPdfName(const std::string& input) {
  std::size_t slash = input.rfind('/');
  std::size_t dot = input.rfind('.');
  std::size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
  // A dot counts only inside the file name and not as its first character: "books/LPT1.PRN" gives
  // "books/LPT1.pdf", but "a.b/LPT1" gives "a.b/LPT1.pdf" and ".prn" gives ".prn.pdf".
  if (dot == std::string::npos || dot <= nameStart) return input + ".pdf";
  return input.substr(0, dot) + ".pdf";
}

bool ReadStream(std::FILE* f, std::string& bytes) {
  char buffer[65536];
  std::size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) bytes.append(buffer, n);
  // fread returns 0 both at the end and on an error; ferror tells the two apart.
  return !std::ferror(f);
}

// Reads a whole file; on failure `error` says why.
bool ReadFile(const std::string& path, std::string& bytes, std::string& error) {
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    error = std::strerror(errno);
    if (errno == ENOENT) error += " (nothing printed yet?)";
    return false;
  }
  struct stat st;
  // Opening a directory for reading succeeds on Linux and only read fails, so it is caught here
  // with a clearer message. If fstat itself fails, reading goes on and reports its own error.
  if (fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
    close(fd);
    error = "it is a directory";
    return false;
  }
  char buffer[65536];
  for (;;) {
    ssize_t n = read(fd, buffer, sizeof buffer);
    // A signal interrupted the call before it read anything; try again.
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      error = std::strerror(errno);
      close(fd);
      return false;
    }
    if (n == 0) break;
    bytes.append(buffer, static_cast<std::size_t>(n));
  }
  close(fd);
  return true;
}

// Parses the arguments; returns -1 to go on, otherwise the exit status.
int ParseArguments(const std::vector<std::string>& args, PrintOptions& options, std::FILE* out,
                   std::FILE* err) {
  bool haveInput = false;
  bool onlyFiles = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // After "--" a name may begin with a dash, but a lone "-" still means standard input, because
    // RunPrintCommand compares the text alone.
    if (!onlyFiles && a == "--") {
      onlyFiles = true;
    } else if (!onlyFiles && (a == "--help" || a == "-h")) {
      // Ends the parse at once, so arguments after --help are not checked.
      std::fputs(kUsage, out);
      return 0;
    } else if (!onlyFiles && a == "--version") {
      std::fputs("zorvik-print " ZORVIK_VERSION "\n", out);
      return 0;
    } else if (!onlyFiles && a == "--text") {
      options.text = true;
    } else if (!onlyFiles && (a == "-o" || a == "--output")) {
      if (i + 1 >= args.size()) return UsageError(err, a + " needs a file name");
      // The next argument is taken as it stands, even with a leading dash, which is how "-o -"
      // selects standard output. A later -o replaces an earlier one.
      options.output = args[++i];
      if (options.output.empty()) return UsageError(err, a + " needs a file name");
    } else if (!onlyFiles && a.rfind("--output=", 0) == 0) {
      // "--output=" is 9 characters long; the rest is the name.
      options.output = a.substr(9);
      if (options.output.empty()) return UsageError(err, "--output needs a file name");
    } else if (!onlyFiles && a.size() > 1 && a[0] == '-') {
      // A lone "-" is too short for this branch and falls through to be the input.
      return UsageError(err, "unknown option " + a);
    } else {
      if (haveInput) return UsageError(err, "one printer file at a time, not also " + a);
      if (a.empty()) return UsageError(err, "empty file name");
      options.input = a;
      haveInput = true;
    }
  }
  if (!haveInput) return UsageError(err, "which printer file? e.g. zorvik-print ~/zorvik/LPT1.PRN");
  return -1;
}

}  // namespace

int RunPrintCommand(const std::vector<std::string>& args, std::FILE* in, std::FILE* out,
                    std::FILE* err) {
  PrintOptions options;
  int status = ParseArguments(args, options, out, err);
  if (status >= 0) return status;

  bool fromStdin = options.input == "-";
  std::string output = options.output;
  // A PDF read from standard input has no file name to derive one from, so it goes to standard
  // output, as text does.
  if (output.empty()) output = options.text || fromStdin ? "-" : DefaultPdfName(options.input);
  bool toStdout = output == "-";
  // This also catches the default name: an input already called LPT1.pdf would get itself as
  // output.
  if (!fromStdin && !toStdout && output == options.input)
    return UsageError(err, "the output would overwrite " + options.input + "; name another with -o");
  // Applies to --text never, and to a PDF only when the stream is a terminal; a pipe or a
  // redirected file is accepted.
  if (!options.text && toStdout && isatty(fileno(out)))
    return UsageError(err, "will not write a PDF to a terminal; name a file with -o");

  std::string bytes;
  if (fromStdin) {
    if (!ReadStream(in, bytes)) {
      std::fprintf(err, "zorvik-print: cannot read standard input: %s\n", std::strerror(errno));
      return 1;
    }
  } else {
    std::string error;
    if (!ReadFile(options.input, bytes, error)) {
      std::fprintf(err, "zorvik-print: cannot read %s: %s\n", options.input.c_str(), error.c_str());
      return 1;
    }
  }

  Printout printout = ParsePrinterStream(bytes);
  std::string result;
  if (options.text) {
    result = PrintoutText(printout);
  } else {
    std::string title = fromStdin ? "ZORVIK printout" : "ZORVIK printout: " + options.input;
    PdfResult pdf = RenderPrintoutPdf(printout, title);
    if (!pdf.ok) {
      std::fprintf(err, "zorvik-print: cannot make the PDF: %s\n", pdf.error.c_str());
      return 1;
    }
    // A warning does not stop the run: the PDF is still written and the status can still be 0.
    if (!pdf.warning.empty()) std::fprintf(err, "zorvik-print: warning: %s\n", pdf.warning.c_str());
    result = std::move(pdf.pdf);
  }

  if (toStdout) {
    // The flush belongs to the test, because fwrite may only have filled the buffer and a full
    // disk would show up later.
    if (std::fwrite(result.data(), 1, result.size(), out) != result.size() || std::fflush(out) != 0) {
      std::fprintf(err, "zorvik-print: cannot write standard output: %s\n", std::strerror(errno));
      return 1;
    }
    return 0;
  }
  std::string error;
  if (!WriteHostFile(output, result, error)) {
    std::fprintf(err, "zorvik-print: cannot write %s: %s\n", output.c_str(), error.c_str());
    return 1;
  }
  return 0;
}
