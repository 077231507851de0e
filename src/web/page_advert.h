#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/advert.h"

namespace pelita::web {

/// The page has no advert network: every load fails with the desktop's words. The desktop network
/// reports from threads of its own; the browser build has no threads, so the report comes
/// from the browser's event loop right after the frame that asked, the way a network's answer
/// would arrive.
class PageAdvertService : public advert::Service {
public:
    PageAdvertService() = default;
    ~PageAdvertService() override;
    PageAdvertService(const PageAdvertService&) = delete;
    PageAdvertService& operator=(const PageAdvertService&) = delete;

    void initialise(const std::string& appId) override;
    void initialise(ReadyCallback whenReady) override;
    std::shared_ptr<advert::Banner> createBanner(const std::string& unitId, advert::BannerSize size,
                                                 advert::Placement placement) override;
    void load(const std::shared_ptr<advert::Banner>& banner, const advert::Request& request) override;

private:
    static void answer(void* self);
    void schedule();

    std::vector<ReadyCallback> initialised_;
    std::vector<std::shared_ptr<advert::Banner>> failing_;
    std::vector<std::shared_ptr<advert::Banner>> banners_;  // the network keeps what it made
    long timer_ = 0;
};

}  // namespace pelita::web
