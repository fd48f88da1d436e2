// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/io_error_texts.h"

#include <algorithm>

#include "platform/dos_results.h"
#include "texts/platform_texts.h"

namespace {

// By I/O result: DOS error codes, then the run-time library's codes.
constexpr IOErrorText kMessages[] = {
    {kNoSuchFile, texts::io_error_texts::kNoSuchFile},
    {kNoSuchPath, texts::io_error_texts::kNoSuchPath},
    {kTooManyOpenFiles, texts::io_error_texts::kTooManyOpenFiles},
    {kAccessDenied, texts::io_error_texts::kAccessDenied},
    {kBadHandle, texts::io_error_texts::kBadHandle},
    {kBadAccessCode, texts::io_error_texts::kBadAccessCode},
    {kBadDrive, texts::io_error_texts::kBadDrive},
    {kCannotRemoveDirectory, texts::io_error_texts::kCannotRemoveDirectory},
    {kNotSameDevice, texts::io_error_texts::kNotSameDevice},
    {kReadError, texts::io_error_texts::kReadError},
    {kWriteError, texts::io_error_texts::kWriteError},
    {kNotAssigned, texts::io_error_texts::kNotAssigned},
    {kNotOpen, texts::io_error_texts::kNotOpen},
    {kNotOpenForInput, texts::io_error_texts::kNotOpenForInput},
    {kNotOpenForOutput, texts::io_error_texts::kNotOpenForOutput},
    {kBadNumber, texts::io_error_texts::kBadNumber},
    {kWriteProtected, texts::io_error_texts::kWriteProtected},
    {kUnknownUnit, texts::io_error_texts::kUnknownUnit},
    {kNotReady, texts::io_error_texts::kNotReady},
    {kUnknownCommand, texts::io_error_texts::kUnknownCommand},
    {kCrcError, texts::io_error_texts::kCrcError},
    {kBadRequestLength, texts::io_error_texts::kBadRequestLength},
    {kSeekError, texts::io_error_texts::kSeekError},
    {kUnknownMedia, texts::io_error_texts::kUnknownMedia},
    {kSectorNotFound, texts::io_error_texts::kSectorNotFound},
    {kOutOfPaper, texts::io_error_texts::kOutOfPaper},
    {kWriteFault, texts::io_error_texts::kWriteFault},
    {kReadFault, texts::io_error_texts::kReadFault},
    {kHardwareFault, texts::io_error_texts::kHardwareFault},
};

// Stands in for each code without an entry in the table, so a lookup yields a text for any number.
constexpr std::string_view kUndefinedFault = texts::io_error_texts::kUndefinedFault;
// Appended directly after the number; IOErrorLine puts no space between the two.
constexpr std::string_view kErrorNumber = texts::io_error_texts::kErrorNumber;

}  // namespace

// The span refers to the constant table itself, so it stays valid for the whole run and nothing is
// copied.
std::span<const IOErrorText> IOErrorMessages() { return kMessages; }

// Searches from the start and takes the first match, so it does not depend on the table's order.
std::string_view IOErrorMessage(int code) {
  for (const IOErrorText& entry : kMessages)
    if (entry.code == code) return entry.text;
  return kUndefinedFault;
}

// Builds the line from left to right as message, space, number, closing words. Read from right to
// left, the words come first and the message last. With code 5 and a message of 12 characters, the
// digit is the 14th character and the words follow it.
std::string IOErrorLine(int code) {
  const std::string_view message = IOErrorMessage(code);
  // Keeps the leftmost 40 bytes, so a message of 45 loses its last 5 and a shorter one stays
  // whole. CP862 has one byte per character, so the cut cannot split one.
  std::string line(message.substr(0, std::min<std::size_t>(message.size(), 40)));
  line += ' ';
  line += std::to_string(code);
  line += kErrorNumber;
  return line;
}
