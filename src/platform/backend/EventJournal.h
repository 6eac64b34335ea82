#pragma once
// The analytics and attribution back-end: every event becomes one JSON object on one line,
// appended to a file in the data directory and, with a collector configured, queued for it.
// Each event carries an id unique across runs ("<run>-<n>"), so a collector can tell a batch
// it has already stored from a new one.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/backend/CollectorQueue.h"
#include "platform/facade/Analytics.h"

namespace platform {

class EventJournal final : public Analytics {
public:
    EventJournal(std::string path, std::optional<CollectorSettings> collector, std::string queuePath);

    void design(const std::string& eventName, std::optional<float> value, const std::optional<Fields>& fields,
                bool mergeFields) override;
    void resource(int32_t flowType, const std::string& currency, float amount, const std::string& itemType,
                  const std::string& itemId) override;
    void business(const std::string& currency, int32_t amountCents, const std::string& itemType,
                  const std::string& itemId, const std::string& cartType, const std::string& receipt,
                  const std::string& signature) override;
    void error(int32_t severity, const std::string& message) override;
    void ad(const AdAnalyticsEvent& event) override;
    void logEvent(const std::string& name, const Fields& parameters) override;
    void adImpression(const AdRevenue& revenue) override;
    void adRevenue(const AdRevenue& revenue) override;

    // Main thread, once per frame: the collector's batches.
    void frame();
    CollectorQueue* collector() const { return collector_.get(); }
    const std::string& path() const { return path_; }

private:
    class Line;
    void write(Line& line);
    std::string nextId();
    void writeRevenue(Line& line, const AdRevenue& revenue);

    std::string path_;
    std::string run_;
    uint64_t next_ = 0;
    std::unique_ptr<CollectorQueue> collector_;
};

}  // namespace platform
