// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/terminal/terminfo_params.h"

#include <array>
#include <cstdio>
#include <string>
#include <vector>

namespace {

class Stack {
 public:
  void Push(int v) { values_.push_back(v); }
  int Pop() {  // an empty stack gives 0
    if (values_.empty()) return 0;
    const int v = values_.back();
    values_.pop_back();
    return v;
  }

 private:
  std::vector<int> values_;
};

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The widest field and the largest precision a conversion takes.
constexpr int kMaxField = 10000;

// `value` * 10 + the digit `c`, held at kMaxField + 1 once past kMaxField.
int AddDigit(int value, char c) {
  const int next = value * 10 + (c - '0');
  return next > kMaxField ? kMaxField + 1 : next;
}

// From just after a %t (or %e) that is not taken: skips to just after the %e
// or %; that ends it at the same depth of %? ... %;. `toElse` false skips
// over any %e (the end of a then-part that ran).
size_t SkipBranch(std::string_view s, size_t i, bool toElse) {
  int depth = 0;
  while (i < s.size()) {
    if (s[i] != '%' || i + 1 >= s.size()) {
      ++i;
      continue;
    }
    const char code = s[i + 1];
    i += 2;
    if (code == '?') {
      ++depth;
    } else if (code == ';') {
      if (depth == 0) return i;
      --depth;
    } else if (code == 'e' && depth == 0 && toElse) {
      return i;
    }
  }
  return i;
}

// 32-bit arithmetic as the terminal's libraries do it, without undefined
// behaviour on overflow.
int Wrap(long long v) { return static_cast<int>(static_cast<unsigned>(static_cast<unsigned long long>(v))); }

}  // namespace

std::string ExpandTerminfoParams(std::string_view s, std::initializer_list<int> given) {
  std::array<int, 9> p{};
  size_t n = 0;
  for (int v : given)
    if (n < p.size()) p[n++] = v;
  std::array<int, 26> dynamicVars{};
  std::array<int, 26> staticVars{};
  Stack stack;
  std::string out;

  size_t i = 0;
  while (i < s.size()) {
    if (s[i] != '%') {
      out += s[i++];
      continue;
    }
    if (++i >= s.size()) break;
    const char code = s[i++];
    switch (code) {
      case '%': out += '%'; break;
      case 'c': {
        const auto byte = static_cast<unsigned char>(stack.Pop());
        out += static_cast<char>(byte == 0 ? 0200 : byte);
        break;
      }
      case 'p':
        if (i < s.size() && s[i] >= '1' && s[i] <= '9') {
          stack.Push(p[static_cast<size_t>(s[i] - '1')]);
          ++i;
        } else {
          stack.Push(0);
        }
        break;
      case 'P':
      case 'g':
        if (i < s.size()) {
          const char v = s[i++];
          int* var = nullptr;
          if (v >= 'a' && v <= 'z') var = &dynamicVars[static_cast<size_t>(v - 'a')];
          if (v >= 'A' && v <= 'Z') var = &staticVars[static_cast<size_t>(v - 'A')];
          if (code == 'P') {
            const int value = stack.Pop();
            if (var != nullptr) *var = value;
          } else {
            stack.Push(var != nullptr ? *var : 0);
          }
        }
        break;
      case '\'':  // %'c'
        if (i < s.size()) {
          stack.Push(static_cast<unsigned char>(s[i++]));
          if (i < s.size() && s[i] == '\'') ++i;
        }
        break;
      case '{': {  // %{nn}
        long long v = 0;
        bool negative = false;
        if (i < s.size() && s[i] == '-') {
          negative = true;
          ++i;
        }
        while (i < s.size() && IsDigit(s[i])) v = (v * 10 + (s[i++] - '0')) & 0xFFFFFFFF;
        if (i < s.size() && s[i] == '}') ++i;
        stack.Push(Wrap(negative ? -v : v));
        break;
      }
      case 'l': stack.Push(static_cast<int>(std::to_string(stack.Pop()).size())); break;
      case '+': case '-': case '*': case '/': case 'm':
      case '&': case '|': case '^': case '=': case '>': case '<': case 'A': case 'O': {
        const long long y = stack.Pop();
        const long long x = stack.Pop();
        long long r = 0;
        switch (code) {
          case '+': r = x + y; break;
          case '-': r = x - y; break;
          case '*': r = x * y; break;
          case '/': r = y == 0 ? 0 : x / y; break;
          case 'm': r = y == 0 ? 0 : x % y; break;
          case '&': r = x & y; break;
          case '|': r = x | y; break;
          case '^': r = x ^ y; break;
          case '=': r = x == y; break;
          case '>': r = x > y; break;
          case '<': r = x < y; break;
          case 'A': r = x != 0 && y != 0; break;
          case 'O': r = x != 0 || y != 0; break;
          default: break;
        }
        stack.Push(Wrap(r));
        break;
      }
      case '!': stack.Push(stack.Pop() == 0); break;
      case '~': stack.Push(~stack.Pop()); break;
      case 'i':
        p[0] = Wrap(static_cast<long long>(p[0]) + 1);
        p[1] = Wrap(static_cast<long long>(p[1]) + 1);
        break;
      case '?': break;
      case 't':
        if (stack.Pop() == 0) i = SkipBranch(s, i, true);
        break;
      case 'e': i = SkipBranch(s, i, false); break;  // the then-part ran
      case ';': break;
      default: {
        // %[[:]flags][width[.precision]][doxXs]: a printf conversion.
        size_t j = i - 1;
        std::string format = "%";
        if (s[j] == ':') {
          ++j;
          while (j < s.size() && (s[j] == '-' || s[j] == '+' || s[j] == '#' || s[j] == ' '))
            format += s[j++];
        } else {
          while (j < s.size() && (s[j] == '#' || s[j] == ' ')) format += s[j++];
        }
        int width = 0;
        int precision = 0;
        while (j < s.size() && IsDigit(s[j])) {
          width = AddDigit(width, s[j]);
          format += s[j++];
        }
        if (j < s.size() && s[j] == '.') {
          format += s[j++];
          while (j < s.size() && IsDigit(s[j])) {
            precision = AddDigit(precision, s[j]);
            format += s[j++];
          }
        }
        if (j >= s.size()) {
          i = j;
          break;
        }
        char conversion = s[j];
        if (conversion != 'd' && conversion != 'o' && conversion != 'x' && conversion != 'X' &&
            conversion != 's') {
          i = j + 1;  // not a code: dropped
          break;
        }
        if (conversion == 's') conversion = 'd';
        if (conversion == 'd') std::erase(format, '#');  // printf gives '#' no meaning for %d
        // A field wider or more precise than any terminal asks for is a
        // damaged entry: the conversion is made plain, flags and all, as the
        // terminal's libraries do (and printf is never asked to pad to a
        // thousand million digits).
        if (width > kMaxField || precision > kMaxField) format = "%";
        format += conversion;
        i = j + 1;
        char text[64];
        const int written = std::snprintf(text, sizeof text, format.c_str(), stack.Pop());
        if (written > 0) out.append(text, static_cast<size_t>(written) < sizeof text ? static_cast<size_t>(written) : sizeof text - 1);
        break;
      }
    }
  }
  return out;
}
