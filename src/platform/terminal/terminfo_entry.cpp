// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/terminal/terminfo_entry.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

namespace {

// Finds the compiled terminfo file of a terminal type and turns its bytes into a TerminfoEntry, in
// which capabilities are then looked up by short name. LoadTerminfoEntry walks the list from
// TerminfoDirectories, reads a candidate file whole and hands it to ParseTerminfoEntry, which
// moves a Reader through the sections in file order; the first candidate that parses wins. The
// lookups turn a name into an index through three fixed tables and check it against the entry's
// own length, since an entry may hold fewer capabilities than the standard order. Nothing is
// cached here: the result lives in the caller's entry.
constexpr int kLegacyMagic = 0432;    // numbers of 16 bits
constexpr int kWideNumberMagic = 01036;  // numbers of 32 bits
// tic writes nothing larger; a bigger file is not an entry.
constexpr size_t kMaxEntryBytes = 32768;

struct NamedIndex {
  std::string_view name;
  int index;
};

// The places of the capabilities the program uses in the standard order
// (the order every compiled entry follows).
constexpr NamedIndex kStrings[] = {
    {"bel", 1},     {"clear", 5},   {"ed", 7},      {"cup", 10},    {"civis", 13},
    {"cnorm", 16},  {"blink", 26},  {"bold", 27},   {"smcup", 28},  {"rev", 34},
    {"smul", 36},   {"sgr0", 39},   {"rmcup", 40},  {"kdch1", 59},  {"kcud1", 61},
    {"kf1", 66},    {"kf10", 67},   {"kf2", 68},    {"kf3", 69},    {"kf4", 70},
    {"kf5", 71},    {"kf6", 72},    {"kf7", 73},    {"kf8", 74},    {"kf9", 75},
    {"khome", 76},  {"kich1", 77},  {"kcub1", 79},  {"knp", 81},    {"kpp", 82},
    {"kcuf1", 83},  {"kcuu1", 87},  {"kcbt", 148},  {"smam", 151},  {"rmam", 152},
    {"kend", 164},  {"kf11", 216},  {"kf12", 217},  {"kf49", 254},  {"kf50", 255},
    {"kf51", 256},  {"kf52", 257},  {"kf53", 258},  {"kf54", 259},  {"kf55", 260},
    {"kf56", 261},  {"kf57", 262},  {"kf58", 263},  {"setaf", 359}, {"setab", 360},
};
constexpr NamedIndex kNumbers[] = {{"colors", 13}};
constexpr NamedIndex kFlags[] = {{"gn", 6}, {"hc", 7}};

template <size_t N>
int IndexOf(const NamedIndex (&table)[N], std::string_view name) {
  for (const NamedIndex& n : table)
    if (n.name == name) return n.index;
  return -1;
}

// Reads the little-endian integers of the file, watching its end.
class Reader {
 public:
  explicit Reader(std::string_view bytes) : bytes_(bytes) {}
  bool Short(int32_t& v) {
    // pos_ never passes the size, so the subtraction cannot wrap. A failed read leaves both v and
    // the position as they were.
    if (bytes_.size() - pos_ < 2) return false;
    const auto lo = static_cast<uint8_t>(bytes_[pos_]);
    const auto hi = static_cast<uint8_t>(bytes_[pos_ + 1]);
    // The cast to int16_t brings back the sign: FF FF gives -1 (absent) and FE FF gives -2
    // (cancelled), while 1A 01 gives 282, the legacy magic 0432.
    v = static_cast<int16_t>(static_cast<uint16_t>(lo | (hi << 8)));
    pos_ += 2;
    return true;
  }
  bool Int(int32_t& v) {
    if (bytes_.size() - pos_ < 4) return false;
    uint32_t u = 0;
    // Goes from the highest byte down, so 00 01 00 00 gives 256.
    for (int i = 3; i >= 0; --i) u = (u << 8) | static_cast<uint8_t>(bytes_[pos_ + static_cast<size_t>(i)]);
    v = static_cast<int32_t>(u);
    pos_ += 4;
    return true;
  }
  bool Take(size_t n, std::string_view& out) {
    if (bytes_.size() - pos_ < n) return false;
    out = bytes_.substr(pos_, n);
    pos_ += n;
    return true;
  }
  size_t Position() const { return pos_; }

 private:
  std::string_view bytes_;
  size_t pos_ = 0;
};

bool ReadWholeFile(const std::string& path, std::string& out) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  // One byte more than an entry may have: filling it tells a file that is too big from one of
  // exactly kMaxEntryBytes.
  out.resize(kMaxEntryBytes + 1);
  size_t got = 0;
  bool ok = true;
  while (got < out.size()) {
    const ssize_t n = read(fd, out.data() + got, out.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) ok = false;
    if (n <= 0) break;
    got += static_cast<size_t>(n);
  }
  close(fd);
  out.resize(got);
  return ok && got <= kMaxEntryBytes;
}

bool IsDirectory(const std::string& path) {
  const int fd = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  close(fd);
  return true;
}

}  // namespace

