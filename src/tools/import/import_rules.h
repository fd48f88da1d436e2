// SPDX-License-Identifier: GPL-3.0-or-later
// The rules that give each statement line its category, in the manner of
// the CSV rules of the plain-text accounting tools:
//
//     # comment
//     if שופרסל              a pattern: the description holds this text
//     if /^(פז|דלק|סונול)/     a regular expression (POSIX extended) between slashes
//       category 12           the category of a line a pattern above matches
//     if העברה לכרטיס
//       skip                  a line a pattern above matches is left out
//
//     category 40             outside any "if": the category of a line no
//                             rule matches
//
// Several "if" lines in a row share the category that follows them. Texts
// match without regard to the case of Latin letters. The rules are tried in
// the order of the file; the first that matches wins.
#pragma once

#include <regex.h>

#include <memory>
#include <string>
#include <vector>

struct ImportRule {
  int line = 0;           // line of the file
  std::string text;       // substring, or
  bool isRegex = false;   // a regular expression
  std::shared_ptr<regex_t> regex;  // POSIX extended, compiled
  int category = 0;       // or kSkipLine
};

// The "category" of a line a "skip" rule matches: it is not imported.
constexpr int kSkipLine = -1;

struct ImportRules {
  std::vector<ImportRule> rules;
  int defaultCategory = 0;  // 0 = none
};

// Reads the rules from a file's text (UTF-8). False with a reason naming
// the line.
bool ParseImportRules(const std::string& text, ImportRules& rules, std::string& error);

// The category of a description (UTF-8, reading order): the first rule that
// matches (kSkipLine for a "skip" rule), else the default (0 when there is
// none).
int CategoryOf(const ImportRules& rules, const std::string& description);
