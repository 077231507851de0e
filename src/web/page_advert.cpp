#include "web/page_advert.h"

#include <emscripten/eventloop.h>

namespace pelita::web {

PageAdvertSdk::~PageAdvertSdk() {
    if (timer_) emscripten_clear_timeout(timer_);
}

void PageAdvertSdk::initialize(const std::string&) {}

void PageAdvertSdk::initialize(InitCallback done) {
    if (!done) return;
    initialised_.push_back(std::move(done));
    schedule();
}

std::shared_ptr<advert::BannerView> PageAdvertSdk::createBanner(const std::string& adUnitId, advert::BannerSize size,
                                                                advert::BannerPosition position) {
    banners_.push_back(std::make_shared<advert::BannerView>(adUnitId, size, position));
    return banners_.back();
}

void PageAdvertSdk::loadAd(const std::shared_ptr<advert::BannerView>& banner, const advert::AdvertRequest&) {
    failing_.push_back(banner);
    schedule();
}

void PageAdvertSdk::schedule() {
    if (!timer_) timer_ = emscripten_set_timeout(&PageAdvertSdk::answer, 0, this);
}

void PageAdvertSdk::answer(void* self) {
    auto& sdk = *static_cast<PageAdvertSdk*>(self);
    sdk.timer_ = 0;
    // Taken out first: a handler may ask for another banner, which waits for the next turn.
    const auto initialised = std::move(sdk.initialised_);
    const auto failing = std::move(sdk.failing_);
    sdk.initialised_.clear();
    sdk.failing_.clear();
    for (const auto& done : initialised) done(advert::InitializationStatus{false});
    for (const auto& banner : failing) banner->reportFailedToLoad(advert::DesktopAdvertSdk::kNoNetwork);
}

}  // namespace pelita::web
