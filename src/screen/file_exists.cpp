#include "screen/file_exists.h"

#include <algorithm>

#include "platform/files.h"

bool FileExists(std::string_view name) {
  name = name.substr(0, std::min<std::size_t>(name.size(), 14));
  // A result left pending by an earlier operation must not make an existing
  // file look missing.
  IOResult();
  DosFile f;
  Assign(f, name);
  Reset(f, 128);
  if (IOResult() != 0) return false;
  Close(f);
  IOResult();
  return true;
}
