// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/file_probe.h"

#include "platform/dos_results.h"
#include "platform/files.h"
#include "platform/io_result.h"

// Answers by really opening the file and reading its size, with the caller's pending I/O result
// taken out first and put back last.
FileProbe ProbeFile(std::string_view dosName) {
  const int pending = IOResult();
  FileProbe probe;
  DosFile f;
  Assign(f, dosName);
  probe.code = Reset(f, 1);
  probe.present = probe.code == 0;
  probe.missing = probe.code == kNoSuchFile;
  if (probe.present) {
    int sizeCode = 0;
    const int32_t size = FileSize(f, &sizeCode);
    if (sizeCode == 0) probe.size = size;
    probe.code = Close(f);
  }
  IOResult();  // the probe's own failure is the probe's answer
  // SetIOResult ignores 0, so the read above is what clears the probe's code.
  SetIOResult(pending);
  return probe;
}
