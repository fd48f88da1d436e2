// SPDX-License-Identifier: GPL-3.0-or-later
// .xlsx workbooks: the zip read with libzip, its XML parts with expat (no
// document type, so no entities of any kind), every part's unpacked size
// capped.
#include <expat.h>
#include <zip.h>

#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>

#include "tools/import/statement_file.h"

namespace {

// Lets unique_ptr release the archive on every return. zip_discard closes it without writing
// anything back.
struct ZipCloser {
  void operator()(zip_t* z) const { zip_discard(z); }
};

// One part of the workbook; false when it is missing, too large or broken.
bool ReadPart(zip_t* zip, const std::string& name, std::string& out, size_t& total, std::string& error) {
  zip_stat_t st;
  zip_stat_init(&st);
  if (zip_stat(zip, name.c_str(), 0, &st) != 0) {
    error = "the workbook has no " + name;
    return false;
  }
  // The check uses the size the archive declares, before anything is unpacked or allocated. total
  // is the sum of the parts read so far: after 40 MB, a part of 30 MB is refused although it is
  // below the limit by itself. Testing st.size alone first keeps the sum from overflowing.
  if ((st.valid & ZIP_STAT_SIZE) == 0 || st.size > kMaxStatementBytes || total + st.size > kMaxStatementBytes) {
    error = "the workbook unpacks to more than " + std::to_string(kMaxStatementBytes >> 20) +
            " MB: it is no statement (refused unread)";
    return false;
  }
  zip_file_t* file = zip_fopen(zip, name.c_str(), 0);
  if (file == nullptr) {
    error = "the workbook's " + name + " cannot be unpacked";
    return false;
  }
  out.assign(static_cast<size_t>(st.size), '\0');
  zip_int64_t got = 0;
  // zip_fread may return less than asked. An error or an early end leaves the loop, and the size
  // comparison below then reports the part as damaged.
  while (static_cast<zip_uint64_t>(got) < st.size) {
    const zip_int64_t n = zip_fread(file, out.data() + got, st.size - static_cast<zip_uint64_t>(got));
    if (n <= 0) break;
    got += n;
  }
  // Never more than the size it declared.
  char extra;
  // One byte more is asked for, to find out whether the data goes on past the declared size that
  // the limit was checked against.
  const bool longer = zip_fread(file, &extra, 1) > 0;
  zip_fclose(file);
  if (static_cast<zip_uint64_t>(got) != st.size || longer) {
    error = "the workbook's " + name + " is damaged";
    return false;
  }
  total += out.size();
  return true;
}

// Expat, with a handler object; a document type stops the parse.
struct XmlParse {
  // Kept here so that a handler can stop its own parse from inside a callback.
  XML_Parser parser = nullptr;
  bool refused = false;
};

// Runs one part through expat. A Handler needs a parse and a stopped member and the methods Start,
// End and Text. The lambdas capture nothing, so they can serve as C callbacks, and the handler
// reaches them as the user data.
template <typename Handler>
bool ParseXml(const std::string& text, Handler& handler, std::string& error, const std::string& part) {
  XML_Parser p = XML_ParserCreate("UTF-8");
  if (p == nullptr) {
    error = "out of memory";
    return false;
  }
  handler.parse.parser = p;
  XML_SetUserData(p, &handler);
  XML_SetParamEntityParsing(p, XML_PARAM_ENTITY_PARSING_NEVER);
  XML_SetStartDoctypeDeclHandler(p, [](void* data, const XML_Char*, const XML_Char*, const XML_Char*, int) {
    auto* h = static_cast<Handler*>(data);
    // Stopping makes XML_Parse fail just as broken XML does; this flag is what tells the two apart
    // afterwards.
    h->parse.refused = true;
    XML_StopParser(h->parse.parser, XML_FALSE);
  });
  XML_SetElementHandler(
      p, [](void* data, const XML_Char* name, const XML_Char** atts) { static_cast<Handler*>(data)->Start(name, atts); },
      [](void* data, const XML_Char* name) { static_cast<Handler*>(data)->End(name); });
  XML_SetCharacterDataHandler(
      p, [](void* data, const XML_Char* s, int len) { static_cast<Handler*>(data)->Text(s, len); });
  // The whole part is passed in one final call. ReadPart has capped its size at 64 MB, so the
  // length fits an int.
  const bool ok = XML_Parse(p, text.data(), static_cast<int>(text.size()), XML_TRUE) == XML_STATUS_OK;
  const XML_LChar* message = XML_ErrorString(XML_GetErrorCode(p));
  // Copied into a string and fetched before the parser is freed, since the error code is read from
  // the parser.
  const std::string why = message != nullptr ? message : "unknown error";
  XML_ParserFree(p);
  // Comes before the check for well-formed XML, because a refused parse also has ok false and
  // would get the wrong message.
  if (handler.parse.refused) {
    error = "the workbook's " + part + " declares a document type: refused";
    return false;
  }
  // A handler that stopped the parse itself is not an XML error. This returns true then, and the
  // caller has to look at the handler for the reason, as ReadXlsxTable does with tooMany.
  if (!ok && !handler.stopped) {
    error = "the workbook's " + part + " is not well-formed XML (" + why + ")";
    return false;
  }
  return true;
}

// The local part of a name with a namespace prefix.
const char* Local(const char* name) {
  const char* colon = std::strrchr(name, ':');
  return colon != nullptr ? colon + 1 : name;
}

// Attributes with a prefix are passed over, except for "id", because a sheet names its
// relationship as r:id. The match is case-sensitive, so "id" and "Id" differ. The result points
// into expat's memory and is good just for the current callback, so callers copy it. Null when
// there is no such attribute.
const char* Attribute(const XML_Char** atts, const char* name) {
  for (int i = 0; atts[i] != nullptr; i += 2)
    if (std::strcmp(Local(atts[i]), name) == 0 && (std::strchr(atts[i], ':') == nullptr || std::strcmp(name, "id") == 0))
      return atts[i + 1];
  return nullptr;
}

// Collects the sheets in the order the workbook lists them, which is the order that sheet numbers
// count in, and whether dates start from 1904.
struct WorkbookHandler {
  XmlParse parse;
  bool stopped = false;
  bool date1904 = false;
  std::vector<std::pair<std::string, std::string>> sheets;  // name, relationship id
  void Start(const char* name, const XML_Char** atts) {
    if (std::strcmp(Local(name), "workbookPr") == 0) {
      const char* d = Attribute(atts, "date1904");
      date1904 = d != nullptr && (std::strcmp(d, "1") == 0 || std::strcmp(d, "true") == 0);
    } else if (std::strcmp(Local(name), "sheet") == 0) {
      const char* n = Attribute(atts, "name");
      const char* id = Attribute(atts, "id");
      // A missing attribute becomes "" and the sheet is still added, so that the sheets after it
      // keep their numbers.
      sheets.emplace_back(n != nullptr ? n : "", id != nullptr ? id : "");
    }
  }
  void End(const char*) {}
  void Text(const char*, int) {}
};

// Maps each relationship's Id to the path of its part, which is how a sheet in the workbook is
// tied to its XML. When an Id occurs twice, the later one replaces the earlier.
struct RelsHandler {
  XmlParse parse;
  bool stopped = false;
  std::map<std::string, std::string> targets;
  void Start(const char* name, const XML_Char** atts) {
    if (std::strcmp(Local(name), "Relationship") != 0) return;
    const char* id = Attribute(atts, "Id");
    const char* target = Attribute(atts, "Target");
    if (id != nullptr && target != nullptr) targets[id] = target;
  }
  void End(const char*) {}
  void Text(const char*, int) {}
};

// Collects the shared strings in file order; cells refer to them by index from 0. One <si> can
// hold several <t> runs with different formatting, and they are joined: runs "Ab" and "cd" give
// "Abcd". Text inside <rPh>, the phonetic hint for a string, is left out.
struct SharedStringsHandler {
  XmlParse parse;
  bool stopped = false;
  std::vector<std::string> strings;
  bool inString = false, inText = false, inPhonetic = false;
  std::string current;
  void Start(const char* name, const XML_Char**) {
    const char* l = Local(name);
    if (std::strcmp(l, "si") == 0) inString = true, current.clear();
    else if (std::strcmp(l, "rPh") == 0) inPhonetic = true;
    else if (std::strcmp(l, "t") == 0) inText = true;
  }
  void End(const char* name) {
    const char* l = Local(name);
    if (std::strcmp(l, "si") == 0) {
      inString = false;
      // Strings past 1,600,000 are dropped. The earlier ones keep their indexes, and a cell that
      // refers to a dropped one reads as empty.
      if (strings.size() < kMaxStatementRows * 16) strings.push_back(current);
    } else if (std::strcmp(l, "rPh") == 0) {
      inPhonetic = false;
    } else if (std::strcmp(l, "t") == 0) {
      inText = false;
    }
  }
  void Text(const char* s, int len) {
    // Expat may deliver one run of text in several pieces, hence append and not assign.
    if (inString && inText && !inPhonetic) current.append(s, static_cast<size_t>(len));
  }
};

// A format counts as a date when it has a y or d outside quotes and brackets. "dd/mm/yyyy" does;
// "[Red]0.00" does not, since its d is in brackets, nor does "hh:mm", so cells with a time alone
// stay numbers.
bool IsDateFormatCode(const std::string& code) {
  bool quoted = false, bracket = false;
  for (char c : code) {
    if (c == '"') quoted = !quoted;
    else if (c == '[') bracket = true;
    else if (c == ']') bracket = false;
    else if (!quoted && !bracket && (c == 'y' || c == 'Y' || c == 'd' || c == 'D')) return true;
  }
  return false;
}

// Built-in formats are known by id and need no format code in the workbook. StylesHandler asks
// here for ids that the styles part does not define itself.
bool IsDateFormatId(int id) {
  return (id >= 14 && id <= 22) || (id >= 27 && id <= 36) || (id >= 45 && id <= 47) || (id >= 50 && id <= 58);
}

// Works out, for each cell style, whether it shows a date. A cell's s attribute is an index into
// the <xf> list of <cellXfs>, and each <xf> names a number format. The <numFmt> definitions have
// to come before that list, as they do in the format's element order, because each <xf> is looked
// up as it is read.
struct StylesHandler {
  XmlParse parse;
  bool stopped = false;
  std::map<int, bool> customDate;
  std::vector<bool> dateStyle;  // by cell style index
  bool inCellXfs = false;
  void Start(const char* name, const XML_Char** atts) {
    const char* l = Local(name);
    if (std::strcmp(l, "numFmt") == 0) {
      const char* id = Attribute(atts, "numFmtId");
      const char* code = Attribute(atts, "formatCode");
      if (id != nullptr && code != nullptr) customDate[std::atoi(id)] = IsDateFormatCode(code);
    } else if (std::strcmp(l, "cellXfs") == 0) {
      // <cellStyleXfs> holds <xf> elements too. Counting those would shift the indexes that cells
      // use, so just the ones inside <cellXfs> are taken.
      inCellXfs = true;
    } else if (inCellXfs && std::strcmp(l, "xf") == 0 && dateStyle.size() < 65536) {
      const char* id = Attribute(atts, "numFmtId");
      const int n = id != nullptr ? std::atoi(id) : 0;
      const auto custom = customDate.find(n);
      // A format defined in the workbook wins over the meaning of a built-in id.
      dateStyle.push_back(custom != customDate.end() ? custom->second : IsDateFormatId(n));
    }
  }
  void End(const char* name) {
    if (std::strcmp(Local(name), "cellXfs") == 0) inCellXfs = false;
  }
  void Text(const char*, int) {}
};

// Builds the rows of one sheet. Start notes a cell's column, type and style, Text gathers its
// value, and End turns that into a field or finishes the row. strings and dateStyle must be set
// before the parse, and what they point to must be complete and outlive it, because cells are
// resolved at once.
struct SheetHandler {
  XmlParse parse;
  bool stopped = false;
  bool tooMany = false;
  const std::vector<std::string>* strings = nullptr;
  const std::vector<bool>* dateStyle = nullptr;
  bool date1904 = false;
  std::vector<StatementRow> rows;
  StatementRow row;
  int nextRow = 1;
  // The cell being read.
  bool inCell = false, inValue = false, inInline = false;
  int column = 0, style = 0;
  std::string type, value;
  int nextColumn = 0;

