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
class PageAdvertSdk : public advert::AdvertSdk {
public:
    PageAdvertSdk() = default;
    ~PageAdvertSdk() override;
    PageAdvertSdk(const PageAdvertSdk&) = delete;
    PageAdvertSdk& operator=(const PageAdvertSdk&) = delete;

    void initialize(const std::string& appId) override;
    void initialize(InitCallback done) override;
    std::shared_ptr<advert::BannerView> createBanner(const std::string& adUnitId, advert::BannerSize size,
                                                     advert::BannerPosition position) override;
    void loadAd(const std::shared_ptr<advert::BannerView>& banner, const advert::AdvertRequest& request) override;

private:
    static void answer(void* self);
    void schedule();

    std::vector<InitCallback> initialised_;
    std::vector<std::shared_ptr<advert::BannerView>> failing_;
    std::vector<std::shared_ptr<advert::BannerView>> banners_;  // the network keeps what it made
    long timer_ = 0;
};

}  // namespace pelita::web
