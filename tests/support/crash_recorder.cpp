// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/crash_recorder.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <utility>

#include "platform/file_seam.h"

namespace {

// All the recorder's state sits in the one global gRec, because the disk observer is a plain
// function that carries no context of its own. StartCrashRecorder fills the durable maps with a
// baseline, and after that only successful syncs seen by Observe change them. LostImage joins the
// two maps through the inode to build the state after a power cut.
struct Recorder {
  bool on = false;
  std::string root;
  std::vector<std::string> subfolders;
  // Keyed by inode so that synced content follows a file through a rename: bytes synced under one
  // name are found again under the new name once the folder's entries are taken anew.
  std::map<ino_t, std::string> durableContent;                 // by inode
  // The folder key is the full path as Folder() builds it, since Observe compares it with the path
  // of a directory sync.
  std::map<std::string, std::map<std::string, ino_t>> durableEntries;  // folder -> name -> inode
  std::vector<size_t> splits;                                  // torn-write split points (0 = half)
  std::set<FolderImage> seen;
  std::vector<CrashImage> images;
  CrashCounts counts;
  int point = 0;
};
Recorder gRec;

std::string Folder(const std::string& sub) { return sub.empty() ? gRec.root : gRec.root + "/" + sub; }

std::string ReadPath(const std::string& path) {
  std::string bytes;
  // A file that cannot be opened reads as empty, the same as one of zero length.
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return bytes;
  char buf[65536];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) bytes.append(buf, n);
  std::fclose(f);
  return bytes;
}

// name -> inode of the regular files of a folder (the printer's file aside).
std::map<std::string, ino_t> Entries(const std::string& folder) {
  std::map<std::string, ino_t> out;
  DIR* d = opendir(folder.c_str());
  if (!d) return out;
  while (dirent* e = readdir(d)) {
    const std::string name = e->d_name;
    struct stat st;
    // lstat does not follow links, so symbolic links are left out, as are directories such as the
    // subfolders inside the root.
    if (lstat((folder + "/" + name).c_str(), &st) != 0 || !S_ISREG(st.st_mode) || name == "LPT1.PRN") continue;
    out[name] = st.st_ino;
  }
  closedir(d);
  return out;
}

std::string KeyOf(const std::string& sub, const std::string& name) { return sub.empty() ? name : sub + "/" + name; }

// The watched file an open descriptor belongs to ("" when none), and its
// inode.
std::string FileOfDescriptor(int fd, ino_t& ino) {
  char link[64];
  std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
  char target[4096];
  // readlink does not end the text with a zero byte, so the path below is built from the returned
  // length.
  const ssize_t n = readlink(link, target, sizeof target - 1);
  struct stat st;
  if (n <= 0 || fstat(fd, &st) != 0) return {};
  ino = st.st_ino;
  const std::string path(target, static_cast<size_t>(n));
  // Subfolders are tried before the root, and the empty entry is skipped here because the root's
  // prefix also matches every path in a subfolder.
  for (const std::string& sub : gRec.subfolders) {
    const std::string dir = Folder(sub) + "/";
    if (!sub.empty() && path.compare(0, dir.size(), dir) == 0) return KeyOf(sub, path.substr(dir.size()));
  }
  const std::string dir = gRec.root + "/";
  // Only files directly in the root count; a further slash means a folder that is not watched.
  if (path.compare(0, dir.size(), dir) == 0 && path.find('/', dir.size()) == std::string::npos)
    return path.substr(dir.size());
  return {};
}

void Keep(const std::string& where, FolderImage files) {
  // Counted before duplicates are dropped, so the variants can outnumber the images that are kept.
  ++gRec.counts.variants;
  if (!gRec.seen.insert(files).second) return;
  gRec.images.push_back({where, std::move(files)});
}

FolderImage LostImage() {
  FolderImage files;
  for (const std::string& sub : gRec.subfolders) {
    for (const auto& [name, ino] : gRec.durableEntries[Folder(sub)]) {
      const auto content = gRec.durableContent.find(ino);
      files[KeyOf(sub, name)] = content == gRec.durableContent.end() ? std::string() : content->second;
    }
  }
  return files;
}

const char* OpName(DiskOp op) {
  switch (op) {
    case DiskOp::Create: return "create";
    case DiskOp::Write: return "write";
    case DiskOp::Truncate: return "truncate";
    case DiskOp::Sync: return "sync";
    case DiskOp::SyncDirectory: return "directory sync";
    case DiskOp::Rename: return "rename";
    case DiskOp::Remove: return "remove";
    case DiskOp::Close: return "close";
  }
  return "?";
}

// A null event marks a point recorded by hand, which has no write in progress and so gives no torn
// images. A write of fewer than two bytes gives none either, as it cannot be split.
void TakeImages(const std::string& where, const DiskEvent* e) {
  ++gRec.counts.points;
  const FolderImage kept = ReadFolders(gRec.root, gRec.subfolders);
  Keep(where + ", kept", kept);
  Keep(where + ", lost", LostImage());
  if (e == nullptr || e->op != DiskOp::Write || e->size < 2) return;
  ino_t ino = 0;
  const std::string file = FileOfDescriptor(e->fd, ino);
  if (file.empty()) return;
  // Moving by 0 from the current position only asks for the offset, so the pending write still
  // lands where it would have.
  const off_t at = lseek(e->fd, 0, SEEK_CUR);
  if (at < 0) return;
  // A set, so that equal split points give one image: a 39-byte write is torn after 1 and 19
  // bytes, a 2-byte write only after 1.
  std::set<size_t> parts;
  for (size_t split : gRec.splits) {
    const size_t part = split == 0 ? e->size / 2 : split;
    if (part > 0 && part < e->size) parts.insert(part);
  }
  for (size_t part : parts) {
    FolderImage torn = kept;
    std::string& bytes = torn[file];
    // With a 78-byte file and a 39-byte write at its end, the half split grows the image to 97
    // bytes before the 19 bytes are laid in. A write inside the file leaves its length alone, and
    // a gap before the write is filled with zeros.
    if (bytes.size() < static_cast<size_t>(at) + part) bytes.resize(static_cast<size_t>(at) + part, '\0');
    bytes.replace(static_cast<size_t>(at), part, static_cast<const char*>(e->data), part);
    ++gRec.counts.torn;
    Keep(where + ", torn after " + std::to_string(part) + " of " + std::to_string(e->size) + " bytes", torn);
  }
}