  // Reads the letters of a reference as a number in base 26 with A as 1, then makes it count from
  // 0. "AB12" gives 1, then 1 * 26 + 2 = 28, so column 27. A reference without leading capitals
  // gives -1, and End drops that cell.
  static int ColumnOf(const char* ref) {
    int c = 0;
    for (; *ref >= 'A' && *ref <= 'Z'; ++ref) c = c * 26 + (*ref - 'A' + 1);
    return c - 1;
  }
  void Start(const char* name, const XML_Char** atts) {
    const char* l = Local(name);
    if (std::strcmp(l, "row") == 0) {
      const char* r = Attribute(atts, "r");
      row = StatementRow{};
      // The row number is optional in the file; a row without one follows the row before it.
      row.row = r != nullptr ? std::atoi(r) : nextRow;
      nextRow = row.row + 1;
      nextColumn = 0;
    } else if (std::strcmp(l, "c") == 0) {
      const char* ref = Attribute(atts, "r");
      const char* t = Attribute(atts, "t");
      const char* s = Attribute(atts, "s");
      // A cell without a reference goes right after the one before it. After C5, which is column
      // 2, such a cell lands in column 3.
      column = ref != nullptr ? ColumnOf(ref) : nextColumn;
      nextColumn = column + 1;
      // A cell without a type is a number, the default of the format.
      type = t != nullptr ? t : "n";
      style = s != nullptr ? std::atoi(s) : 0;
      value.clear();
      inCell = true;
    } else if (inCell && (std::strcmp(l, "v") == 0 || (inInline && std::strcmp(l, "t") == 0))) {
      // A <t> counts just inside <is>, an inline string; otherwise the value is in <v>. Several
      // <t> runs of one inline string add up in value.
      inValue = true;
    } else if (inCell && std::strcmp(l, "is") == 0) {
      inInline = true;
    }
  }
  void End(const char* name) {
    const char* l = Local(name);
    if (std::strcmp(l, "v") == 0 || std::strcmp(l, "t") == 0) {
      inValue = false;
    } else if (std::strcmp(l, "is") == 0) {
      inInline = false;
    } else if (std::strcmp(l, "c") == 0) {
      inCell = false;
      // Without this bound a single far-off reference would make the resize below allocate fields
      // up to that column.
      if (column < 0 || column >= 1024) return;
      std::string text = value;
      CellKind kind = CellKind::Text;
      if (type == "s") {
        // The value is an index into the shared strings. A negative one turns into a huge size_t,
        // so the same comparison catches it, and an index out of range gives an empty field.
        const size_t i = static_cast<size_t>(std::atol(value.c_str()));
        text = !value.empty() && i < strings->size() ? (*strings)[i] : "";
      } else if (type == "n" && !value.empty()) {
        const double x = std::strtod(value.c_str(), nullptr);
        const bool date = style >= 0 && static_cast<size_t>(style) < dateStyle->size() && (*dateStyle)[style];
        int y = 0, m = 0, d = 0;
        // When the style is a date but the serial names no day, the cell stays a number. A time
        // alone such as 0.5 has day 0 in the 1900 system, so it is kept as "0.5".
        if (date && SerialDate(x, date1904, y, m, d)) {
          char iso[16];
          std::snprintf(iso, sizeof iso, "%04d-%02d-%02d", y, m, d);
          text = iso;
          kind = CellKind::Date;
        } else {
          text = NumberText(x);
          kind = CellKind::Number;
        }
      }
      // The file may leave out empty cells. When the first cell of a row is in column 2, fields
      // grows to 3 and the two before it are empty text. Both vectors grow together, so that each
      // field has its kind.
      if (row.fields.size() <= static_cast<size_t>(column)) {
        row.fields.resize(column + 1);
        row.kinds.resize(column + 1, CellKind::Text);
      }
      row.fields[column] = text;
      row.kinds[column] = kind;
    } else if (std::strcmp(l, "row") == 0) {
      bool any = false;
      for (const std::string& f : row.fields)
        if (f.find_first_not_of(" \t\r\n") != std::string::npos) any = true;
      // A blank row is not kept and does not count toward the limit, but nextRow has already moved
      // past it, so later numbers stay right.
      if (!any) return;
      if (rows.size() >= kMaxStatementRows) {
        // stopped keeps ParseXml from reporting broken XML, and tooMany gives ReadXlsxTable the
        // real reason.
        tooMany = stopped = true;
        XML_StopParser(parse.parser, XML_FALSE);
        return;
      }
      // Moving from row is fine because the next <row> starts by assigning a new one.
      rows.push_back(std::move(row));
    }
  }
  void Text(const char* s, int len) {
    // Limits how far a cell's text can grow. The test is made before each piece, so the piece that
    // crosses 32768 is still added whole.
    if (inValue && value.size() < 32768) value.append(s, static_cast<size_t>(len));
  }
};

}  // namespace

