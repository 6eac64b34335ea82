/*
 * Gives each entry kind a lowercase word for display, and "unknown" for a value that matches no
 * enumerator.
 */
#include "engine/bundle/BundleFormat.h"

namespace engine {

const char* bundleEntryKindName(BundleEntryKind kind) {
    switch (kind) {
        case BundleEntryKind::Text: return "text";
        case BundleEntryKind::Template: return "template";
        case BundleEntryKind::Scene: return "scene";
        case BundleEntryKind::Data: return "data";
    }
    return "unknown";
}

}  // namespace engine
