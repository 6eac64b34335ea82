#pragma once
// Timeline assets from their readable source (docs/PACKING.md, "Animation and timeline
// content"). Faults throw ContentFormatError naming the place; a clip without an asset is
// kept (it plays nothing) and reported through `warnings`.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/timeline/TimelineAsset.h"

namespace engine {

std::shared_ptr<TimelineAsset> readTimelineAsset(std::string_view text, std::string name,
                                                 std::vector<std::string>* warnings = nullptr);

// The timeline at a content address; null with the error logged when it is missing or
// damaged: "timeline 'Assets/x.timeline' not loaded: tracks[1].kind: unknown track kind \"Y\"".
std::shared_ptr<TimelineAsset> loadTimelineAsset(std::string_view address);

}  // namespace engine
