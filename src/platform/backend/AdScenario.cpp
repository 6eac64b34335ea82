/*
 * Reads the script of the simulated ad network from JSON. Values are layered: built-in defaults,
 * then the "default" object, then the entry for a single unit. A key that is absent leaves the
 * value of the layer below, and values outside the accepted form are reported through file.fail
 * with the key's name.
 */
#include "platform/backend/AdScenario.h"

#include <cstdint>

#include "platform/backend/JsonFile.h"

namespace platform {
namespace {

// Takes the starting script by value and overwrites only the keys present. If the default sets
// fill 0.5 and showSeconds 3, a unit with just fill 1 ends with fill 1 and showSeconds 3.
AdUnitScript readUnit(const JsonFile& file, const rapidjson::Value& value, AdUnitScript unit) {
    if (const auto* loads = file.array(value, "loads")) {
        // A given list replaces the inherited one rather than extending it; an empty array
        // therefore leaves the outcome to the fill rate.
        unit.loads.clear();
        for (const auto& outcome : loads->GetArray()) {
            // A fill is stored as 0, so a literal 0 in the file is refused as an error code: it
            // would read as a fill.
            if (outcome.IsString() && std::string(outcome.GetString()) == "fill") unit.loads.emplace_back(0);
            else if (outcome.IsString() && std::string(outcome.GetString()) == "silent") unit.loads.emplace_back(std::nullopt);
            else if (outcome.IsInt() && outcome.GetInt() != 0) unit.loads.emplace_back(outcome.GetInt());
            else file.fail("loads", "takes \"fill\", \"silent\" or an error code");
        }
    }
    if (auto fill = file.number(value, "fill")) {
        if (*fill < 0 || *fill > 1) file.fail("fill", "must be between 0 and 1");
        unit.fillRate = *fill;
    }
    if (const auto* latency = file.array(value, "latency")) {
        // The size is tested first, so the indexing after it stays in range. Equal bounds are
        // accepted: [0.5, 0.5] gives a fixed latency.
        if (latency->Size() != 2 || !(*latency)[0].IsNumber() || !(*latency)[1].IsNumber() ||
            (*latency)[0].GetDouble() < 0 || (*latency)[1].GetDouble() < (*latency)[0].GetDouble())
            file.fail("latency", "must be [shortest, longest] in seconds");
        unit.minLatency = (*latency)[0].GetDouble();
        unit.maxLatency = (*latency)[1].GetDouble();
    }
    if (auto seconds = file.number(value, "showSeconds")) {
        // Written as a negated range so that a NaN, which fails both comparisons, is refused as
        // well.
        if (!(*seconds >= 0 && *seconds <= 86400)) file.fail("showSeconds", "must be from 0 to 86400");
        unit.showSeconds = *seconds;
    }
    if (auto reward = file.boolean(value, "reward")) unit.reward = *reward;
    if (auto click = file.boolean(value, "click")) unit.click = *click;
    if (auto revenue = file.number(value, "revenue")) unit.revenue = *revenue;
    if (auto code = file.integer(value, "showError", INT32_MIN, INT32_MAX)) unit.showError = static_cast<int32_t>(*code);
    if (auto expires = file.number(value, "expiresAfter")) unit.expiresAfter = *expires;
    return unit;
}

}  // namespace

// Ids without an entry of their own get the defaults. The reference points into this scenario, so
// it must not outlive it.
const AdUnitScript& AdScenario::unit(const std::string& adUnitId) const {
    auto it = units.find(adUnitId);
    return it == units.end() ? defaults : it->second;
}

AdScenario AdScenario::read(const std::string& path) { return fromJson(JsonFile::read(path)); }

AdScenario AdScenario::fromJson(const JsonFile& file) {
    AdScenario scenario;
    const auto& root = file.root();
    if (auto seed = file.integer(root, "seed", 0, UINT32_MAX)) scenario.seed = static_cast<uint32_t>(*seed);
    if (auto network = file.text(root, "network")) scenario.network = *network;
    if (auto init = file.number(root, "initSeconds")) scenario.initSeconds = *init;
    // Read before the units, whatever the key order in the file, because each unit starts from a
    // copy of it.
    if (const auto* defaults = file.object(root, "default")) scenario.defaults = readUnit(file, *defaults, {});
    if (const auto* units = file.object(root, "units")) {
        for (const auto& member : units->GetObject()) {
            if (!member.value.IsObject()) file.fail(member.name.GetString(), "must be an object");
            scenario.units[member.name.GetString()] = readUnit(file, member.value, scenario.defaults);
        }
    }
    return scenario;
}

}  // namespace platform
