/*
 * Lets a test drive the platform facade without real services and compare what comes out as short
 * texts. `useBackends` puts the analytics and mediation recorders into the shared
 * `ServiceBackends`, and has to run before the facade is started with them. Calls towards the
 * scripts end in a `RecordingPeer` that the test hands to `SetLuaTab`. Events travel the other way
 * when a test calls `raise`, which runs the handler the code under test has set. `argText` spells
 * script arguments and fractional numbers, so expected texts stay short and stable.
 */
#pragma once
// An engine, the platform services' owner, and recording stand-ins for the scripts' table,
// the analytics service and the mediation SDK. `calls` of each is one text per call.
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/PlatformRuntime.h"
#include "platform/ads/AdMediation.h"
#include "platform/facade/Analytics.h"
#include "platform/facade/ServiceBackends.h"
#include "platform/facade/VelaSdkInterface.h"
#include "support/EngineTest.h"

inline std::string argText(const platform::ServiceArg& arg) {
    struct Visitor {
        std::string operator()(std::monostate) const { return "nil"; }
        std::string operator()(bool b) const { return b ? "true" : "false"; }
        // `to_string` writes six decimals, and the trailing zeros and then a bare point are cut:
        // 3.5 goes from "3.500000" to "3.5", 10 from "10.000000" to "10." to "10". The point stops
        // the loop, so the zero of 10 stays. Anything that rounds to zero at six decimals reads
        // "0" or "-0".
        std::string operator()(double d) const {
            std::string text = std::to_string(d);
            while (text.back() == '0') text.pop_back();
            if (text.back() == '.') text.pop_back();
            return text;
        }
        std::string operator()(const std::string& s) const { return s; }
        std::string operator()(const platform::OpaqueValue&) const { return "object"; }
    };
    return std::visit(Visitor{}, arg);
}

// The scripts' table: every function named in `functions` records "Name(a,b,...)".
class RecordingPeer : public platform::ScriptPeer {
public:
    explicit RecordingPeer(std::vector<std::string> functions) : functions_(std::move(functions)) {}
    // Counts the lookup before searching, so a miss counts too. The returned callback holds a
    // plain pointer to this peer, which must therefore outlive every copy of it, also after
    // another table has been set.
    platform::ScriptCallback function(const std::string& name) const override {
        ++lookups[name];
        for (const auto& f : functions_)
            if (f == name)
                return [this, name](const platform::ServiceArgs& args) {
                    std::string text = name + "(";
                    for (size_t i = 0; i < args.size(); ++i) text += (i ? "," : "") + argText(args[i]);
                    calls.push_back(text + ")");
                };
        // An empty callback stands for a function the table lacks.
        return {};
    }
    // Mutable because `function` is const, and so is `this` in the callbacks it makes.
    mutable std::vector<std::string> calls;
    mutable std::map<std::string, int> lookups;

private:
    std::vector<std::string> functions_;
};

class RecordingAnalytics : public platform::Analytics {
public:
    void design(const std::string& name, std::optional<float> value, const std::optional<platform::Fields>& fields,
                bool merge) override {
        // A missing value or missing fields become "-", and present fields are shown by their
        // number, not their content: one field with merge and no value gives "design shop - 1
        // merge".
        note("design " + name + " " + (value ? argText(static_cast<double>(*value)) : "-") + " " +
             (fields ? std::to_string(fields->size()) : "-") + (merge ? " merge" : ""));
    }
    void resource(int32_t flow, const std::string& currency, float amount, const std::string& type,
                  const std::string& id) override {
        note("resource " + std::to_string(flow) + " " + currency + " " + argText(static_cast<double>(amount)) + " " +
             type + " " + id);
    }
    void business(const std::string& currency, int32_t cents, const std::string& type, const std::string& id,
                  const std::string& cart, const std::string&, const std::string&) override {
        // The last two texts are not recorded, so a test cannot check them through this class.
        note("business " + currency + " " + std::to_string(cents) + " " + type + " " + id + " " + cart);
    }
    void error(int32_t severity, const std::string& message) override {
        note("error " + std::to_string(severity) + " " + message);
    }
    void ad(const platform::AdAnalyticsEvent& e) override {
        // The duration and the reason appear when they are set, even if they are 0; an unset one
        // leaves no text.
        note("ad " + std::to_string(e.action) + " " + std::to_string(e.adType) + " " + e.sdkName + " " + e.placement +
             (e.durationMs ? " d=" + std::to_string(*e.durationMs) : "") +
             (e.noAdReason ? " r=" + std::to_string(*e.noAdReason) : ""));
    }
    void logEvent(const std::string& name, const platform::Fields& parameters) override {
        note("event " + name + " " + std::to_string(parameters.size()));
    }
    void adImpression(const platform::AdRevenue& r) override {
        note("impression " + argText(r.revenue) + " " + r.adUnitId + " " + r.adType);
    }
    void adRevenue(const platform::AdRevenue& r) override {
        note("revenue " + r.platform + " " + r.currency + " " + argText(r.revenue) + " " + r.adUnitId + " " +
             r.networkName + " " + r.placement + " " + r.adType);
    }
    std::vector<std::string> calls;

private:
    // Takes no lock, unlike the one in `FakeMediation`, so `calls` is to be filled and read on one
    // thread.
    void note(std::string text) { calls.push_back(std::move(text)); }
};

