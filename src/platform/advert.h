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
    static constexpr BannerSize standard() { return {320, 50}; }
    friend bool operator==(const BannerSize&, const BannerSize&) = default;
};

/// Where the network draws a banner: an edge centred, a corner, or the middle.
enum class Placement { Top, Bottom, TopLeft, TopRight, BottomLeft, BottomRight, Centre };
const char* placementName(Placement placement);

/// What the network says once it is ready.
struct ServiceReady {
    bool ready = false;
};

/// The options of an advert request; a default request sets none of them.
struct Request {
    std::vector<std::string> testDevices;
    std::vector<std::string> keywords;
    std::map<std::string, std::string> extras;
    /// The player is a child: the network must treat the request under its rules for children.
    bool childDirected = false;
    /// Only adverts chosen without a profile of the player: nothing learnt from what they did
    /// elsewhere, nothing kept of what they do here.
    bool nonPersonalised = false;
    /// How a record names it: "empty", or what it sets, e.g. "child-directed non-personalised".
    std::string describe() const;
};

/// An event of a banner that carries nothing but its kind.
struct BannerEvent {};
/// Why no advert could be loaded.
struct LoadFailure {
    std::string message;
};

/// A banner made by the network. It belongs to the network, outlives the scene that asked for
/// it and shows itself once an advert has loaded. Handlers are called whenever the network
/// reports, for as long as the network lives: they must hold nothing that ends sooner.
class Banner {
public:
    using Handler = std::function<void(const Banner& sender, const BannerEvent& event)>;
    using FailureHandler = std::function<void(const Banner& sender, const LoadFailure& failure)>;

    Banner(std::string unitId, BannerSize size, Placement placement);

    const std::string& unitId() const { return unitId_; }
    BannerSize size() const { return size_; }
    Placement placement() const { return placement_; }

    void onLoaded(Handler h);
    void onFailed(FailureHandler h);
    void onOpened(Handler h);
    void onClosed(Handler h);
    void onLeftApp(Handler h);

    // The network's side: tell every attached handler. Safe from any thread.
    void reportLoaded() const;
    void reportFailed(const std::string& message) const;
    void reportOpened() const;
    void reportClosed() const;
    void reportLeftApp() const;

private:
    void report(const std::vector<Handler>& handlers) const;

    std::string unitId_;
    BannerSize size_;
    Placement placement_;
    mutable std::mutex mutex_;
    std::vector<Handler> loaded_, opened_, closed_, leftApp_;
    std::vector<FailureHandler> failed_;
};

/// The advert network as the game sees it.
///
/// A tap on a banner would take the child out of the game to the advertiser's page. The network
/// never goes there by itself: the leave waits until the game lets it go (once a grown-up has
/// passed the parents' gate) or drops it. A game that never says either never leaves.
class Service {
public:
    using ReadyCallback = std::function<void(const ServiceReady&)>;
    virtual ~Service() = default;
    virtual void initialise(const std::string& appId) = 0;
    virtual void initialise(ReadyCallback whenReady) = 0;
    virtual std::shared_ptr<Banner> createBanner(const std::string& unitId, BannerSize size, Placement placement) = 0;
    virtual void load(const std::shared_ptr<Banner>& banner, const Request& request) = 0;
    /// Called at the start of every frame on the frame's thread: a network that answers in
    /// game time delivers what is due now.
    virtual void pump() {}

    /// A tap on `banner`, as the network sees one: its advert asks to open outside the game.
    /// The desktop's and the tests' networks are told of taps this way, as a device's network
    /// hears them from the screen.
    virtual void tap(const std::shared_ptr<Banner>& banner);

    // The game's word on a leave, given on the frame's thread.
    /// Whether a tap waits to take the player out of the game.
    bool leaveWaiting() const;
    /// The waiting leave goes: the banner tells that its advert opened and left the game.
    void letLeaveGo();
    /// The waiting leave is forgotten: the player stays in the game and the banner says nothing.
    void dropLeave();

protected:
    /// The network's side: `go` takes the player out of the game. It waits for the game's word;
    /// a newer leave takes the place of one that still waits. Safe from any thread.
    void leave(std::function<void()> go);

private:
    mutable std::mutex leaveMutex_;
    std::function<void()> waitingLeave_;
};

/// The desktop and the browser have no advert network: every load fails with `kNoNetwork`.
/// The player lets the answer come from a thread of the network's own, as a real network's
/// would; the headless runtime and the tests have it come at the start of the next frame, so
/// the same replay gives the same trace every run. Threads end before the service does.
/// It keeps the requests it was given. A tap on one of its banners (`tap`, which a test or a
/// tool gives it) has no page to open: once the game lets it go, the banner only reports that
/// its advert opened and left the game.
class DesktopService : public Service {
public:
    static constexpr const char* kNoNetwork = "no advert network on this device";
    enum class Answers { NextFrame, OwnThread };

    explicit DesktopService(Answers answers = Answers::NextFrame) : answers_(answers) {}
    ~DesktopService() override;
    void initialise(const std::string& appId) override;
    void initialise(ReadyCallback whenReady) override;
    std::shared_ptr<Banner> createBanner(const std::string& unitId, BannerSize size, Placement placement) override;
    void load(const std::shared_ptr<Banner>& banner, const Request& request) override;
    void pump() override;
    /// Waits for every answer sent from a thread so far.
    void join();
    /// The requests of every load so far, in order.
    std::vector<Request> requests() const;

private:
    void answer(std::function<void()> reply);

    Answers answers_;
    mutable std::mutex mutex_;
    std::vector<Request> requests_;
    std::vector<std::thread> threads_;
    std::vector<std::function<void()>> due_;  // NextFrame: answers for the next pump
    std::vector<std::shared_ptr<Banner>> banners_;
};

/// A network for tests: no threads, every call written down in order, and loads answered at
/// once with a scripted failure message, or not at all so the test reports events itself.
class ScriptedService : public Service {
public:
    void initialise(const std::string& appId) override;
    void initialise(ReadyCallback whenReady) override;
    std::shared_ptr<Banner> createBanner(const std::string& unitId, BannerSize size, Placement placement) override;
    void load(const std::shared_ptr<Banner>& banner, const Request& request) override;
    void tap(const std::shared_ptr<Banner>& banner) override;

    /// When set, every load fails at once with this message.
    std::optional<std::string> failLoadsWith;
    /// The calls so far, e.g. "initialise unset-app-id", "initialise callback",
    /// "createBanner unset-banner-id 320x50 top", "load unset-banner-id child-directed
    /// non-personalised", "tap unset-banner-id", and "leave unset-banner-id" when a tap's leave
    /// went.
    std::vector<std::string> calls;
    std::vector<std::shared_ptr<Banner>> banners;
    std::vector<Request> requests;
    std::vector<ReadyCallback> callbacks;
};

}  // namespace pelita::advert
