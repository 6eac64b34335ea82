/*
 * Turns analytics and attribution calls into JSON lines. An event method builds a Line with a
 * fresh id, adds its own fields in a fixed order and hands it to write(), which closes the object,
 * appends it to the journal file and then pushes the same text to the collector queue if there is
 * one. The two revenue events share writeRevenue() for their common fields. frame() passes the
 * per-frame call on to the queue and does not touch the file.
 */
#include "platform/backend/EventJournal.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <chrono>
#include <fstream>
#include <random>

#include "engine/log/Log.h"
#include "engine/time/Time.h"

namespace platform {

// One event as a JSON object, its fields in the order written.
class EventJournal::Line {
public:
    // Opens the object and writes the four fields that start a line. The object stays open for the
    // caller's own fields until finish().
    Line(const std::string& id, const char* service, const char* kind) : writer_(buffer_) {
        writer_.StartObject();
        field("id", id);
        const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                            engine::Time::wallNow().time_since_epoch()).count();
        writer_.Key("time");
        writer_.Int64(ms);
        field("service", service);
        field("event", kind);
    }
    Line& field(const char* key, const std::string& value) {
        writer_.Key(key);
        writer_.String(value.c_str(), static_cast<rapidjson::SizeType>(value.size()));
        return *this;
    }
    // Whole numbers belong in integer() and booleans in flag(): passed here they would convert to
    // double, so 3 would come out as 3.0 and true as 1.0.
    Line& field(const char* key, double value) {
        writer_.Key(key);
        writer_.Double(value);
        return *this;
    }
    Line& integer(const char* key, int64_t value) {
        writer_.Key(key);
        writer_.Int64(value);
        return *this;
    }
    Line& flag(const char* key, bool value) {
        writer_.Key(key);
        writer_.Bool(value);
        return *this;
    }
    // Writes a nested object in which each value keeps its JSON type. If Fields gains another type
    // it needs its own branch, as std::get<bool> in the last one throws for anything but a bool.
    Line& fields(const char* key, const Fields& values) {
        writer_.Key(key);
        writer_.StartObject();
        for (const auto& [name, value] : values) {
            writer_.Key(name.c_str(), static_cast<rapidjson::SizeType>(name.size()));
            if (const auto* number = std::get_if<double>(&value)) writer_.Double(*number);
            else if (const auto* text = std::get_if<std::string>(&value))
                writer_.String(text->c_str(), static_cast<rapidjson::SizeType>(text->size()));
            else writer_.Bool(std::get<bool>(value));
        }
        writer_.EndObject();
        return *this;
    }
    // Closes the object the constructor opened, so it is called once, after the last field.
    std::string finish() {
        writer_.EndObject();
        return std::string(buffer_.GetString(), buffer_.GetSize());
    }

private:
    // Declared before writer_, which writes into it: members are built in this order and destroyed
    // in reverse.
    rapidjson::StringBuffer buffer_;
    rapidjson::Writer<rapidjson::StringBuffer> writer_;
};

EventJournal::EventJournal(std::string path, std::optional<CollectorSettings> collector, std::string queuePath)
    : path_(std::move(path)) {
    std::random_device device;
    // Joins two 32-bit draws into one 64-bit run number. The cast applies before the shift, so the
    // high half is kept: halves 1 and 2 give 4294967298, and the first id is "4294967298-0".
    run_ = std::to_string(static_cast<uint64_t>(device()) << 32 | device());
    // With no collector or an empty URL collector_ stays null, and write() and frame() skip it.
    if (collector && !collector->url.empty())
        collector_ = std::make_unique<CollectorQueue>(std::move(*collector), std::move(queuePath));
}

void EventJournal::write(Line& line) {
    const std::string text = line.finish();
    // Binary mode keeps the line end a single '\n' on Windows too. The writer escapes line breaks
    // inside texts, so an event stays on one line.
    std::ofstream out(path_, std::ios::binary | std::ios::app);
    out << text << '\n';
    out.flush();
    // A failed append is logged, not thrown, and the event still goes to the collector.
    if (!out) engine::Log::warning("analytics: cannot append to " + path_);
    if (collector_) collector_->push(text);
}

// The number is taken before anything is written, so a failed append leaves a gap, not a repeated
// id.
std::string EventJournal::nextId() { return run_ + "-" + std::to_string(next_++); }

void EventJournal::frame() {
    if (collector_) collector_->frame();
}

void EventJournal::design(const std::string& eventName, std::optional<float> value,
                          const std::optional<Fields>& fields, bool mergeFields) {
    Line line(nextId(), "analytics", "design");
    line.field("name", eventName);
    // Widening keeps the float's exact value, so 0.1f is written as about 0.1000000015.
    if (value) line.field("value", static_cast<double>(*value));
    // "merge" describes the fields, so it is written only with them.
    if (fields) line.fields("fields", *fields).flag("merge", mergeFields);
    write(line);
}

void EventJournal::resource(int32_t flowType, const std::string& currency, float amount, const std::string& itemType,
                            const std::string& itemId) {
    Line line(nextId(), "analytics", "resource");
    line.integer("flowType", flowType).field("currency", currency).field("amount", static_cast<double>(amount));
    line.field("itemType", itemType).field("itemId", itemId);
    write(line);
}

void EventJournal::business(const std::string& currency, int32_t amountCents, const std::string& itemType,
                            const std::string& itemId, const std::string& cartType, const std::string& receipt,
                            const std::string& signature) {
    Line line(nextId(), "analytics", "business");
    line.field("currency", currency).integer("amount", amountCents).field("itemType", itemType);
    line.field("itemId", itemId).field("cartType", cartType).field("receipt", receipt).field("signature", signature);
    write(line);
}

void EventJournal::error(int32_t severity, const std::string& message) {
    Line line(nextId(), "analytics", "error");
    line.integer("severity", severity).field("message", message);
    write(line);
}

void EventJournal::ad(const AdAnalyticsEvent& event) {
    Line line(nextId(), "analytics", "ad");
    line.integer("action", event.action).integer("adType", event.adType).field("sdkName", event.sdkName);
    line.field("placement", event.placement);
    // Unset optional values leave their key out of the line altogether.
    if (event.durationMs) line.integer("duration", *event.durationMs);
    if (event.noAdReason) line.integer("noAdReason", *event.noAdReason);
    write(line);
}

void EventJournal::logEvent(const std::string& name, const Fields& parameters) {
    Line line(nextId(), "app", "event");
    line.field("name", name).fields("parameters", parameters);
    write(line);
}

void EventJournal::adImpression(const AdRevenue& revenue) {
    Line line(nextId(), "analytics", "ad_impression");
    writeRevenue(line, revenue);
}

void EventJournal::adRevenue(const AdRevenue& revenue) {
    Line line(nextId(), "attribution", "ad_revenue");
    // Must come before writeRevenue(), which ends by writing the line out.
    line.field("placement", revenue.placement);
    writeRevenue(line, revenue);
}

void EventJournal::writeRevenue(Line& line, const AdRevenue& revenue) {
    line.field("platform", revenue.platform).field("currency", revenue.currency).field("revenue", revenue.revenue);
    line.field("adUnitId", revenue.adUnitId).field("network", revenue.networkName).field("adType", revenue.adType);
    write(line);
}

}  // namespace platform
