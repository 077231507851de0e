#pragma once

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace pelita::advert {

/// A banner's size in the advert network's units.
struct BannerSize {
    int width = 0;
    int height = 0;
    /// The network's standard banner (not one of its screen-wide sizes).
    static constexpr BannerSize banner() { return {320, 50}; }
    friend bool operator==(const BannerSize&, const BannerSize&) = default;
};

/// Where the network draws a banner: an edge centred, a corner, or the middle.
enum class BannerPosition { Top, Bottom, TopLeft, TopRight, BottomLeft, BottomRight, Center };
const char* positionName(BannerPosition position);

/// What the network reports once it is ready.
struct InitializationStatus {
    bool ready = false;
};

/// The options of an advert request; a default request sets none of them.
struct AdvertRequest {
    std::vector<std::string> testDevices;
    std::vector<std::string> keywords;
    std::map<std::string, std::string> extras;
    bool childDirected = false;
    bool empty() const { return testDevices.empty() && keywords.empty() && extras.empty() && !childDirected; }
};

struct AdEventArgs {};
struct AdFailedToLoadEventArgs {
    std::string message;
};

/// A banner made by the network; it belongs to the network and shows itself once an advert
/// has loaded. Its events come from the network's own thread. Handlers run under the banner's
/// lock, so once `detachHandlers` returns none of them runs again: whoever attached handlers
/// detaches them before it ends.
class BannerView {
public:
    using Handler = std::function<void(const BannerView& sender, const AdEventArgs& args)>;
    using FailedHandler = std::function<void(const BannerView& sender, const AdFailedToLoadEventArgs& args)>;

    BannerView(std::string adUnitId, BannerSize size, BannerPosition position);

    const std::string& adUnitId() const { return adUnitId_; }
    BannerSize size() const { return size_; }
    BannerPosition position() const { return position_; }

    void onAdLoaded(Handler h);
    void onAdFailedToLoad(FailedHandler h);
    void onAdOpening(Handler h);
    void onAdClosed(Handler h);
    void onAdLeavingApplication(Handler h);
    void detachHandlers();

    // The network's side: report an event to every attached handler.
    void reportLoaded() const;
    void reportFailedToLoad(const std::string& message) const;
    void reportOpening() const;
    void reportClosed() const;
    void reportLeavingApplication() const;

private:
    void report(const std::vector<Handler>& handlers) const;

    std::string adUnitId_;
    BannerSize size_;
    BannerPosition position_;
    mutable std::mutex mutex_;
    std::vector<Handler> loaded_, opening_, closed_, leaving_;
    std::vector<FailedHandler> failed_;
};

/// The advert network as the game sees it.
class AdvertSdk {
public:
    using InitCallback = std::function<void(const InitializationStatus&)>;
    virtual ~AdvertSdk() = default;
    virtual void initialize(const std::string& appId) = 0;
    virtual void initialize(InitCallback done) = 0;
    virtual std::shared_ptr<BannerView> createBanner(const std::string& adUnitId, BannerSize size,
                                                     BannerPosition position) = 0;
    virtual void loadAd(const std::shared_ptr<BannerView>& banner, const AdvertRequest& request) = 0;
};

/// The desktop and headless builds have no advert network: every load fails, reported from
/// a thread of the network's own as a real network would. The threads end before it does.
class DesktopAdvertSdk : public AdvertSdk {
public:
    static constexpr const char* kNoNetwork = "no advert network on this device";
    ~DesktopAdvertSdk() override;
    void initialize(const std::string& appId) override;
    void initialize(InitCallback done) override;
    std::shared_ptr<BannerView> createBanner(const std::string& adUnitId, BannerSize size,
                                             BannerPosition position) override;
    void loadAd(const std::shared_ptr<BannerView>& banner, const AdvertRequest& request) override;
    /// Waits for every report sent so far.
    void join();

private:
    std::mutex mutex_;
    std::vector<std::thread> threads_;
    std::vector<std::shared_ptr<BannerView>> banners_;
};

/// A network for tests: no threads, every call written down in order, and loads answered at
/// once with a scripted failure message, or not at all so the test reports events itself.
class ScriptedAdvertSdk : public AdvertSdk {
public:
    void initialize(const std::string& appId) override;
    void initialize(InitCallback done) override;
    std::shared_ptr<BannerView> createBanner(const std::string& adUnitId, BannerSize size,
                                             BannerPosition position) override;
    void loadAd(const std::shared_ptr<BannerView>& banner, const AdvertRequest& request) override;

    /// When set, every load fails at once with this message.
    std::optional<std::string> failLoadsWith;
    /// The calls so far, e.g. "initialize ca-app-pub-...", "initialize callback",
    /// "createBanner ca-app-pub-.../1 320x50 top", "loadAd ca-app-pub-.../1 empty".
    std::vector<std::string> calls;
    std::vector<std::shared_ptr<BannerView>> banners;
    std::vector<InitCallback> callbacks;
};

}  // namespace pelita::advert
