#include "media/banner_advert.h"

#include <nlohmann/json.hpp>

#include "platform/errors.h"
#include "platform/registry.h"

namespace pelita {

AdvertSettings AdvertSettings::load(const Assets& assets) {
    // A few identifiers: anything larger is not the settings file.
    constexpr std::size_t kMaxSettingsBytes = 64u << 10;
    std::string text, why;
    if (!assets.read("config/advert.json", kMaxSettingsBytes, text, why))
        throw ScriptError("no advert settings in config/advert.json: " + why);
    const auto doc = nlohmann::json::parse(text, nullptr, false);
    if (!doc.is_object() || !doc.contains("appId") || !doc["appId"].is_string() || !doc.contains("bannerId") ||
        !doc["bannerId"].is_string())
        throw ScriptError("config/advert.json needs the strings \"appId\" and \"bannerId\"");
    return {doc["appId"].get<std::string>(), doc["bannerId"].get<std::string>()};
}

namespace {

// The network calls back once it is ready; the game does not wait for it and has nothing to do
// then. One callback serves every start.
const advert::Service::ReadyCallback& initialised() {
    static const advert::Service::ReadyCallback callback = [](const advert::ServiceReady&) {};
    return callback;
}

}  // namespace

void ads::start() {
    const AdvertSettings settings = AdvertSettings::load(assets());
    bannerId_ = settings.bannerId;
    advert().initialise(settings.appId);
    advert().initialise(initialised());
    Requestbanner();
}

void ads::Requestbanner() {
    // The handlers hold the log alone: it outlives the network, and the banner outlives us.
    Log* out = &log();
    bannerView = advert().createBanner(bannerId_, advert::BannerSize::standard(), advert::Placement::Top);
    bannerView->onLoaded([out](const auto& s, const auto& a) { HandleOnAdLoaded(*out, s, a); });
    bannerView->onFailed([out](const auto& s, const auto& a) { HandleOnAdFailedToLoad(*out, s, a); });
    bannerView->onOpened([out](const auto& s, const auto& a) { HandleOnAdOpened(*out, s, a); });
    bannerView->onClosed([out](const auto& s, const auto& a) { HandleOnAdClosed(*out, s, a); });
    bannerView->onLeftApp([out](const auto& s, const auto& a) { HandleOnAdLeavingApplication(*out, s, a); });
    // The players are children: the network is told so, and may show only adverts that follow
    // no profile of them. A tap on the banner leaves the game only through the parents' gate,
    // which the network waits for (advert::Service).
    advert().load(bannerView, advert::Request{.childDirected = true, .nonPersonalised = true});
}

void ads::HandleOnAdLoaded(Log& log, const advert::Banner&, const advert::BannerEvent&) {
    log.info("HandleAdLoaded event received");
}

void ads::HandleOnAdFailedToLoad(Log& log, const advert::Banner&, const advert::LoadFailure& args) {
    log.info("HandleFailedToReceiveAd event received with message: " + args.message);
}

void ads::HandleOnAdOpened(Log& log, const advert::Banner&, const advert::BannerEvent&) {
    log.info("HandleAdOpened event received");
}

void ads::HandleOnAdClosed(Log& log, const advert::Banner&, const advert::BannerEvent&) {
    log.info("HandleAdClosed event received");
}

void ads::HandleOnAdLeavingApplication(Log& log, const advert::Banner&, const advert::BannerEvent&) {
    log.info("HandleAdLeavingApplication event received");
}

namespace {

// Requestbanner is public for the game's code, not a handler of the scene's buttons.
const ScriptRegistration registration([](ScriptRegistry& r) { r.add<ads>("ads", [](ScriptType<ads>&) {}); });

}  // namespace
}  // namespace pelita
