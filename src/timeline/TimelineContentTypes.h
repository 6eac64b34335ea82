#pragma once
// Registers the custom track kinds with the timeline reader and the stage timeline's
// components with content (docs/PACKING.md, "Animation and timeline content").
namespace timeline {

void registerTimelineTypes();

}  // namespace timeline
