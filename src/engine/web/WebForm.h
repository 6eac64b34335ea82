#pragma once
// A URL-encoded form body (application/x-www-form-urlencoded) for POST requests.
#include <string>
#include <utility>
#include <vector>

namespace engine {

class WebForm {
public:
    static constexpr const char* contentType = "application/x-www-form-urlencoded";

    // Fields keep their order; a name may repeat.
    void add(std::string name, std::string value);
    bool empty() const { return fields_.empty(); }
    const std::vector<std::pair<std::string, std::string>>& fields() const { return fields_; }

    // "name=value&name2=value2", each part escaped with escapeFormComponent.
    std::string encoded() const;

private:
    std::vector<std::pair<std::string, std::string>> fields_;
};

}  // namespace engine
