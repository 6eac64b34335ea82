#pragma once
// Puts a finished pack in place as one step. The files go into a fresh staging folder
// beside the output folder, are flushed, and the staging folder then takes the output
// folder's place (an atomic exchange where the file system offers one). A failure before
// that leaves the output folder as it was and removes the staging folder.
//
// The output folder is replaced whole, so only a folder that is empty or that an earlier
// pack wrote (it holds the marker file) is replaced; anything else is refused rather than
// deleted.
#include <string>
#include <vector>

#include "pack/CatalogueBuilder.h"

namespace pack {

class OutputDirectory {
public:
    static constexpr const char* markerName = ".gamehost-pack";

    explicit OutputDirectory(std::string path) : path_(std::move(path)) {}

    // Throws PackError when the folder exists and is not one this packer may replace.
    void checkReplaceable() const;
    // Writes the files and the marker, then swaps the result into place; throws PackError.
    void commit(const std::vector<OutputFile>& files, const std::string& markerText) const;

private:
    std::string path_;
};

}  // namespace pack
