/*
 * Answers advert requests from the browser's event loop, not inside the call: initialise and load
 * only queue what was asked, and one zero-delay timeout then serves both queues, ready callbacks
 * before failed banners.
 */
#include "web/page_advert.h"

#include <emscripten/eventloop.h>

namespace pelita::web {

PageAdvertService::~PageAdvertService() {
    // A pending timeout holds a raw pointer to this service, so it must not outlive it.
    if (timer_) emscripten_clear_timeout(timer_);
}

void PageAdvertService::initialise(const std::string&) {}

void PageAdvertService::initialise(ReadyCallback whenReady) {
    if (!whenReady) return;
    initialised_.push_back(std::move(whenReady));
    schedule();
}

std::shared_ptr<advert::Banner> PageAdvertService::createBanner(const std::string& unitId, advert::BannerSize size,
                                                                advert::Placement placement) {
    banners_.push_back(std::make_shared<advert::Banner>(unitId, size, placement));
    return banners_.back();
}

void PageAdvertService::load(const std::shared_ptr<advert::Banner>& banner, const advert::Request&) {
    failing_.push_back(banner);
    schedule();
}

void PageAdvertService::schedule() {
    // A nonzero timer_ means an answer is already due: two loads in one frame share one timeout.
    if (!timer_) timer_ = emscripten_set_timeout(&PageAdvertService::answer, 0, this);
}

void PageAdvertService::answer(void* self) {
    auto& service = *static_cast<PageAdvertService*>(self);
    // Zeroed before the handlers run, so a load made inside one can set a new timeout.
    service.timer_ = 0;
    // Taken out first: a handler may ask for another banner, which waits for the next turn.
    const auto initialised = std::move(service.initialised_);
    const auto failing = std::move(service.failing_);
    service.initialised_.clear();
    service.failing_.clear();
    for (const auto& whenReady : initialised) whenReady(advert::ServiceReady{false});
    for (const auto& banner : failing) banner->reportFailed(advert::DesktopService::kNoNetwork);
}

}  // namespace pelita::web
