// SPDX-License-Identifier: GPL-3.0-or-later
// The CRT console services: a current text window with a cursor relative to
// it, writing that wraps and scrolls inside the window, text colours.
// All coordinates here are 1-based. The window corners are screen columns
// 1..80 and rows 1..25; cursor coordinates are relative to the window.
#pragma once

#include <cstdint>
#include <string_view>

// Current text window. Invalid corners (outside the screen or reversed)
// leave the window unchanged, as on the PC.
void Window(int left, int top, int right, int bottom);
int WindowLeft();    // 1-based screen column of the window's left edge
int WindowTop();
int WindowRight();
int WindowBottom();

void GotoXY(int x, int y);  // relative to the window; outside it: ignored
int WhereX();
int WhereY();

void ClrScr();   // clears the window in the current attribute, cursor to 1,1
void ClrEol();   // clears from the cursor to the window's right edge
void InsLine();  // inserts a blank line at the cursor row, inside the window
void DelLine();  // deletes the cursor row, inside the window

// Current text attribute. TextColor takes 0..15 (+128 for blink),
// TextBackground 0..7 (taken modulo 8).
void TextColor(uint8_t colour);
void TextBackground(uint8_t colour);
uint8_t TextAttr();
void SetTextAttr(uint8_t attr);

// Writes bytes at the cursor in the current attribute. Bell (7) rings,
// backspace (8) moves left, line feed (10) moves down (scrolling the window
// at its bottom), carriage return (13) goes to column 1; every other byte is
// a glyph. Writing past the window's right edge wraps to the next line.
void Write(std::string_view bytes);
void WriteChar(uint8_t byte);
void WriteLn(std::string_view bytes = {});  // bytes then CR LF

// Text mode 2/3 (colour) or 7 (mono): resets window to the whole screen,
// attribute 0x07, clears the screen.
void TextMode(uint8_t mode);

// Sounds the bell (the front end decides how).
void Bell();

// Whole-screen window, attribute 0x07, cursor home; the screen is untouched.
// (Tests and fresh runs.)
void ResetConsole();
