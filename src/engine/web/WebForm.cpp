/*
 * Collects form fields in the order added and joins them into one escaped body, with '&' written
 * before each field but the first.
 */
#include "engine/web/WebForm.h"

#include "engine/web/WebUrl.h"

namespace engine {

void WebForm::add(std::string name, std::string value) {
    fields_.emplace_back(std::move(name), std::move(value));
}

std::string WebForm::encoded() const {
    std::string out;
    for (const auto& [name, value] : fields_) {
        if (!out.empty()) out += '&';
        out += escapeFormComponent(name);
        out += '=';
        out += escapeFormComponent(value);
    }
    return out;
}

}  // namespace engine
