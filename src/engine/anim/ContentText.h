#pragma once
// The text of a content address, for components whose authored properties name another
// asset (an animator's controller, a director's timeline). By default it is the text asset
// of that name in an open bundle; the host points it at simulation mode's files when it
// runs an unpacked tree. Process-wide configuration, like the component types. Main thread.
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

class ContentText {
public:
    using Reader = std::function<std::optional<std::string>(std::string_view address)>;

    // None when no open bundle (or the installed reader) has the address.
    static std::optional<std::string> read(std::string_view address);
    // An empty reader restores the open-bundle search.
    static std::optional<std::string> readFromOpenBundles(std::string_view address);
    static void setReader(Reader reader);
};

}  // namespace engine
