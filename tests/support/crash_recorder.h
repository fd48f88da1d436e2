// SPDX-License-Identifier: GPL-3.0-or-later
// A crash harness for the program's file writes, in the manner of the crash
// tests of embedded databases: it watches every call that changes the disk
// (create, write, truncate, sync, directory sync, rename, remove, close)
// through the file layer's seam and, just before each, takes the images of
// the folders that a crash at that point can leave:
//   - "kept": the files as they are (the process killed; the system kept
//     everything it was given);
//   - "lost": only what was made durable (the power gone): each file's
//     content as at its last sync, each folder's entries as at its last
//     directory sync; a file whose entry is durable but whose content never
//     was synced is empty;
//   - "torn": a write in progress that put only part of its bytes (its
//     first byte, its first half; more split points with the environment
//     variable ZORVIK_CRASH_SPLITS), on top of the kept files.
// The recorder keeps the durable state per file (by inode) and per folder
// entry. Identical images are kept once; the counts say how many crash
// points and variants gave them.
//
// Free of GoogleTest.
#pragma once

#include <cstddef>
#include <map>
#include <set>
#include <string>
#include <vector>

// The files of the watched folders: "MOVE.DAT", "A/MOVE.DAT", ...
using FolderImage = std::map<std::string, std::string>;

struct CrashImage {
  std::string where;  // the crash point and variant, for messages
  FolderImage files;
};

struct CrashCounts {
  int points = 0;    // disk calls at which a crash was modelled
  int variants = 0;  // images taken (points x variants)
  int torn = 0;      // of them, torn writes
};

// Starts watching: `root` is the books folder; `subfolders` ("A", "B") lie
// in it. Everything there now counts as durable.
void StartCrashRecorder(const std::string& root, const std::vector<std::string>& subfolders);
// Takes the images of one more crash point by hand (after the operation
// returned: everything it said was done must be durable).
void RecordCrashPointNow(const std::string& where);
// Stops watching; the distinct images and the counts.
std::vector<CrashImage> StopCrashRecorder(CrashCounts& counts);

// The files of the folders as they are now.
FolderImage ReadFolders(const std::string& root, const std::vector<std::string>& subfolders);
// Makes the folders hold exactly these files (others removed).
bool WriteFolders(const std::string& root, const std::vector<std::string>& subfolders, const FolderImage& files);
