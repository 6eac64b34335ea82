#pragma once
// URL text helpers of the web layer. Local files are read through the same request mechanism
// as remote ones, so a plain file path is also accepted wherever a URL is.
#include <string>
#include <string_view>

namespace engine {

// Percent-encodes everything but the unreserved characters (A-Z a-z 0-9 - . _ ~): a safe
// query component or path segment. A space becomes %20.
std::string escapeUrlComponent(std::string_view text);

// application/x-www-form-urlencoded encoding of one name or value: as above, but a space
// becomes '+'.
std::string escapeFormComponent(std::string_view text);

// "file://" + the absolute form of `path`, each byte that may not stand in a URL path
// percent-encoded ('/' kept), so directories with spaces, '#', '%' or non-ASCII names work.
std::string fileUrlFromPath(std::string_view path);

struct RequestUrl {
    std::string url;
    bool local = false;  // a file:// URL: read from the file system
};

// What a request is sent to: URLs with a scheme stay as given, except that a file:// URL
// gets the characters that cannot stand in a URL encoded (an existing %XX escape is kept);
// text without a scheme is a file path and becomes a file:// URL.
RequestUrl normalizeRequestUrl(std::string_view text);

}  // namespace engine
