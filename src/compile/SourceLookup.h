#pragma once
// Where the compilers find their sources: the planned asset at an address (a template copy
// names its template by address) and the bytes of a source file. The packer answers from
// its plan and the scanned tree; simulation mode answers from the unpacked tree as it lies
// on the disk, one file at a time.
#include <string>

#include "compile/AssetPlan.h"
#include "compile/SourceTree.h"

namespace pack {

class SourceLookup {
public:
    virtual ~SourceLookup() = default;
    // Null when nothing is at the address.
    virtual const PlannedAsset* find(const std::string& address) const = 0;
    // Throws PackError when the file cannot be read.
    virtual std::string read(const std::string& source) const = 0;
};

// A pack's sources: the plan's assets and the tree's files.
class PlanSources final : public SourceLookup {
public:
    PlanSources(const AssetPlan& plan, const SourceTree& tree) : plan_(plan), tree_(tree) {}
    const PlannedAsset* find(const std::string& address) const override { return plan_.find(address); }
    std::string read(const std::string& source) const override { return tree_.read(source); }

private:
    const AssetPlan& plan_;
    const SourceTree& tree_;
};

}  // namespace pack
