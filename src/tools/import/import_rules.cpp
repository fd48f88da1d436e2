// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/import/import_rules.h"

#include <cstdlib>
#include <sstream>

#include "core/store/records.h"

namespace {

// Carriage returns go with the blanks, so a file with CRLF line ends reads as one with LF. Text of
// blanks alone gives an empty string.
std::string Trimmed(const std::string& s) {
  const size_t begin = s.find_first_not_of(" \t\r");
  if (begin == std::string::npos) return "";
  const size_t end = s.find_last_not_of(" \t\r");
  return s.substr(begin, end - begin + 1);
}

std::string LowerAscii(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}

// The limit of three digits keeps atoi far from overflow; the range check then refuses 0 and
// numbers above kCategoryCount. `category` is written before that check, so it counts only on
// true.
bool ParseCategory(const std::string& text, int& category) {
  if (text.empty() || text.size() > 3) return false;
  for (char c : text)
    if (c < '0' || c > '9') return false;
  category = std::atoi(text.c_str());
  return category >= 1 && category <= kCategoryCount;
}

}  // namespace

bool ParseImportRules(const std::string& text, ImportRules& rules, std::string& error) {
  rules = ImportRules{};
  std::istringstream in(text);
  std::string raw;
  int number = 0;
  size_t open = 0;  // rules waiting for their category
  while (std::getline(in, raw)) {
    ++number;
    const std::string line = Trimmed(raw);
    const std::string where = "rules line " + std::to_string(number) + ": ";
    if (line.empty() || line[0] == '#' || line[0] == ';') continue;
    if (line.compare(0, 3, "if ") == 0 || line == "if") {
      const std::string pattern = Trimmed(line.substr(2));
      if (pattern.empty()) {
        error = where + "\"if\" needs a text or a /regular expression/";
        return false;
      }
      ImportRule rule;
      rule.line = number;
      // The length test keeps a lone "/", which is both front and back, from being cut as an
      // expression; it is matched as plain text.
      if (pattern.size() >= 2 && pattern.front() == '/' && pattern.back() == '/') {
        rule.isRegex = true;
        rule.text = pattern.substr(1, pattern.size() - 2);
        regex_t* compiled = new regex_t;
        const int code = regcomp(compiled, rule.text.c_str(), REG_EXTENDED | REG_ICASE | REG_NOSUB);
        if (code != 0) {
          char why[200];
          regerror(code, compiled, why, sizeof why);
          delete compiled;  // nothing was compiled to free
          error = where + "the regular expression /" + rule.text + "/ cannot be read: " + why;
          return false;
        }
        // Copies of a rule share one compiled expression. The deleter must call regfree before
        // delete, since regcomp allocates memory inside the struct.
        rule.regex = std::shared_ptr<regex_t>(compiled, [](regex_t* r) {
          regfree(r);
          delete r;
        });
      } else {
        rule.text = LowerAscii(pattern);
      }
      // A new "if" after a category starts a new group.
      if (open == 0 || (rules.rules.size() >= open && rules.rules.back().category != 0)) open = rules.rules.size() + 1;
      // `open` counts from 1. After "if A" and "if B" as the first rules it is still 1, so an
      // indented category fills rules 0 and 1 and then sets it back to 0.
      rules.rules.push_back(rule);
      continue;
    }
    if (line.compare(0, 9, "category ") == 0 || line == "skip") {
      int category = kSkipLine;
      if (line != "skip" && !ParseCategory(Trimmed(line.substr(9)), category)) {
        error = where + "a category is a number from 1 to 100";
        return false;
      }
      // `line` has lost its blanks, so only `raw` still tells a rule's category from the default
      // one.
      const bool indented = raw.find_first_not_of(" \t") > 0;
      if (indented) {
        bool any = false;
        // With no group open the loop starts at the end and changes nothing, which leaves `any`
        // false and gives the error below.
        for (size_t i = open == 0 ? rules.rules.size() : open - 1; i < rules.rules.size(); ++i)
          if (rules.rules[i].category == 0) {
            rules.rules[i].category = category;
            any = true;
          }
        if (!any) {
          error = where + "an indented \"" + (category == kSkipLine ? "skip" : "category") + "\" belongs under an \"if\"";
          return false;
        }
        open = 0;
      } else if (category == kSkipLine) {
        error = where + "\"skip\" belongs under an \"if\"";
        return false;
      } else {
        rules.defaultCategory = category;
      }
      continue;
    }
    error = where + "expected \"if PATTERN\", an indented \"category N\" or \"skip\", or \"category N\"";
    return false;
  }
  for (const ImportRule& r : rules.rules)
    if (r.category == 0) {
      error = "rules line " + std::to_string(r.line) + ": the \"if\" has no indented \"category N\" or \"skip\" after it";
      return false;
    }
  return true;
}

// Expressions see the description as it is, because REG_ICASE was compiled in; plain texts were
// lowered at parsing and need the lowered copy. A skip rule ends the search too, so its place
// among the rules matters.
int CategoryOf(const ImportRules& rules, const std::string& description) {
  const std::string lower = LowerAscii(description);
  for (const ImportRule& r : rules.rules) {
    const bool match = r.isRegex ? regexec(r.regex.get(), description.c_str(), 0, nullptr, 0) == 0 : lower.find(r.text) != std::string::npos;
    if (match) return r.category;
  }
  return rules.defaultCategory;
}
