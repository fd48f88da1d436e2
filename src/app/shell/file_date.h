// SPDX-License-Identifier: GPL-3.0-or-later
// The date stamp of a file.
#pragma once

#include <cstdint>
#include <string_view>

// Reads the date part of a file's DOS date and time stamp (the file name is
// cut to 20 characters). The I/O result is handed to ReportIOError(result,
// 10, 10, 1). Returns false when the stamp could not be read; year, month
// and day are then 0.
bool GetFileDate(std::string_view name, uint16_t& year, uint8_t& month, uint8_t& day);
