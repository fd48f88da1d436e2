#include "app/maintenance/copy_file.h"

#include <algorithm>
#include <cctype>
#include <vector>

#include "app/maintenance/diskette.h"
#include "platform/cp862.h"
#include "platform/dos_results.h"
#include "platform/files.h"
#include "platform/front_end.h"
#include "screen/frame.h"
#include "screen/io_error.h"
#include "screen/message_box.h"

namespace {

constexpr std::string_view kNoRoomStart = " תקתעהל "_cp;
constexpr std::string_view kNoRoomEnd = " ןנוכב םוקמ קיפסמ ןיא"_cp;

std::string_view Cut(std::string_view name) {
  return name.substr(0, std::min(name.size(), kCopyNameLength));
}

bool HasDrive(std::string_view name) { return name.size() >= 2 && name[1] == ':'; }

char Upper(char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); }

// The drive a DOS name lives on: its prefix, or the current drive.
char DriveLetterOf(std::string_view name) { return HasDrive(name) ? Upper(name[0]) : CurrentDrive(); }

std::string_view BareName(std::string_view name) { return HasDrive(name) ? name.substr(2) : name; }

bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (Upper(a[i]) != Upper(b[i])) return false;
  return true;
}

// The name with its extension replaced; `spare` when that would be the name
// itself.
std::string WithExtension(std::string_view name, std::string_view ext, std::string_view spare) {
  const std::size_t start = HasDrive(name) ? 2 : 0;
  const std::size_t dot = name.rfind('.');
  std::string base(dot == std::string_view::npos || dot < start ? name : name.substr(0, dot));
  std::string out = base + "." + std::string(ext);
  if (SameName(out, name)) out = base + "." + std::string(spare);
  return out;
}

int RenameQuietly(std::string_view from, std::string_view to) {
  IOResult();
  DosFile f;
  Assign(f, from);
  Rename(f, to);
  return IOResult();
}

// The free bytes of a drive, or the code of why they cannot be read.
int64_t FreeBytes(char drive, int& code) {
  code = 0;
  if (drive < 'A' || drive > 'Z') {
    code = kBadDrive;
    return 0;
  }
  const int64_t free = DiskFree(static_cast<uint8_t>(drive - 'A' + 1));
  if (free < 0) code = drive <= 'C' ? kNotReady : kBadDrive;
  return free;
}

// Copies the open source into a new file `name`, in blocks of the copy
// buffer. Returns 0 or the code of the step that failed (a write that puts
// fewer bytes on the disk than it was given: 101, the disk is full).
int CopyInto(DosFile& source, const std::string& name, std::vector<uint8_t>& buffer) {
  DosFile out;
  Assign(out, name);
  Rewrite(out, 1);
  int code = IOResult();
  if (code) return code;
  for (;;) {
    uint16_t got = 0;
    BlockRead(source, buffer.data(), kCopyBufferSize, &got);
    code = IOResult();
    if (code || got == 0) break;
    uint16_t put = 0;
    BlockWrite(out, buffer.data(), got, &put);
    code = IOResult();
    if (!code && put < got) code = kWriteError;
    if (code) break;
  }
  Close(out);
  const int closed = IOResult();
  return code ? code : closed;
}

// The message shown when a drive lacks room for a file: names the file
// (without its drive) and the drive letter.
std::string NoRoomText(std::string_view target) {
  std::string text(BareName(target));
  text += kNoRoomStart;
  text += DriveLetterOf(target);
  text += kNoRoomEnd;
  return text;
}

void ShowNoRoom(std::string_view target) {
  MessageBox(10, kSingleFrame, kWaitForKey, 1, NoRoomText(target));
  ReadWholeKey();
}

}  // namespace

std::string TemporaryCopyName(std::string_view target) { return WithExtension(target, "$$N", "$$M"); }

std::string AsideName(std::string_view target) { return WithExtension(target, "$$O", "$$P"); }

int RemoveFile(std::string_view name) {
  IOResult();
  DosFile f;
  Assign(f, name);
  Erase(f);
  const int code = IOResult();
  return code == kNoSuchFile ? 0 : code;
}

