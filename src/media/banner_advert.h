#pragma once

#include <memory>
#include <string>

#include "platform/advert.h"
#include "platform/assets.h"
#include "platform/script.h"

namespace pelita {

/// The publisher's identifiers with the advert network; they come from the settings file
/// config/advert.json of the assets, never from the code.
struct AdvertSettings {
    std::string appId;
    std::string bannerId;
    /// Reads the settings; throws a ScriptError when the file is missing or incomplete.
    static AdvertSettings load(const Assets& assets);
};

/// Asks the advert network for a banner at the top of the screen and logs what the banner
/// reports. The handlers run on the network's own thread: they write one log line each and
/// touch nothing else of the game.
class ads : public Script {
public:
    ~ads() override;
    void start() override;
    void Requestbanner();

    void HandleOnAdLoaded(const advert::BannerView& sender, const advert::AdEventArgs& args);
    void HandleOnAdFailedToLoad(const advert::BannerView& sender, const advert::AdFailedToLoadEventArgs& args);
    void HandleOnAdOpened(const advert::BannerView& sender, const advert::AdEventArgs& args);
    void HandleOnAdClosed(const advert::BannerView& sender, const advert::AdEventArgs& args);
    void HandleOnAdLeavingApplication(const advert::BannerView& sender, const advert::AdEventArgs& args);

    std::shared_ptr<advert::BannerView> bannerView;

private:
    std::string bannerId_;
};

}  // namespace pelita
