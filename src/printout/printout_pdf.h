// SPDX-License-Identifier: GPL-3.0-or-later
// Drawing a printout on A4 pages of a PDF document, as a dot-matrix printer
// would have put it on paper: each character in its own cell at the position
// the printer gave it (10 cpi, condensed 17 cpi, double width), emphasised
// print in bold, lines at their line spacing, one sheet a page of the stream.
// Characters are placed one by one, left to right as they were sent, so the
// Hebrew (sent in visual order) is never reordered. Box drawing fills its
// cells so that frames join.
#pragma once

#include <string>
#include <string_view>

#include "printout/printout.h"

struct PdfResult {
  bool ok = false;
  int pages = 0;         // pages written (an empty printout gives one blank page)
  std::string pdf;       // the document
  std::string error;     // why it failed
  std::string warning;   // it worked, but something will look wrong (a missing font)
};

// `title` goes into the document's properties.
PdfResult RenderPrintoutPdf(const Printout& printout, std::string_view title);
