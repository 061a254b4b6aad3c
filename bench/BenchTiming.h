#pragma once

#include <algorithm>
#include <chrono>
#include <sqlite3.h>
#include <stdexcept>
#include <string>
#include <vector>

// The timing and raw-statement helpers the benchmark programs share.
namespace benchtiming {

using Clock = std::chrono::steady_clock;

inline double msSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

inline double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// The value below which that fraction of the values lies (0.99: the 99th percentile).
inline double percentile(std::vector<double> values, double fraction)
{
    std::sort(values.begin(), values.end());
    const auto index = std::min(values.size() - 1, size_t(fraction * double(values.size())));
    return values[index];
}

// A raw statement's result code: anything but success raises with the engine's message.
inline void check(int code, sqlite3* db, const char* what)
{
    if (code != SQLITE_OK && code != SQLITE_DONE && code != SQLITE_ROW)
        throw std::runtime_error(std::string(what) + ": " + sqlite3_errmsg(db));
}

} // namespace benchtiming
