#include "platform/advert.h"

#include <utility>

namespace pelita::advert {

const char* positionName(BannerPosition position) {
    switch (position) {
        case BannerPosition::Top:
            return "top";
        case BannerPosition::Bottom:
            return "bottom";
        case BannerPosition::TopLeft:
            return "top-left";
        case BannerPosition::TopRight:
            return "top-right";
        case BannerPosition::BottomLeft:
            return "bottom-left";
        case BannerPosition::BottomRight:
            return "bottom-right";
        case BannerPosition::Center:
            return "center";
    }
    return "?";
}

BannerView::BannerView(std::string adUnitId, BannerSize size, BannerPosition position)
    : adUnitId_(std::move(adUnitId)), size_(size), position_(position) {}

void BannerView::onAdLoaded(Handler h) {
    std::lock_guard lock(mutex_);
    loaded_.push_back(std::move(h));
}
void BannerView::onAdFailedToLoad(FailedHandler h) {
    std::lock_guard lock(mutex_);
    failed_.push_back(std::move(h));
}
void BannerView::onAdOpening(Handler h) {
    std::lock_guard lock(mutex_);
    opening_.push_back(std::move(h));
}
void BannerView::onAdClosed(Handler h) {
    std::lock_guard lock(mutex_);
    closed_.push_back(std::move(h));
}
void BannerView::onAdLeavingApplication(Handler h) {
    std::lock_guard lock(mutex_);
    leaving_.push_back(std::move(h));
}

void BannerView::detachHandlers() {
    std::lock_guard lock(mutex_);
    loaded_.clear();
    failed_.clear();
    opening_.clear();
    closed_.clear();
    leaving_.clear();
}

void BannerView::report(const std::vector<Handler>& handlers) const {
    std::lock_guard lock(mutex_);
    for (const auto& h : handlers) h(*this, AdEventArgs{});
}

void BannerView::reportLoaded() const { report(loaded_); }
void BannerView::reportOpening() const { report(opening_); }
void BannerView::reportClosed() const { report(closed_); }
void BannerView::reportLeavingApplication() const { report(leaving_); }

void BannerView::reportFailedToLoad(const std::string& message) const {
    std::lock_guard lock(mutex_);
    for (const auto& h : failed_) h(*this, AdFailedToLoadEventArgs{message});
}

// ---------------------------------------------------------------------------------------------

DesktopAdvertSdk::~DesktopAdvertSdk() { join(); }

void DesktopAdvertSdk::join() {
    std::vector<std::thread> threads;
    {
        std::lock_guard lock(mutex_);
        threads.swap(threads_);
    }
    for (auto& t : threads) t.join();
}

void DesktopAdvertSdk::initialize(const std::string&) {}

void DesktopAdvertSdk::initialize(InitCallback done) {
    std::lock_guard lock(mutex_);
    threads_.emplace_back([done = std::move(done)] {
        if (done) done(InitializationStatus{false});
    });
}

std::shared_ptr<BannerView> DesktopAdvertSdk::createBanner(const std::string& adUnitId, BannerSize size,
                                                           BannerPosition position) {
    auto banner = std::make_shared<BannerView>(adUnitId, size, position);
    std::lock_guard lock(mutex_);
    banners_.push_back(banner);
    return banner;
}

void DesktopAdvertSdk::loadAd(const std::shared_ptr<BannerView>& banner, const AdvertRequest&) {
    std::lock_guard lock(mutex_);
    threads_.emplace_back([banner] { banner->reportFailedToLoad(kNoNetwork); });
}

// ---------------------------------------------------------------------------------------------

void ScriptedAdvertSdk::initialize(const std::string& appId) { calls.push_back("initialize " + appId); }

void ScriptedAdvertSdk::initialize(InitCallback done) {
    calls.emplace_back("initialize callback");
    callbacks.push_back(std::move(done));
}

std::shared_ptr<BannerView> ScriptedAdvertSdk::createBanner(const std::string& adUnitId, BannerSize size,
                                                            BannerPosition position) {
    calls.push_back("createBanner " + adUnitId + " " + std::to_string(size.width) + "x" + std::to_string(size.height) +
                    " " + positionName(position));
    banners.push_back(std::make_shared<BannerView>(adUnitId, size, position));
    return banners.back();
}

void ScriptedAdvertSdk::loadAd(const std::shared_ptr<BannerView>& banner, const AdvertRequest& request) {
    calls.push_back("loadAd " + banner->adUnitId() + (request.empty() ? " empty" : " with options"));
    if (failLoadsWith) banner->reportFailedToLoad(*failLoadsWith);
}

}  // namespace pelita::advert
