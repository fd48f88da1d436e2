// SPDX-License-Identifier: GPL-3.0-or-later
#include "layout_tool.h"

#include <fribidi.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <vector>

#include "platform/cp862.h"

namespace layout_tool {

// Reports errors, converts text and reads or writes whole files for command-line tools. The file
// functions end a failure through Fail, whose constant false lets them print and return in one
// statement. DecodeUtf8 and LayOut fail silently and leave the message to their caller. Code
// points from the first are the form the second puts in visual order.
bool Fail(const std::string& path, int line, const std::string& message) {
  if (line > 0)
    std::fprintf(stderr, "%s:%d: error: %s\n", path.c_str(), line, message.c_str());
  else
    std::fprintf(stderr, "%s: error: %s\n", path.c_str(), message.c_str());
  return false;
}

std::string CodePointName(char32_t c) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "U+%04X", static_cast<unsigned>(c));
  return buffer;
}

bool DecodeUtf8(std::string_view in, std::u32string& out) {
  out.clear();
  std::size_t i = 0;
  while (i < in.size()) {
    const char32_t c = cp862::DecodeUtf8(in.data(), in.size(), i);
    // The decoder advances i itself and marks a malformed sequence with this value, which is no
    // code point. Characters decoded before it stay in out.
    if (c == 0xFFFFFFFF) return false;
    out.push_back(c);
  }
  return true;
}

bool LayOut(const std::u32string& logical, bool leftToRight, std::u32string& visual) {
  visual.clear();
  if (logical.empty()) return true;
  std::vector<FriBidiChar> in(logical.begin(), logical.end());
  std::vector<FriBidiChar> out(in.size() + 1, 0);
  FriBidiParType base = leftToRight ? FRIBIDI_PAR_LTR : FRIBIDI_PAR_RTL;
  if (fribidi_log2vis(in.data(), static_cast<FriBidiStrIndex>(in.size()), &base, out.data(), nullptr, nullptr,
                      nullptr) == 0)
    return false;
  // The buffer is one cell longer than the text, and that spare zero must stay out of the result.
  visual.assign(out.begin(), out.begin() + static_cast<std::ptrdiff_t>(in.size()));
  return true;
}

bool ReadWholeFile(const std::string& path, const std::string& what, std::string& text) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return Fail(path, 0, "cannot open " + what);
  text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  if (in.bad()) return Fail(path, 0, "cannot read " + what);
  return true;
}

bool WriteReplacing(const std::string& path, const std::string& what, const std::string& bytes) {
  const std::string temporary = path + ".tmp";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    if (!out) return Fail(temporary, 0, "cannot create " + what);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.close();
    // Closing flushes the buffer, so a full disk may show only now; checking before the close
    // would miss it.
    if (!out) {
      std::remove(temporary.c_str());
      return Fail(temporary, 0, "cannot write " + what);
    }
  }
  // Until this rename the target keeps its old content, and each failure path leaves it so.
  if (std::rename(temporary.c_str(), path.c_str()) != 0) {
    std::remove(temporary.c_str());
    return Fail(path, 0, "cannot replace " + what);
  }
  return true;
}

}  // namespace layout_tool
