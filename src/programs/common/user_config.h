// SPDX-License-Identifier: GPL-3.0-or-later
// The user's own settings, read by both programs: a file of lines
// "key = value" in $XDG_CONFIG_HOME/zorvik/config (~/.config/zorvik/config
// when XDG_CONFIG_HOME is not set). Blank lines and lines starting with #
// are skipped. Keys:
//
//   drive-a = DIR    the directory standing for drive A: (where backups go)
//   drive-b = DIR    the directory standing for drive B:
//
// A DIR of ~ or beginning with ~/ is in the home folder, as is a relative
// one. The command line and the environment (ZORVIK_DRIVE_A, _B) win over
// the file; the file wins over the defaults (A and B in the books folder).
#pragma once

#include <string>
#include <string_view>
#include <vector>

struct UserConfig {
  std::string driveA, driveB;         // absolute paths, "" when not set
  std::vector<std::string> warnings;  // lines of the file not understood, one each
};

// The file's path; "" when neither XDG_CONFIG_HOME (absolute) nor HOME is set.
std::string UserConfigPath();

// The settings in `text`; `home` is the home folder. A warning names the
// line and what is wrong with it; a later line wins over an earlier one.
UserConfig ParseUserConfig(std::string_view text, const std::string& home);

// The settings of the user's file; nothing (and no warning) when there is
// no file. A file that cannot be read is one warning.
UserConfig LoadUserConfig();