bool ReadXlsxTable(const std::string& bytes, const StatementReadOptions& options, StatementTable& table,
                   std::string& described, std::string& error) {
  zip_error_t zerr;
  zip_error_init(&zerr);
  // The 0 tells libzip not to free the buffer. The archive reads straight from bytes, which
  // therefore has to stay alive as long as zip does.
  zip_source_t* source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &zerr);
  if (source == nullptr) {
    error = "the workbook cannot be opened";
    return false;
  }
  std::unique_ptr<zip_t, ZipCloser> zip(zip_open_from_source(source, ZIP_RDONLY, &zerr));
  if (!zip) {
    // A successful open hands the source over to the archive; after a failed one it still belongs
    // to this function.
    zip_source_free(source);
    error = "the file is not a readable .xlsx workbook (its zip is damaged)";
    return false;
  }
  // Shared by every ReadPart call below, so the limit holds for the parts together. text is reused
  // in the same way, each part replacing the one before.
  size_t total = 0;
  std::string text;
  WorkbookHandler workbook;
  // The order of the parts matters: the workbook gives the sheets and the date system, the
  // relationships give the path of the chosen sheet, and the shared strings and styles must be
  // loaded before the sheet, whose cells look them up while it is parsed.
  if (!ReadPart(zip.get(), "xl/workbook.xml", text, total, error) || !ParseXml(text, workbook, error, "workbook"))
    return false;
  if (workbook.sheets.empty()) {
    error = "the workbook has no sheet";
    return false;
  }
  // The sheet asked for: by number from 1, or by name.
  size_t index = 0;
  if (!options.sheet.empty()) {
    bool found = false;
    // An exact name wins over a number, so a sheet called "3" can be asked for by name wherever it
    // stands.
    for (size_t i = 0; i < workbook.sheets.size() && !found; ++i)
      if (workbook.sheets[i].first == options.sheet) index = i, found = true;
    if (!found && options.sheet.find_first_not_of("0123456789") == std::string::npos && options.sheet.size() < 5) {
      const size_t n = static_cast<size_t>(std::atoi(options.sheet.c_str()));
      if (n >= 1 && n <= workbook.sheets.size()) index = n - 1, found = true;
    }
    if (!found) {
      std::string names;
      for (const auto& s : workbook.sheets) names += (names.empty() ? "" : ", ") + s.first;
      error = "the workbook has no sheet " + options.sheet + " (its sheets: " + names + ")";
      return false;
    }
  }
  RelsHandler rels;
  if (!ReadPart(zip.get(), "xl/_rels/workbook.xml.rels", text, total, error) ||
      !ParseXml(text, rels, error, "relationships"))
    return false;
  // Indexing the map with an unknown id gives an empty string, which the next check turns into an
  // error.
  std::string target = rels.targets[workbook.sheets[index].second];
  if (target.empty()) {
    error = "the workbook does not say where its sheet " + workbook.sheets[index].first + " is";
    return false;
  }
  // A target with a leading slash counts from the root of the zip, where names have no such slash;
  // any other is relative to xl/. "/xl/worksheets/sheet1.xml" and "worksheets/sheet1.xml" both
  // become "xl/worksheets/sheet1.xml".
  if (target[0] == '/') target = target.substr(1);
  else target = "xl/" + target;
  SharedStringsHandler strings;
  // This part is optional, so its absence is no error, but one that is present and cannot be read
  // fails the whole file.
  if (zip_name_locate(zip.get(), "xl/sharedStrings.xml", 0) >= 0 &&
      (!ReadPart(zip.get(), "xl/sharedStrings.xml", text, total, error) ||
       !ParseXml(text, strings, error, "shared strings")))
    return false;
  StylesHandler styles;
  // Without a styles part dateStyle stays empty, and every numeric cell is then read as a number,
  // dates included.
  if (zip_name_locate(zip.get(), "xl/styles.xml", 0) >= 0 &&
      (!ReadPart(zip.get(), "xl/styles.xml", text, total, error) || !ParseXml(text, styles, error, "styles")))
    return false;
  SheetHandler sheet;
  sheet.strings = &strings.strings;
  sheet.dateStyle = &styles.dateStyle;
  sheet.date1904 = workbook.date1904;
  if (!ReadPart(zip.get(), target, text, total, error) || !ParseXml(text, sheet, error, "sheet")) return false;
  // ParseXml returned true for the stopped parse, so the row limit has to be checked here.
  if (sheet.tooMany) {
    error = "the sheet has more than " + std::to_string(kMaxStatementRows) + " rows: it is no statement";
    return false;
  }
  // The caller's table is first touched here, after the last check, so a failed read leaves it as
  // it was.
  table = StatementTable{};
  table.sheet = workbook.sheets[index].first;
  table.date1904 = workbook.date1904;
  table.rows = std::move(sheet.rows);
  described = "xlsx workbook, sheet " + table.sheet;
  return true;
}