bool ParseTerminfoEntry(std::string_view bytes, TerminfoEntry& entry) {
  entry = TerminfoEntry{};
  Reader r(bytes);
  int32_t magic = 0, namesSize = 0, flagCount = 0, numberCount = 0, stringCount = 0, tableSize = 0;
  if (!r.Short(magic) || !r.Short(namesSize) || !r.Short(flagCount) || !r.Short(numberCount) ||
      !r.Short(stringCount) || !r.Short(tableSize))
    return false;
  if (magic != kLegacyMagic && magic != kWideNumberMagic) return false;
  // The counts are signed in the file and are cast to size_t below, where a negative one would
  // turn into a huge length.
  if (namesSize < 1 || flagCount < 0 || numberCount < 0 || stringCount < 0 || tableSize < 0)
    return false;

  std::string_view names, flags;
  if (!r.Take(static_cast<size_t>(namesSize), names) || !r.Take(static_cast<size_t>(flagCount), flags))
    return false;
  // The header takes 12 bytes, so names of 23 bytes and 38 flags end at 73, and one padding byte
  // moves the numbers to 74.
  if (r.Position() % 2 != 0) {  // the numbers start on an even byte
    std::string_view pad;
    if (!r.Take(1, pad)) return false;
  }
  entry.flags.reserve(flags.size());
  for (char f : flags) entry.flags.push_back(f == 1 ? 1 : 0);

  entry.numbers.resize(static_cast<size_t>(numberCount));
  for (int32_t& n : entry.numbers) {
    if (!(magic == kWideNumberMagic ? r.Int(n) : r.Short(n))) return false;
    // Keeps -2 (cancelled) apart from -1 and folds other negatives into -1; TerminfoNumber reports
    // both as -1.
    if (n < 0 && n != -2) n = -1;
  }
  entry.strings.resize(static_cast<size_t>(stringCount));
  for (int32_t& s : entry.strings)
    if (!r.Short(s)) return false;

  std::string_view table;
  if (!r.Take(static_cast<size_t>(tableSize), table)) return false;
  entry.table.assign(table);
  entry.table.push_back('\0');  // a last string without its NUL still ends
  // After this an offset is either -1 or inside the table, which TerminfoString relies on when it
  // adds it to the table's start.
  for (int32_t& s : entry.strings)
    if (s < 0 || s >= tableSize) s = -1;  // absent, cancelled, or pointing nowhere
  // What follows (the extended capabilities) is of no use here.
  return true;
}

std::vector<std::string> TerminfoDirectories() {
  std::vector<std::string> dirs;
  auto add = [&dirs](std::string dir) {
    if (dir.empty()) return;
    // A repeated directory keeps its first, higher place in the search.
    for (const std::string& d : dirs)
      if (d == dir) return;
    dirs.push_back(std::move(dir));
  };
  if (const char* t = std::getenv("TERMINFO"); t != nullptr) add(t);
  if (const char* home = std::getenv("HOME"); home != nullptr && home[0] != 0)
    add(std::string(home) + "/.terminfo");
  if (const char* list = std::getenv("TERMINFO_DIRS"); list != nullptr) {
    std::string_view rest(list);
    while (true) {
      const size_t colon = rest.find(':');
      // With "a::b" the parts are "a", "" and "b"; the last part has no colon after it, and substr
      // then takes all that is left.
      const std::string_view one = rest.substr(0, colon);
      add(one.empty() ? std::string("/etc/terminfo") : std::string(one));
      if (colon == std::string_view::npos) break;
      rest.remove_prefix(colon + 1);
    }
  }
  add("/etc/terminfo");
  add("/lib/terminfo");
  add("/usr/share/terminfo");
  return dirs;
}

bool LoadTerminfoEntry(std::string_view name, TerminfoEntry& entry) {
  // The name becomes the last component of a path, so it must be a plain file name; the empty test
  // also has to come before name[0] is read.
  if (name.empty() || name == "." || name == ".." || name.size() > 512 ||
      name.find('/') != std::string_view::npos)
    return false;
  char hex[3];
  // Without the unsigned cast, a first byte of 0x80 or above could be sign-extended and give more
  // than the two digits that fit.
  std::snprintf(hex, sizeof hex, "%02x", static_cast<unsigned char>(name[0]));
  std::string bytes;
  for (const std::string& dir : TerminfoDirectories()) {
    if (!IsDirectory(dir)) continue;
    for (const std::string& sub : {std::string(1, name[0]), std::string(hex)}) {
      if (ReadWholeFile(dir + "/" + sub + "/" + std::string(name), bytes) &&
          ParseTerminfoEntry(bytes, entry))
        return true;
    }
  }
  // A candidate that failed to parse may have left the entry half filled.
  entry = TerminfoEntry{};
  return false;
}

int TerminfoStringIndex(std::string_view name) { return IndexOf(kStrings, name); }
int TerminfoNumberIndex(std::string_view name) { return IndexOf(kNumbers, name); }
int TerminfoFlagIndex(std::string_view name) { return IndexOf(kFlags, name); }

const char* TerminfoString(const TerminfoEntry& entry, std::string_view name) {
  const int i = TerminfoStringIndex(name);
  if (i < 0 || static_cast<size_t>(i) >= entry.strings.size()) return nullptr;
  const int32_t offset = entry.strings[static_cast<size_t>(i)];
  // The pointer goes into the entry's own table, so it is good only while that entry lives
  // unchanged.
  return offset < 0 ? nullptr : entry.table.c_str() + offset;
}

int TerminfoNumber(const TerminfoEntry& entry, std::string_view name) {
  const int i = TerminfoNumberIndex(name);
  if (i < 0 || static_cast<size_t>(i) >= entry.numbers.size()) return -1;
  const int32_t n = entry.numbers[static_cast<size_t>(i)];
  return n < 0 ? -1 : n;
}

bool TerminfoFlag(const TerminfoEntry& entry, std::string_view name) {
  const int i = TerminfoFlagIndex(name);
  return i >= 0 && static_cast<size_t>(i) < entry.flags.size() && entry.flags[static_cast<size_t>(i)] != 0;
}

std::vector<std::string_view> TerminfoKnownStrings() {
  std::vector<std::string_view> names;
  for (const NamedIndex& n : kStrings) names.push_back(n.name);
  return names;
}
