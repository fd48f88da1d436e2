// SPDX-License-Identifier: GPL-3.0-or-later
// One line of text laid out by pango, as the PDF printout and the charts
// draw it.
#pragma once

#include <pango/pango.h>

#include <string>

// A new layout (the caller unrefs it) of `utf8` in the first of the font
// `families` (a pango list, "A,B,monospace") that has each character, at
// `size` points, bold or not. With `autoDir` pango takes the direction of
// the text from its first strong letter (Hebrew is laid out right to
// left); without it the text is laid out left to right as it stands (text
// already in visual order).
PangoLayout* NewTextLayout(PangoContext* context, const char* families, const std::string& utf8, double size,
                           bool bold, bool autoDir);
