/*
 * Passes a sign set to 1 on to ResourcesManager, and reads results from the request at each call,
 * giving an empty ResultObject without one.
 */
#include "resource/handle/AssetSign.h"

#include "resource/handle/ResourcesManager.h"

namespace resource {

void AssetSign::setSign(int32_t value) {
    sign_ = value;
    if (value == 1) ResourcesManager::noteMarked(*this);
}

content::ResultObject AssetSign::asset() const { return request ? request->resultObj() : content::ResultObject(); }

content::ResultObject AssetSign::assets() const {
    auto result = asset();
    return result.isArray() ? result : content::ResultObject();
}

}  // namespace resource
