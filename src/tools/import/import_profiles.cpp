// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/import/import_profiles.h"

#include <dirent.h>

#include <algorithm>
#include <cstdlib>
#include <sstream>

#include "tools/common/tool_output.h"
#include "tools/import/statement_text.h"

#ifndef ZORVIK_PROFILE_DIR
#define ZORVIK_PROFILE_DIR "/usr/share/zorvik/profiles"
#endif

namespace {

// Changes the bytes A to Z alone, whatever the locale, so the bytes of other UTF-8 letters pass
// through untouched.
std::string LowerAscii(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}

constexpr const char* kSuffix = ".profile";

}  // namespace

// The order matters: LoadProfiles lets a later folder replace profiles of an earlier one, so the
// user's folder comes after the system's.
std::vector<std::string> ProfileFolders() {
  std::vector<std::string> folders;
  const char* system = std::getenv("ZORVIK_PROFILES");
  folders.push_back(system != nullptr && *system != '\0' ? system : ZORVIK_PROFILE_DIR);
  const char* config = std::getenv("XDG_CONFIG_HOME");
  const char* home = std::getenv("HOME");
  // A relative XDG_CONFIG_HOME is ignored, and HOME is tried instead; with neither usable, the
  // system folder stands alone.
  if (config != nullptr && config[0] == '/') folders.push_back(std::string(config) + "/zorvik/profiles");
  else if (home != nullptr && *home != '\0') folders.push_back(std::string(home) + "/.config/zorvik/profiles");
  return folders;
}

ImportProfile ParseProfile(const std::string& name, const std::string& path, const std::string& text) {
  ImportProfile p;
  p.name = name;
  p.path = path;
  p.text = text;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    const std::string plain = PlainText(line);
    // Headings are lowered here because ProfileFits compares them exactly with row headings that
    // are already lowered: "heading Date" is kept as "date". Each such line adds one, while a
    // repeated "about" replaces the last.
    if (plain.rfind("heading ", 0) == 0) p.headings.push_back(LowerAscii(PlainText(plain.substr(8))));
    else if (plain.rfind("about ", 0) == 0) p.about = plain.substr(6);
  }
  return p;
}

std::vector<ImportProfile> LoadProfiles(std::vector<std::string>& warnings) {
  std::vector<ImportProfile> profiles;
  for (const std::string& folder : ProfileFolders()) {
    DIR* dir = opendir(folder.c_str());
    // A folder that can't be opened is passed over without a warning.
    if (dir == nullptr) continue;
    std::vector<std::string> names;
    while (const dirent* e = readdir(dir)) {
      const std::string n = e->d_name;
      if (n.size() > std::string(kSuffix).size() && n.compare(n.size() - 8, 8, kSuffix) == 0) names.push_back(n);
    }
    closedir(dir);
    // readdir promises no order; sorting keeps the order of profiles and warnings the same from
    // run to run.
    std::sort(names.begin(), names.end());
    for (const std::string& n : names) {
      const std::string path = folder + "/" + n;
      std::string text, error;
      if (!ReadToolInput(path, text, error)) {
        warnings.push_back(error);
        continue;
      }
      // The name is the file name less its 8-character suffix: "bank.profile" has 12, so 4 remain,
      // "bank".
      ImportProfile p = ParseProfile(n.substr(0, n.size() - 8), path, text);
      if (p.headings.empty()) {
        warnings.push_back(path + ": no \"heading\" line: the profile is used only when named (--profile)");
      }
      const auto same = std::find_if(profiles.begin(), profiles.end(),
                                     [&](const ImportProfile& q) { return q.name == p.name; });
      // The replacement takes the old profile's place in the list, so names stay unique.
      if (same != profiles.end()) *same = p;
      else profiles.push_back(p);
    }
  }
  return profiles;
}

bool ProfileFits(const ImportProfile& profile, const std::vector<std::string>& rowHeadings) {
  // Without this check the loop would find nothing missing, and a profile without headings would
  // fit every statement.
  if (profile.headings.empty()) return false;
  // Every heading must be present, in any order; extra columns in the row do no harm.
  for (const std::string& h : profile.headings)
    if (std::find(rowHeadings.begin(), rowHeadings.end(), h) == rowHeadings.end()) return false;
  return true;
}
