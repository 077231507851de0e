#include "platform/today.h"

#include <atomic>
#include <ctime>

namespace pelita {

namespace {

// 0 is no date, so it stands for "not fixed"; a frame thread reads it while a test may write.
std::atomic<std::int32_t> fixed{0};

std::int32_t fromClock() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
#if defined(_WIN32)
    localtime_s(&local, &now);
#else
    localtime_r(&now, &local);
#endif
    return (local.tm_year + 1900) * 10000 + (local.tm_mon + 1) * 100 + local.tm_mday;
}

}  // namespace

std::int32_t today() {
    const std::int32_t date = fixed.load(std::memory_order_relaxed);
    return date != 0 ? date : fromClock();
}

void fixToday(std::optional<std::int32_t> date) { fixed.store(date.value_or(0), std::memory_order_relaxed); }

}  // namespace pelita
