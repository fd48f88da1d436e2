// SPDX-License-Identifier: GPL-3.0-or-later
#include "programs/common/user_config.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Finds, reads and parses the user's settings file. LoadUserConfig gets the place from
// UserConfigPath, reads the text and hands it to ParseUserConfig, which touches no file and walks
// the text through views into it. A line that cannot be used becomes a warning and the next one is
// read, so one mistake does not cost the other settings.
std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

std::string Home() {
  const char* home = std::getenv("HOME");
  return home != nullptr ? home : "";
}

// With home "/home/u", "~/a" and "a" both give "/home/u/a", while "/a" stays as it is. "~bob/a" is
// no special form and gives "/home/u/~bob/a".
std::string InHome(std::string_view value, const std::string& home) {
  if (value == "~") return home;
  if (value.substr(0, 2) == "~/") value.remove_prefix(2);
  else if (!value.empty() && value[0] == '/') return std::string(value);
  return home + "/" + std::string(value);
}

}  // namespace

std::string UserConfigPath() {
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  // A relative XDG_CONFIG_HOME is passed over and HOME decides.
  if (xdg != nullptr && xdg[0] == '/') return std::string(xdg) + "/zorvik/config";
  const std::string home = Home();
  if (home.empty()) return "";
  return home + "/.config/zorvik/config";
}

UserConfig ParseUserConfig(std::string_view text, const std::string& home) {
  UserConfig config;
  int number = 0;
  while (!text.empty()) {
    const size_t end = text.find('\n');
    // Trim also drops a trailing '\r', so CRLF files read the same. On a last line without '\n',
    // end is npos and substr takes the rest.
    const std::string_view line = Trim(text.substr(0, end));
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    // Counted before blank lines and comments are skipped, so a warning gives the line's number in
    // the file.
    ++number;
    if (line.empty() || line[0] == '#') continue;
    const std::string where = "line " + std::to_string(number) + ": ";
    const size_t equals = line.find('=');
    if (equals == std::string_view::npos) {
      config.warnings.push_back(where + "no '=' (lines are key = value)");
      continue;
    }
    const std::string_view key = Trim(line.substr(0, equals));
    const std::string_view value = Trim(line.substr(equals + 1));
    std::string* setting = key == "drive-a" ? &config.driveA : key == "drive-b" ? &config.driveB : nullptr;
    if (setting == nullptr) {
      config.warnings.push_back(where + "unknown key '" + std::string(key) + "' (known: drive-a, drive-b)");
      continue;
    }
    // A refused line leaves the value of an earlier good one in place.
    if (value.empty()) {
      config.warnings.push_back(where + std::string(key) + " has no value");
      continue;
    }
    if (value[0] != '/' && home.empty()) {
      config.warnings.push_back(where + std::string(key) + " is not an absolute path and HOME is not set");
      continue;
    }
    *setting = InHome(value, home);
  }
  return config;
}

UserConfig LoadUserConfig() {
  UserConfig config;
  const std::string path = UserConfigPath();
  if (path.empty()) return config;
  std::FILE* in = std::fopen(path.c_str(), "rb");
  if (in == nullptr) {
    // A missing file or folder is the normal case and stays silent; other causes, such as a
    // refused permission, are reported.
    if (errno != ENOENT && errno != ENOTDIR) config.warnings.push_back(path + ": " + std::strerror(errno));
    return config;
  }
  std::string text;
  char buffer[4096];
  size_t got = 0;
  // A settings file is a few lines; anything past 64 KB is no settings file.
  while ((got = std::fread(buffer, 1, sizeof buffer, in)) > 0 && text.size() < 65536) text.append(buffer, got);
  // fread returns 0 at the end and on an error alike; ferror tells them apart and must be asked
  // before fclose.
  const bool failed = std::ferror(in) != 0;
  std::fclose(in);
  if (failed) {
    config.warnings.push_back(path + ": cannot be read");
    return config;
  }
  config = ParseUserConfig(text, Home());
  for (std::string& warning : config.warnings) warning = path + " " + warning;
  return config;
}