// The mediation SDK: records every call; tests raise its events by hand.
class FakeMediation : public platform::AdMediation {
public:
    void setSdkKey(const std::string&) override { note("key"); }
    void setInitializedHandler(InitializedHandler h) override { initialized = std::move(h); }
    void setEventHandler(EventHandler h) override { events = std::move(h); }
    // Just records the call. Initialization is not reported as finished until the test calls
    // `initialized` itself.
    void initialize() override { note("initialize"); }
    // Leaves no record, like `setBannerWidth`, so neither shows up in the text of `takeCalls`.
    void setVerboseLogging(bool) override {}
    void createBanner(const std::string& id, int32_t code) override { note("createBanner " + id + " " + std::to_string(code)); }
    void createBannerAt(const std::string& id, float x, float y) override {
        note("createBannerAt " + id + " " + argText(static_cast<double>(x)) + " " + argText(static_cast<double>(y)));
    }
    void setBannerExtraParameter(const std::string& id, const std::string& k, const std::string& v) override {
        note("extra " + id + " " + k + "=" + v);
    }
    void loadBanner(const std::string& id) override { note("loadBanner " + id); }
    void showBanner(const std::string& id) override { note("showBanner " + id); }
    void hideBanner(const std::string& id) override { note("hideBanner " + id); }
    void destroyBanner(const std::string& id) override { note("destroyBanner " + id); }
    void setBannerWidth(const std::string&, float) override {}
    void loadInterstitial(const std::string& id) override { note("loadInter " + id); }
    void showInterstitial(const std::string& id) override { note("showInter " + id); }
    void loadRewardedAd(const std::string& id) override { note("loadVideo " + id); }
    void showRewardedAd(const std::string& id) override { note("showVideo " + id); }
    float screenDensity() const override { return 2; }
    float adaptiveBannerHeight(float) const override { return 50; }
    // Names the one code 204; other codes give an empty name, which lets a test see how a nameless
    // error is treated.
    std::string errorCodeName(int32_t code) const override { return code == 204 ? "NO_FILL" : ""; }

    // Runs the handler on the caller's thread before returning, so its effects can be checked at
    // once. The handler must have been set by then. The error is filled in for every kind of
    // event: without a code it holds 0 and "error 0".
    void raise(platform::AdvType format, platform::AdEventKind kind, const std::string& id, int32_t code = 0,
               double revenue = 0) {
        platform::AdEvent e;
        e.format = format;
        e.kind = kind;
        e.adUnitId = id;
        e.networkName = "net";
        e.revenue = revenue;
        e.error = {code, "error " + std::to_string(code), ""};
        events(e);
    }
    // Empties the record as it reads it, so each call returns just what came since the last one,
    // joined as in "key;initialize".
    std::string takeCalls() {
        std::lock_guard lock(mutex_);
        std::string joined;
        for (const auto& c : calls_) joined += (joined.empty() ? "" : ";") + c;
        calls_.clear();
        return joined;
    }

    InitializedHandler initialized;
    EventHandler events;

private:
    void note(std::string text) {
        std::lock_guard lock(mutex_);
        calls_.push_back(std::move(text));
    }
    std::mutex mutex_;
    std::vector<std::string> calls_;
};

class PlatformTest : public EngineTest {
protected:
    PlatformTest() { runtimes.add<platform::PlatformRuntime>(); }

    // The check is captured by value because the facade keeps it after this call returns. Calling
    // again with another value replaces it, which lets one test go through both kinds of build.
    void useBackends(bool release = true) {
        auto& b = platform::ServiceBackends::current();
        b.mediation = mediation;
        b.analytics = analytics;
        platform::VelaSdkInterface::setReleaseCheck([release] { return release; });
    }
    // Advances the real-time clock (seconds) without running a frame.
    void advance(double seconds) { clock->advance(seconds); }

    std::shared_ptr<FakeMediation> mediation = std::make_shared<FakeMediation>();
    std::shared_ptr<RecordingAnalytics> analytics = std::make_shared<RecordingAnalytics>();
};
