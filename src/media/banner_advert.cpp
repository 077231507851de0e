#include "media/banner_advert.h"

#include <fstream>
#include <nlohmann/json.hpp>

#include "platform/errors.h"
#include "platform/log.h"
#include "platform/registry.h"
#include "platform/world.h"

namespace pelita {

AdvertSettings AdvertSettings::load(const Assets& assets) {
    const auto file = assets.resolve("config/advert.json");
    std::ifstream in(file);
    if (!in) throw ScriptError("no advert settings in config/advert.json");
    const auto doc = nlohmann::json::parse(in, nullptr, false);
    if (!doc.is_object() || !doc.contains("appId") || !doc["appId"].is_string() || !doc.contains("bannerId") ||
        !doc["bannerId"].is_string())
        throw ScriptError("config/advert.json needs the strings \"appId\" and \"bannerId\"");
    return {doc["appId"].get<std::string>(), doc["bannerId"].get<std::string>()};
}

namespace {

// The network calls back once it is ready; the game does not wait for it and has nothing to do
// then. One callback serves every start.
const advert::AdvertSdk::InitCallback& initialised() {
    static const advert::AdvertSdk::InitCallback callback = [](const advert::InitializationStatus&) {};
    return callback;
}

}  // namespace

ads::~ads() {
    // The banner stays with the network; only this script's handlers must not outlive it.
    if (bannerView) bannerView->detachHandlers();
}

void ads::start() {
    const AdvertSettings settings = AdvertSettings::load(assets());
    bannerId_ = settings.bannerId;
    world().advert().initialize(settings.appId);
    world().advert().initialize(initialised());
    Requestbanner();
}

void ads::Requestbanner() {
    // A banner of an earlier start has no more handlers of ours once this one replaces it.
    if (bannerView) bannerView->detachHandlers();
    auto& sdk = world().advert();
    bannerView = sdk.createBanner(bannerId_, advert::BannerSize::banner(), advert::BannerPosition::Top);
    bannerView->onAdLoaded([this](const auto& s, const auto& a) { HandleOnAdLoaded(s, a); });
    bannerView->onAdFailedToLoad([this](const auto& s, const auto& a) { HandleOnAdFailedToLoad(s, a); });
    bannerView->onAdOpening([this](const auto& s, const auto& a) { HandleOnAdOpened(s, a); });
    bannerView->onAdClosed([this](const auto& s, const auto& a) { HandleOnAdClosed(s, a); });
    bannerView->onAdLeavingApplication([this](const auto& s, const auto& a) { HandleOnAdLeavingApplication(s, a); });
    sdk.loadAd(bannerView, advert::AdvertRequest{});
}

void ads::HandleOnAdLoaded(const advert::BannerView&, const advert::AdEventArgs&) {
    log().info("HandleAdLoaded event received");
}

void ads::HandleOnAdFailedToLoad(const advert::BannerView&, const advert::AdFailedToLoadEventArgs& args) {
    log().info("HandleFailedToReceiveAd event received with message: " + args.message);
}

void ads::HandleOnAdOpened(const advert::BannerView&, const advert::AdEventArgs&) {
    log().info("HandleAdOpened event received");
}

void ads::HandleOnAdClosed(const advert::BannerView&, const advert::AdEventArgs&) {
    log().info("HandleAdClosed event received");
}

void ads::HandleOnAdLeavingApplication(const advert::BannerView&, const advert::AdEventArgs&) {
    log().info("HandleAdLeavingApplication event received");
}

namespace {

// Requestbanner is public for the game's code, not a handler of the scene's buttons.
const ScriptRegistration registration([](ScriptRegistry& r) { r.add<ads>("ads", [](ScriptType<ads>&) {}); });

}  // namespace
}  // namespace pelita
