#pragma once
// Deletes a list of files from the download directory once no download is running (so
// that nothing being written is deleted), a few per frame within the scheduler's budget.
//
// Files go from the end of the list backwards; each that exists is deleted and logged with
// the warning "Delete:" + path + ".". A path outside the download directory is never
// deleted: it is logged as an error and the request ends Failed with that text once the
// others are done. Otherwise it ends with Success. No symbolic link below the download
// directory is followed (a link in the last place is deleted itself); a path that would
// need one is logged as an error and left alone.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "content/request/Request.h"

namespace content {

class RemoveRequest final : public Request {
public:
    static constexpr const char* kTypeName = "RemoveRequest";
    const char* typeName() const override { return kTypeName; }

    void addFile(std::string path);
    // A catalogue file name: Assets::getDownloadDataPath(name). An unsafe name is refused
    // (logged): false.
    bool addDownloadedFile(std::string_view name);

    int32_t max = 0;  // files when started
    int32_t current() const { return max - static_cast<int32_t>(_files.size()); }
    const std::vector<std::string>& files() const { return _files; }

protected:
    void onStart() override;
    void onUpdate() override;

private:
    std::vector<std::string> _files;
    std::string _refusal;
};

}  // namespace content
