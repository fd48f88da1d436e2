// SPDX-License-Identifier: GPL-3.0-or-later
// The parameters of a terminfo control string (cup, setaf, ...): the stack
// language of %-codes that terminfo(5) describes, so that "\E[%i%p1%d;%p2%dH"
// with 4 and 9 gives "\E[5;10H".
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

// Expands `capability` with up to nine integer parameters (those not given
// are 0). Padding ("$<5>") is left as it is. The variables %P / %g start at
// 0 on every call. A %c of 0 gives the byte 0200 (a NUL would end the
// string for the terminal's libraries, and 0200 is what they send); %s and
// %l, which take strings, see the number's decimal digits. One conversion
// gives at most 63 bytes; one with a width or precision above 10000 is made
// plain (no flags, width or precision).
std::string ExpandTerminfoParams(std::string_view capability, std::initializer_list<int> params);
