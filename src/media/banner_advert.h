#pragma once

#include <memory>
#include <string>

#include "platform/advert.h"
#include "platform/assets.h"
#include "platform/log.h"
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

/// Asks the advert network for a banner at the top of the screen, for children and with no
/// personalised adverts, and logs what the banner reports. The banner outlives the scene (it
/// belongs to the network), so its handlers belong to no script: each writes one line to the
/// game's log, which lives as long as the network, and touches nothing else of the game. They
/// may run on the network's own thread.
class ads : public Script {
public:
    void start() override;
    void Requestbanner();

    static void HandleOnAdLoaded(Log& log, const advert::Banner& sender, const advert::BannerEvent& args);
    static void HandleOnAdFailedToLoad(Log& log, const advert::Banner& sender, const advert::LoadFailure& args);
    static void HandleOnAdOpened(Log& log, const advert::Banner& sender, const advert::BannerEvent& args);
    static void HandleOnAdClosed(Log& log, const advert::Banner& sender, const advert::BannerEvent& args);
    static void HandleOnAdLeavingApplication(Log& log, const advert::Banner& sender, const advert::BannerEvent& args);

    std::shared_ptr<advert::Banner> bannerView;

private:
    std::string bannerId_;
};

}  // namespace pelita
