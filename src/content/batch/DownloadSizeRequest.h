#pragma once
// How much of a version catalogue is missing: every bundle of the requested pack that is
// neither shipped in the package nor already in the download directory, summed by the
// bytes still to fetch (a partial file left by an earlier run counts as already fetched).
// downloadAsync() then fetches exactly those as one batch.
//
// Made and sent by Assets::getDownloadSizeAsync. The bundles are examined a few per frame,
// within the scheduler's budget. Main thread only.
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "content/catalogue/ManifestRecords.h"
#include "content/catalogue/Versions.h"
#include "content/download/DownloadContent.h"
#include "content/request/Request.h"

namespace content {

class DownloadRequestBatch;

// A pack's name is what ManifestBundle::packType holds.
enum class EPackType : int32_t { AllContentPack = 0, OtherContentPack = 1, NewbieContentPack = 2 };
std::string_view packTypeName(EPackType type);

class DownloadSizeRequest final : public Request {
public:
    static constexpr const char* kTypeName = "DownloadSizeRequest";
    const char* typeName() const override { return kTypeName; }

    using EPackType = content::EPackType;

    EPackType packType = EPackType::AllContentPack;
    std::shared_ptr<Versions> versions;
    uint64_t downloadSize = 0;  // the result

    // A batch of every examined content not yet downloaded, already sent.
    std::shared_ptr<DownloadRequestBatch> downloadAsync();

    const std::vector<std::shared_ptr<DownloadContent>>& contents() const { return _contents; }

protected:
    void onStart() override;
    void onUpdate() override;

private:
    bool wanted(const ManifestBundle& bundle) const;
    void add(const ManifestBundle& bundle);

    std::vector<std::shared_ptr<DownloadContent>> _contents;
    // Copies: the catalogue may be replaced while the count runs.
    std::vector<ManifestBundle> _bundles;
    size_t _next = 0;  // position of the first bundle still to examine
    int32_t _max = 0;
};

}  // namespace content
