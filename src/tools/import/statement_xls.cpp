// SPDX-License-Identifier: GPL-3.0-or-later
// Old binary .xls workbooks, read with FreeXL. FreeXL opens a path: the
// bytes are handed to it through an anonymous memory file.
#include <freexl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "tools/import/statement_file.h"

namespace {

// Owns the descriptor and closes it on every return. The path handed to FreeXL names this
// descriptor, so it has to stay open while the workbook is opened.
struct MemoryFile {
  int fd = -1;
  ~MemoryFile() {
    if (fd >= 0) close(fd);
  }
};

}  // namespace

bool ReadXlsTable(const std::string& bytes, const StatementReadOptions& options, StatementTable& table,
                  std::string& described, std::string& error) {
  if (bytes.size() > kMaxStatementBytes) {
    error = "the workbook is larger than a statement can be";
    return false;
  }
  MemoryFile memory;
  memory.fd = memfd_create("statement.xls", MFD_CLOEXEC);
  if (memory.fd < 0) {
    error = "no memory for the workbook";
    return false;
  }
  // write may take fewer bytes than it is offered, so the loop goes on from where the last call
  // ended. A result of 0 counts as failure too, or the loop would not end.
  for (size_t done = 0; done < bytes.size();) {
    const ssize_t n = write(memory.fd, bytes.data() + done, bytes.size() - done);
    if (n <= 0) {
      error = "no memory for the workbook";
      return false;
    }
    done += static_cast<size_t>(n);
  }
  // Opening this path gives FreeXL a file position of its own at the start of the data, although
  // the writes above left this descriptor at the end.
  const std::string path = "/proc/self/fd/" + std::to_string(memory.fd);
  const void* handle = nullptr;
  if (freexl_open(path.c_str(), &handle) != FREEXL_OK) {
    // Closer does not exist yet at this point, so a handle set by a failed open has to be closed
    // by hand.
    if (handle != nullptr) freexl_close(handle);
    error = "the file is not a readable .xls workbook";
    return false;
  }
  // Closes the workbook on every return from here on. It is declared after memory, so it is
  // destroyed first, and the descriptor is closed after the workbook.
  struct Closer {
    const void* h;
    ~Closer() { freexl_close(h); }
  } closer{handle};
  unsigned int sheets = 0;
  if (freexl_get_info(handle, FREEXL_BIFF_SHEET_COUNT, &sheets) != FREEXL_OK || sheets == 0) {
    error = "the workbook has no sheet";
    return false;
  }
  std::vector<std::string> names;
  for (unsigned short i = 0; i < sheets && i < 1024; ++i) {
    const char* name = nullptr;
    // A sheet whose name cannot be read is kept as "", so that a position in names stays the
    // sheet's index in the workbook.
    names.emplace_back(freexl_get_worksheet_name(handle, i, &name) == FREEXL_OK && name != nullptr ? name : "");
  }
  size_t index = 0;
  if (!options.sheet.empty()) {
    bool found = false;
    // Names are tried before numbers, so a sheet called "2" is found by its name even when it is
    // not the second one.
    for (size_t i = 0; i < names.size() && !found; ++i)
      if (names[i] == options.sheet) index = i, found = true;
    // At most four digits go to atoi, which keeps the value in its range. "2" gives index 1, while
    // "0" or a number past the last sheet is reported as not found.
    if (!found && options.sheet.find_first_not_of("0123456789") == std::string::npos && options.sheet.size() < 5) {
      const size_t n = static_cast<size_t>(std::atoi(options.sheet.c_str()));
      if (n >= 1 && n <= names.size()) index = n - 1, found = true;
    }
    if (!found) {
      std::string list;
      for (const std::string& s : names) list += (list.empty() ? "" : ", ") + s;
      error = "the workbook has no sheet " + options.sheet + " (its sheets: " + list + ")";
      return false;
    }
  }
  unsigned int rows = 0;
  unsigned short columns = 0;
  // FreeXL reports dimensions and cell values for the active sheet, so the selection has to come
  // before both.
  if (freexl_select_active_worksheet(handle, static_cast<unsigned short>(index)) != FREEXL_OK ||
      freexl_worksheet_dimensions(handle, &rows, &columns) != FREEXL_OK) {
    error = "the workbook's sheet " + names[index] + " cannot be read";
    return false;
  }
  // This counts the rows of the sheet's extent, blank ones included, and is checked before a cell
  // is read.
  if (rows > kMaxStatementRows) {
    error = "the sheet has more than " + std::to_string(kMaxStatementRows) + " rows: it is no statement";
    return false;
  }
  if (columns > 1024) columns = 1024;
  table = StatementTable{};
  table.sheet = names[index];
  for (unsigned int r = 0; r < rows; ++r) {
    StatementRow row;
    // Taken from the position in the sheet, so the numbers stay right when blank rows are left
    // out.
    row.row = static_cast<int>(r) + 1;
    bool any = false;
    for (unsigned short c = 0; c < columns; ++c) {
      FreeXL_CellValue cell;
      std::string text;
      CellKind kind = CellKind::Text;
      // A cell that cannot be read, or whose type is not listed, still adds an empty Text field,
      // so the later fields keep their columns and kinds stays as long as fields.
      if (freexl_get_cell_value(handle, r, c, &cell) == FREEXL_OK) {
        switch (cell.type) {
          case FREEXL_CELL_INT: text = std::to_string(cell.value.int_value), kind = CellKind::Number; break;
          case FREEXL_CELL_DOUBLE: text = NumberText(cell.value.double_value), kind = CellKind::Number; break;
          case FREEXL_CELL_TEXT:
          case FREEXL_CELL_SST_TEXT:
            if (cell.value.text_value != nullptr) text = cell.value.text_value;
            break;
          case FREEXL_CELL_DATE:
          case FREEXL_CELL_DATETIME:
            // FreeXL gives dates as text, YYYY-MM-DD, with the time after it for a date and time.
            // The first 10 characters are the date.
            if (cell.value.text_value != nullptr) text = std::string(cell.value.text_value).substr(0, 10);
            kind = CellKind::Date;
            break;
          default: break;
        }
      }
      if (text.find_first_not_of(" \t\r\n") != std::string::npos) any = true;
      row.fields.push_back(text);
      row.kinds.push_back(kind);
    }
    if (any) table.rows.push_back(std::move(row));
  }
  described = "xls workbook, sheet " + table.sheet;
  return true;
}
