/*
 * Holds the shared parts of the advert code and two services: one answers a load with a failure,
 * the other writes its calls to a list. A service makes a banner, and the banner's report
 * functions call the handlers added so far, so a handler added after a report misses it. A tap
 * does not report at once: it leaves one pending action, which letLeaveGo() runs and dropLeave()
 * forgets. DesktopService delivers its answers on threads of their own or from pump(), so its
 * lists are guarded by a mutex.
 */
#include "platform/advert.h"

#include <utility>

namespace pelita::advert {

const char* placementName(Placement placement) {
    switch (placement) {
        case Placement::Top:
            return "top";
        case Placement::Bottom:
            return "bottom";
        case Placement::TopLeft:
            return "top-left";
        case Placement::TopRight:
            return "top-right";
        case Placement::BottomLeft:
            return "bottom-left";
        case Placement::BottomRight:
            return "bottom-right";
        case Placement::Centre:
            return "centre";
    }
    return "?";
}

// Names the options that are set, not their contents: childDirected with two keywords gives
// "child-directed keywords".
std::string Request::describe() const {
    std::string out;
    auto add = [&out](const char* option) { out += (out.empty() ? "" : " ") + std::string(option); };
    if (childDirected) add("child-directed");
    if (nonPersonalised) add("non-personalised");
    if (!keywords.empty()) add("keywords");
    if (!testDevices.empty()) add("test-devices");
    if (!extras.empty()) add("extras");
    return out.empty() ? "empty" : out;
}

Banner::Banner(std::string unitId, BannerSize size, Placement placement)
    : unitId_(std::move(unitId)), size_(size), placement_(placement) {}

void Banner::onLoaded(Handler h) {
    std::lock_guard lock(mutex_);
    loaded_.push_back(std::move(h));
}
void Banner::onFailed(FailureHandler h) {
    std::lock_guard lock(mutex_);
    failed_.push_back(std::move(h));
}
void Banner::onOpened(Handler h) {
    std::lock_guard lock(mutex_);
    opened_.push_back(std::move(h));
}
void Banner::onClosed(Handler h) {
    std::lock_guard lock(mutex_);
    closed_.push_back(std::move(h));
}
void Banner::onLeftApp(Handler h) {
    std::lock_guard lock(mutex_);
    leftApp_.push_back(std::move(h));
}

// Handlers run in the order they were added, with mutex_ held until the last one returns, so
// another thread adding a handler waits.
void Banner::report(const std::vector<Handler>& handlers) const {
    std::lock_guard lock(mutex_);
    for (const auto& h : handlers) h(*this, BannerEvent{});
}

void Banner::reportLoaded() const { report(loaded_); }
void Banner::reportOpened() const { report(opened_); }
void Banner::reportClosed() const { report(closed_); }
void Banner::reportLeftApp() const { report(leftApp_); }

void Banner::reportFailed(const std::string& message) const {
    std::lock_guard lock(mutex_);
    for (const auto& h : failed_) h(*this, LoadFailure{message});
}

// ---------------------------------------------------------------------------------------------

void Service::tap(const std::shared_ptr<Banner>& banner) {
    // The lambda holds its own shared_ptr, so the banner lives until the action has run or been
    // dropped.
    leave([banner] {
        banner->reportOpened();
        banner->reportLeftApp();
    });
}

void Service::leave(std::function<void()> go) {
    std::lock_guard lock(leaveMutex_);
    // There is one slot: a second tap before the decision replaces the first, which then never
    // reports.
    waitingLeave_ = std::move(go);
}

bool Service::leaveWaiting() const {
    std::lock_guard lock(leaveMutex_);
    return static_cast<bool>(waitingLeave_);
}

void Service::letLeaveGo() {
    std::function<void()> go;
    {
        std::lock_guard lock(leaveMutex_);
        // Swapping empties the slot, so a second call finds nothing and one tap reports once.
        go.swap(waitingLeave_);
    }
    // Outside the lock: what the banner's handlers do may ask the network again.
    if (go) go();
}

void Service::dropLeave() {
    std::lock_guard lock(leaveMutex_);
    waitingLeave_ = nullptr;
}

// ---------------------------------------------------------------------------------------------

DesktopService::~DesktopService() { join(); }

void DesktopService::join() {
    std::vector<std::thread> threads;
    {
        // The threads are taken out under the lock but joined without it, since a reply that calls
        // answer() needs mutex_ to finish.
        std::lock_guard lock(mutex_);
        threads.swap(threads_);
    }
    for (auto& t : threads) t.join();
}

void DesktopService::answer(std::function<void()> reply) {
    std::lock_guard lock(mutex_);
    // OwnThread starts the reply at once; otherwise it waits in due_ and runs on the thread that
    // calls pump().
    if (answers_ == Answers::OwnThread)
        threads_.emplace_back(std::move(reply));
    else
        due_.push_back(std::move(reply));
}

void DesktopService::pump() {
    std::vector<std::function<void()>> due;
    {
        std::lock_guard lock(mutex_);
        // After the swap a reply may call answer(): that fills the emptied due_, not the list
        // being walked.
        due.swap(due_);
    }
    // Answers that come now may ask for more; those wait for the next frame.
    for (auto& reply : due) reply();
}

void DesktopService::initialise(const std::string&) {}

void DesktopService::initialise(ReadyCallback whenReady) {
    answer([whenReady = std::move(whenReady)] {
        if (whenReady) whenReady(ServiceReady{false});
    });
}

std::shared_ptr<Banner> DesktopService::createBanner(const std::string& unitId, BannerSize size, Placement placement) {
    auto banner = std::make_shared<Banner>(unitId, size, placement);
    std::lock_guard lock(mutex_);
    banners_.push_back(banner);
    return banner;
}

void DesktopService::load(const std::shared_ptr<Banner>& banner, const Request& request) {
    {
        // The lock ends with this block because answer() takes mutex_ itself.
        std::lock_guard lock(mutex_);
        requests_.push_back(request);
    }
    answer([banner] { banner->reportFailed(kNoNetwork); });
}

std::vector<Request> DesktopService::requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
}

// ---------------------------------------------------------------------------------------------

void ScriptedService::initialise(const std::string& appId) { calls.push_back("initialise " + appId); }

void ScriptedService::initialise(ReadyCallback whenReady) {
    calls.emplace_back("initialise callback");
    // Kept and not called here, so the caller gets no answer until someone runs it from callbacks.
    callbacks.push_back(std::move(whenReady));
}

std::shared_ptr<Banner> ScriptedService::createBanner(const std::string& unitId, BannerSize size, Placement placement) {
    calls.push_back("createBanner " + unitId + " " + std::to_string(size.width) + "x" + std::to_string(size.height) +
                    " " + placementName(placement));
    banners.push_back(std::make_shared<Banner>(unitId, size, placement));
    return banners.back();
}

void ScriptedService::load(const std::shared_ptr<Banner>& banner, const Request& request) {
    calls.push_back("load " + banner->unitId() + " " + request.describe());
    requests.push_back(request);
    // The failure is reported before load() returns; with failLoadsWith unset, load() reports
    // nothing.
    if (failLoadsWith) banner->reportFailed(*failLoadsWith);
}

void ScriptedService::tap(const std::shared_ptr<Banner>& banner) {
    calls.push_back("tap " + banner->unitId());
    // "tap" is listed at once and "leave" only when letLeaveGo() runs, so a dropped tap leaves
    // "tap" alone in the list.
    leave([this, banner] {
        calls.push_back("leave " + banner->unitId());
        banner->reportOpened();
        banner->reportLeftApp();
    });
}

}  // namespace pelita::advert
