// SPDX-License-Identifier: GPL-3.0-or-later
// Profiles: the settings of one bank's or card company's statements in a
// small text file, one setting a line as on the command line without the
// dashes ("date-column תאריך"), with the headings by which a statement is
// known ("heading תאריך", one a line) and a line about it ("about ...").
// They lie in the system's folder (/usr/share/zorvik/profiles) and in the
// user's ($XDG_CONFIG_HOME/zorvik/profiles); a user's profile of the same
// name takes the place of the system's.
#pragma once

#include <string>
#include <vector>

struct ImportProfile {
  std::string name;  // the file's name without ".profile"
  std::string path;
  std::string text;
  std::string about;
  std::vector<std::string> headings;  // compared as plain text, Latin letters lowered
};

// The folders read, system's first.
std::vector<std::string> ProfileFolders();

// Every profile of the folders, by name. Files that cannot be read are
// named in `warnings`.
std::vector<ImportProfile> LoadProfiles(std::vector<std::string>& warnings);

// A profile from its text (the headings and the line about it).
ImportProfile ParseProfile(const std::string& name, const std::string& path, const std::string& text);

// True when the headings of a row hold every heading of the profile.
bool ProfileFits(const ImportProfile& profile, const std::vector<std::string>& rowHeadings);
