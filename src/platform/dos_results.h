// SPDX-License-Identifier: GPL-3.0-or-later
// The I/O results of the emulated PC: what a file or device operation
// leaves behind (IOResult). 0 is success; 2 to 17 are DOS error codes; 100
// to 106 are the run-time library's own codes; 150 to 162 are DOS critical
// errors (a diskette drive, the printer), which come back as codes and never
// as a prompt.
#pragma once

// DOS error codes.
inline constexpr int kNoSuchFile = 2;
inline constexpr int kNoSuchPath = 3;
inline constexpr int kTooManyOpenFiles = 4;
inline constexpr int kAccessDenied = 5;
inline constexpr int kBadHandle = 6;
inline constexpr int kBadAccessCode = 12;
inline constexpr int kBadDrive = 15;
inline constexpr int kCannotRemoveDirectory = 16;
inline constexpr int kNotSameDevice = 17;

// Run-time codes.
inline constexpr int kReadError = 100;   // also reading past the end
inline constexpr int kWriteError = 101;  // also a full disk
inline constexpr int kNotAssigned = 102;
inline constexpr int kNotOpen = 103;
inline constexpr int kNotOpenForInput = 104;
inline constexpr int kNotOpenForOutput = 105;
inline constexpr int kBadNumber = 106;

// Critical errors.
inline constexpr int kWriteProtected = 150;
inline constexpr int kUnknownUnit = 151;
inline constexpr int kNotReady = 152;
inline constexpr int kUnknownCommand = 153;
inline constexpr int kCrcError = 154;
inline constexpr int kBadRequestLength = 155;
inline constexpr int kSeekError = 156;
inline constexpr int kUnknownMedia = 157;
inline constexpr int kSectorNotFound = 158;
inline constexpr int kOutOfPaper = 159;
inline constexpr int kWriteFault = 160;
inline constexpr int kReadFault = 161;
inline constexpr int kHardwareFault = 162;