int ReplaceWithNewFiles(std::span<const std::string> targets) {
  // A termination signal waits until the set is in place (or put back).
  BeginCriticalWrite();
  const std::size_t n = targets.size();
  std::vector<char> movedAside(n, 0);
  std::vector<char> placed(n, 0);
  int code = 0;
  // The old files step aside first, so that no new file ever needs a name
  // that is still taken.
  for (std::size_t i = 0; i < n && !code; ++i) {
    const std::string aside = AsideName(targets[i]);
    code = RemoveFile(aside);  // left over from a copy that was cut short
    if (code) break;
    const int moved = RenameQuietly(targets[i], aside);
    if (moved == kNoSuchFile) continue;  // nothing there yet
    code = moved;
    if (!code) movedAside[i] = 1;
  }
  for (std::size_t i = 0; i < n && !code; ++i) {
    code = RenameQuietly(TemporaryCopyName(targets[i]), targets[i]);
    if (!code) placed[i] = 1;
  }
  if (code) {
    for (std::size_t i = 0; i < n; ++i)
      if (placed[i]) RenameQuietly(targets[i], TemporaryCopyName(targets[i]));
    for (std::size_t i = 0; i < n; ++i)
      if (movedAside[i]) RenameQuietly(AsideName(targets[i]), targets[i]);
    for (std::size_t i = 0; i < n; ++i) RemoveFile(TemporaryCopyName(targets[i]));
    EndCriticalWrite();
    return code;
  }
  for (std::size_t i = 0; i < n; ++i)
    if (movedAside[i]) RemoveFile(AsideName(targets[i]));
  EndCriticalWrite();
  return 0;
}

bool CopyFileSet(std::span<const FileCopy> copies) {
  IOResult();  // a result left pending elsewhere is not this copy's to report
  const std::size_t n = copies.size();
  if (n == 0) return true;
  std::vector<DosFile> sources(n);
  std::vector<std::string> targets(n);
  std::vector<int64_t> sizes(n, 0);
  std::size_t opened = 0;
  int code = 0;

  // Every source is opened first: a missing one stops the set before
  // anything is written.
  for (std::size_t i = 0; i < n && !code; ++i) {
    targets[i] = std::string(Cut(copies[i].target));
    Assign(sources[i], Cut(copies[i].source));
    Reset(sources[i], 1);
    code = IOResult();
    if (code) break;
    opened = i + 1;
    sizes[i] = FileSize(sources[i]);
    code = IOResult();
  }

  // Room on each target's drive for all the copies going there; the old
  // files stay until the new ones are whole, so their room does not count.
  std::string noRoomFor;
  for (std::size_t i = 0; i < n && !code; ++i) {
    const char drive = DriveLetterOf(targets[i]);
    int64_t needed = 0;
    for (std::size_t j = 0; j <= i; ++j)
      if (DriveLetterOf(targets[j]) == drive) needed += sizes[j];
    const int64_t free = FreeBytes(drive, code);
    if (code) break;
    if (needed > free) {
      noRoomFor = targets[i];
      break;
    }
  }

  std::size_t started = 0;
  if (!code && noRoomFor.empty()) {
    std::vector<uint8_t> buffer(kCopyBufferSize);
    for (std::size_t i = 0; i < n && !code; ++i) {
      started = i + 1;
      code = CopyInto(sources[i], TemporaryCopyName(targets[i]), buffer);
    }
  }
  for (std::size_t i = 0; i < opened; ++i) Close(sources[i]);
  IOResult();  // the sources were only read

  if (code || !noRoomFor.empty()) {
    for (std::size_t i = 0; i < started; ++i) RemoveFile(TemporaryCopyName(targets[i]));
    if (!noRoomFor.empty()) ShowNoRoom(noRoomFor);
    else ReportIOError(code, 10, 10, 1);
    return false;
  }
  code = ReplaceWithNewFiles(targets);
  ReportIOError(code, 10, 10, 1);
  return code == 0;
}

bool CopyFile(std::string_view source, std::string_view target) {
  const FileCopy copy{std::string(Cut(source)), std::string(Cut(target))};
  return CopyFileSet(std::span<const FileCopy>(&copy, 1));
}

void SetFileDate(std::string_view name, uint16_t year, uint8_t month, uint8_t day) {
  IOResult();
  SetFileStamp(Cut(name), year, month, day);
  ReportIOError(IOResult(), 10, 10, 1);
}
