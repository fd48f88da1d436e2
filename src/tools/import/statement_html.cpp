// SPDX-License-Identifier: GPL-3.0-or-later
// HTML tables, as some banks save a statement (often with an .xls name),
// read with libxml2's HTML parser: no network, no entities loaded.
#include <libxml/HTMLparser.h>
#include <libxml/tree.h>

#include <cctype>
#include <cstring>

#include "tools/import/statement_file.h"

namespace {

// The charset a page names in a <meta> element; "" when none.
std::string MetaCharset(const std::string& bytes) {
  // The search covers the first 64 KiB of the page, so a charset declared after that point counts
  // as none.
  std::string head = bytes.substr(0, 1 << 16);
  // Lower case lets the finds below match <META CHARSET=...> too, and the charset is returned in
  // lower case. The cast to unsigned char is needed because tolower is undefined for negative
  // values, which bytes from 0x80 can be.
  for (char& c : head) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  for (size_t meta = head.find("<meta"); meta != std::string::npos; meta = head.find("<meta", meta + 1)) {
    const size_t end = head.find('>', meta);
    const size_t at = head.find("charset", meta);
    // A "charset" past this element's '>' belongs to something later in the page, so the search
    // moves on to the next <meta>.
    if (at == std::string::npos || (end != std::string::npos && at > end)) continue;
    // Skips the 7 letters of "charset", then blanks, '=' and quotes. Both charset="utf-8" and
    // content="text/html; charset=utf-8" therefore give utf-8.
    size_t v = at + 7;
    while (v < head.size() && (head[v] == ' ' || head[v] == '=' || head[v] == '"' || head[v] == '\'')) ++v;
    size_t e = v;
    while (e < head.size() && (std::isalnum(static_cast<unsigned char>(head[e])) || head[e] == '-' || head[e] == '_'))
      ++e;
    if (e > v) return head.substr(v, e - v);
  }
  return "";
}

bool IsElement(const xmlNode* n, const char* name) {
  return n->type == XML_ELEMENT_NODE && n->name != nullptr &&
         std::strcmp(reinterpret_cast<const char*>(n->name), name) == 0;
}

// Walks the tree in document order, siblings by the loop and children by recursion. The count is
// shared by every level and goes up at each <tr>, blank ones included, so a kept row's number is
// its place in the page. Rows of a table nested in a cell follow the row that holds them.
void CollectRows(const xmlNode* node, StatementTable& table, int& count, bool& tooMany) {
  for (const xmlNode* n = node; n != nullptr && !tooMany; n = n->next) {
    if (IsElement(n, "tr")) {
      ++count;
      // The limit is on rows kept, not on <tr> elements seen. The flag also ends the loops of the
      // outer calls.
      if (table.rows.size() >= kMaxStatementRows) {
        tooMany = true;
        return;
      }
      StatementRow row;
      row.row = count;
      for (const xmlNode* cell = n->children; cell != nullptr; cell = cell->next) {
        if (!IsElement(cell, "td") && !IsElement(cell, "th")) continue;
        xmlChar* text = xmlNodeGetContent(cell);
        row.fields.emplace_back(text != nullptr ? reinterpret_cast<const char*>(text) : "");
        xmlFree(text);
      }
      bool any = false;
      // The set is compared byte by byte, so it holds the two UTF-8 bytes of the no-break space
      // separately. A row whose cells hold nothing but such bytes and plain blanks is left out.
      for (const std::string& f : row.fields)
        if (f.find_first_not_of(" \t\r\n\xC2\xA0") != std::string::npos) any = true;
      if (any) table.rows.push_back(std::move(row));
    }
    if (n->children != nullptr) CollectRows(n->children, table, count, tooMany);
  }
}

}  // namespace

bool ReadHtmlTable(const std::string& bytes, const StatementReadOptions& options, StatementTable& table,
                   std::string& described, std::string& error) {
  if (!options.sheet.empty()) {
    error = "--sheet is for workbooks; this file is an HTML page";
    return false;
  }
  // libxml2 takes the length as an int, hence the second bound before the cast below.
  if (bytes.size() > kMaxStatementBytes || bytes.size() > static_cast<size_t>(INT32_MAX)) {
    error = "the page is larger than a statement can be";
    return false;
  }
  std::string charset = MetaCharset(bytes);
  // An encoding chosen in the options wins over the page's own <meta>, and Windows-1255 is the
  // fallback when neither names one.
  if (options.encoding == StatementEncoding::Utf8) charset = "utf-8";
  else if (options.encoding == StatementEncoding::Windows1255) charset = "windows-1255";
  else if (charset.empty()) charset = "windows-1255";
  const int flags = HTML_PARSE_NONET | HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING | HTML_PARSE_RECOVER |
                    HTML_PARSE_NOBLANKS | HTML_PARSE_NOIMPLIED;
  htmlDocPtr doc = htmlReadMemory(bytes.data(), static_cast<int>(bytes.size()), nullptr, charset.c_str(), flags);
  if (doc == nullptr) {
    error = "the HTML page cannot be read (charset " + charset + ")";
    return false;
  }
  int count = 0;
  bool tooMany = false;
  table = StatementTable{};
  table.html = true;
  // With HTML_PARSE_NOIMPLIED no <html> or <body> is added around a bare table. CollectRows also
  // follows the siblings of the node it is given, so elements after the first top-level one are
  // still visited.
  CollectRows(xmlDocGetRootElement(doc), table, count, tooMany);
  // The rows hold their own copies of the text, so the document can go before the checks that may
  // return.
  xmlFreeDoc(doc);
  if (tooMany) {
    error = "the page has more than " + std::to_string(kMaxStatementRows) + " rows: it is no statement";
    return false;
  }
  if (table.rows.empty()) {
    error = "the HTML page holds no table rows";
    return false;
  }
  described = "HTML table, " + charset;
  return true;
}