// Called both before and after a disk call. The images are taken before, and the durable state
// moves on only after, so a crash at a sync still shows what was durable without that sync.
void Observe(const DiskEvent& e) {
  if (!gRec.on) return;
  if (!e.done) {
    std::string where = "crash at disk call " + std::to_string(++gRec.point) + " (" + OpName(e.op);
    // Without a slash rfind gives npos, and adding 1 wraps to 0, so the whole path is used.
    if (!e.path.empty()) where += " " + std::string(e.path.substr(e.path.rfind('/') + 1));
    if (e.fd >= 0) {
      ino_t ino = 0;
      const std::string file = FileOfDescriptor(e.fd, ino);
      if (!file.empty()) where += " " + file;
    }
    where += ")";
    TakeImages(where, &e);
    return;
  }
  // A call that failed made nothing durable.
  if (e.result != 0) return;
  if (e.op == DiskOp::Sync) {
    ino_t ino = 0;
    if (FileOfDescriptor(e.fd, ino).empty()) return;
    char link[64];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", e.fd);
    // Opening the descriptor's link gives a separate file position, so reading the whole file does
    // not disturb the program's own. The entire content becomes durable, not just what was written
    // through this descriptor.
    gRec.durableContent[ino] = ReadPath(link);
  } else if (e.op == DiskOp::SyncDirectory) {
    const std::string dir(e.path);
    // The paths must match exactly. The folder's whole entry map is replaced, so its creations,
    // renames and removals up to now become durable together.
    for (const std::string& sub : gRec.subfolders)
      if (Folder(sub) == dir) gRec.durableEntries[dir] = Entries(dir);
  }
}

}  // namespace

FolderImage ReadFolders(const std::string& root, const std::vector<std::string>& subfolders) {
  FolderImage files;
  for (const std::string& sub : subfolders) {
    const std::string folder = sub.empty() ? root : root + "/" + sub;
    for (const auto& [name, ino] : Entries(folder)) files[KeyOf(sub, name)] = ReadPath(folder + "/" + name);
  }
  return files;
}

// All folders are emptied before the first file is written. The printer's file survives, because
// Entries does not list it.
bool WriteFolders(const std::string& root, const std::vector<std::string>& subfolders, const FolderImage& files) {
  for (const std::string& sub : subfolders) {
    const std::string folder = sub.empty() ? root : root + "/" + sub;
    mkdir(folder.c_str(), 0755);
    for (const auto& [name, ino] : Entries(folder)) std::remove((folder + "/" + name).c_str());
  }
  for (const auto& [key, bytes] : files) {
    FILE* f = std::fopen((root + "/" + key).c_str(), "wb");
    if (!f) return false;
    // The result is held back so that the file is closed even after a short write; a failing close
    // counts too, since buffered bytes may only be written then.
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    if (std::fclose(f) != 0 || !ok) return false;
  }
  return true;
}

void StartCrashRecorder(const std::string& root, const std::vector<std::string>& subfolders) {
  gRec = Recorder{};
  gRec.root = root;
  gRec.subfolders = subfolders;
  // The root, as the empty name, is watched even when the caller lists only subfolders.
  if (std::find(gRec.subfolders.begin(), gRec.subfolders.end(), std::string()) == gRec.subfolders.end())
    gRec.subfolders.insert(gRec.subfolders.begin(), std::string());
  for (const std::string& sub : gRec.subfolders) {
    const std::string folder = Folder(sub);
    gRec.durableEntries[folder] = Entries(folder);
    for (const auto& [name, ino] : gRec.durableEntries[folder]) gRec.durableContent[ino] = ReadPath(folder + "/" + name);
  }
  gRec.splits = {1, 0};
  if (const char* more = std::getenv("ZORVIK_CRASH_SPLITS")) {
    // More split points: every n-th byte of each write.
    const long every = std::strtol(more, nullptr, 10);
    // Text that is not a number parses as 0 and adds nothing. A value of 512 adds 512, 1024 and so
    // on up to 69632; TakeImages skips those that do not fall inside a given write.
    if (every > 0)
      for (size_t at = static_cast<size_t>(every); at < 70000; at += static_cast<size_t>(every)) gRec.splits.push_back(at);
  }
  // Switched on last, so that the baseline is complete before the first event arrives.
  gRec.on = true;
  SetDiskObserver(Observe);
}

void RecordCrashPointNow(const std::string& where) {
  if (gRec.on) TakeImages(where, nullptr);
}

std::vector<CrashImage> StopCrashRecorder(CrashCounts& counts) {
  // The observer goes first, then the results are taken out, because resetting gRec discards
  // everything it holds.
  SetDiskObserver(nullptr);
  gRec.on = false;
  counts = gRec.counts;
  std::vector<CrashImage> images = std::move(gRec.images);
  gRec = Recorder{};
  return images;
}
