// SPDX-License-Identifier: GPL-3.0-or-later
// key-latency: starts a program in a pseudo-terminal of 80 x 25, waits for
// its screen to settle, then types keys one at a time and measures, for
// each, the time from writing the key to the last byte of the screen update
// and the bytes of that update.
//
//   key-latency [--before KEYS]... [--key KEYS]... [--count N] [--quiet MS]
//               -- PROGRAM ARGS...
//
// KEYS take C escapes (\e, \r, \xNN). The --before keys are typed once each
// (the screen settling after each); the --key keys are typed in turn, N
// times in all. Prints one line:
//   keys=N median_us=... p90_us=... max_us=... bytes_median=... bytes_mean=...
// The program is ended with SIGTERM afterwards.
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

int64_t NowUs() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<int64_t>(ts.tv_sec) * 1000000 + ts.tv_nsec / 1000;
}

std::string Unescape(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\' || i + 1 == text.size()) {
      out.push_back(text[i]);
      continue;
    }
    const char c = text[++i];
    if (c == 'e') out.push_back('\x1b');
    else if (c == 'r') out.push_back('\r');
    else if (c == 'n') out.push_back('\n');
    else if (c == 't') out.push_back('\t');
    else if (c == 'x' && i + 2 < text.size()) {
      out.push_back(static_cast<char>(std::strtol(text.substr(i + 1, 2).c_str(), nullptr, 16)));
      i += 2;
    } else out.push_back(c);
  }
  return out;
}

struct Burst {
  size_t bytes = 0;
  int64_t lastByteUs = 0;  // 0 when nothing came
};

// Reads until nothing has come for quietMs (or the program ended).
Burst ReadUntilQuiet(int fd, int quietMs, bool& ended) {
  Burst burst;
  char buffer[65536];
  for (;;) {
    pollfd p{fd, POLLIN, 0};
    const int r = poll(&p, 1, quietMs);
    if (r == 0) return burst;
    if (r < 0) continue;
    const ssize_t n = read(fd, buffer, sizeof buffer);
    if (n <= 0) {
      ended = true;
      return burst;
    }
    burst.bytes += static_cast<size_t>(n);
    burst.lastByteUs = NowUs();
  }
}

int64_t Percentile(std::vector<int64_t> v, double p) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[std::min(v.size() - 1, static_cast<size_t>(p * static_cast<double>(v.size() - 1) + 0.5))];
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> before, keys;
  int count = 100, quietMs = 150;
  int i = 1;
  for (; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--") {
      ++i;
      break;
    }
    if (i + 1 >= argc) break;
    if (arg == "--before") before.push_back(Unescape(argv[++i]));
    else if (arg == "--key") keys.push_back(Unescape(argv[++i]));
    else if (arg == "--count") count = std::atoi(argv[++i]);
    else if (arg == "--quiet") quietMs = std::atoi(argv[++i]);
    else break;
  }
  if (i >= argc || keys.empty() || count <= 0) {
    std::fprintf(stderr, "usage: key-latency [--before KEYS]... --key KEYS... [--count N] [--quiet MS] -- PROGRAM ARGS...\n");
    return 2;
  }

  winsize size{};
  size.ws_row = 25;
  size.ws_col = 80;
  int fd = -1;
  const pid_t child = forkpty(&fd, nullptr, nullptr, &size);
  if (child < 0) {
    std::perror("key-latency: forkpty");
    return 1;
  }
  if (child == 0) {
    execvp(argv[i], argv + i);
    std::perror("key-latency: exec");
    _exit(127);
  }

  bool ended = false;
  const Burst first = ReadUntilQuiet(fd, 1000, ended);
  if (ended || first.bytes == 0) {
    std::fprintf(stderr, "key-latency: the program showed nothing\n");
    return 1;
  }
  for (const std::string& k : before) {
    if (write(fd, k.data(), k.size()) != static_cast<ssize_t>(k.size())) return 1;
    ReadUntilQuiet(fd, 500, ended);
  }
  std::vector<int64_t> latency;
  std::vector<int64_t> bytes;
  for (int n = 0; n < count && !ended; ++n) {
    const std::string& k = keys[static_cast<size_t>(n) % keys.size()];
    const int64_t sent = NowUs();
    if (write(fd, k.data(), k.size()) != static_cast<ssize_t>(k.size())) break;
    const Burst b = ReadUntilQuiet(fd, quietMs, ended);
    if (b.bytes == 0) continue;  // the key changed nothing on the screen
    latency.push_back(b.lastByteUs - sent);
    bytes.push_back(static_cast<int64_t>(b.bytes));
  }
  kill(child, SIGTERM);
  ReadUntilQuiet(fd, 200, ended);
  int status = 0;
  waitpid(child, &status, 0);
  close(fd);
  if (latency.empty()) {
    std::fprintf(stderr, "key-latency: no key changed the screen\n");
    return 1;
  }
  int64_t total = 0;
  for (int64_t b : bytes) total += b;
  std::printf("keys=%zu median_us=%lld p90_us=%lld max_us=%lld bytes_median=%lld bytes_mean=%lld\n", latency.size(),
              static_cast<long long>(Percentile(latency, 0.5)), static_cast<long long>(Percentile(latency, 0.9)),
              static_cast<long long>(Percentile(latency, 1.0)), static_cast<long long>(Percentile(bytes, 0.5)),
              static_cast<long long>(total / static_cast<int64_t>(bytes.size())));
  return 0;
}
