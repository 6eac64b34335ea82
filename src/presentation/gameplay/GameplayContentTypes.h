#pragma once
// Registers the gameplay components with content (docs/PACKING.md, "Animation and timeline
// content").
namespace presentation {

void registerGameplayTypes();

}  // namespace presentation
