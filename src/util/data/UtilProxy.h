#pragma once
// The scripts' small services: local data files, device facts, a frame-to-frame clock,
// text compression and Base64, random points on the navigation mesh, skill gizmos and a
// few pass-throughs to the engine and the UI toolkit. Static; main thread only.
//
// Local data lives in the application's persistent data directory (see DataFiles.h).
// A failed save is reported as "save fail:" on the information log and to the disk-full
// handler (the scripts' global "disk_is_full", which their binding installs); it never
// reaches the caller.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/GameObject.h"
#include "engine/nav/NavMeshSurface.h"
#include "serialize/buffer/TBinaryData.h"

namespace util {

class UtilProxy {
public:
    using Buffer = std::shared_ptr<serialize::TBinaryData>;

    // --- persistence
    static void saveData(const std::string& _key, const Buffer& bin);
    // The shared buffer rval (replaced by the next call), or none when both files are empty.
    static Buffer readData(const std::string& _key);
    // A copy of the saved bytes (also when the write failed); none for no buffer.
    static std::optional<std::string> saveLevel(const std::string& _key, const Buffer& bin);
    static Buffer readLevelData(const std::string& _key);
    static void clearLevelData(const std::string& _key);

    // What a failed save calls (none at start).
    static void setDiskFullHandler(std::function<void()> handler);

    // --- device and application
    static int32_t langageIndex();
    static std::string getLanguage();
    static std::string getTimeZone();
    static std::string GetCountry();
    static std::string get_version_str();
    // "1.2.3" -> 1002003. Throws std::invalid_argument for a part that is not an integer or
    // a result beyond int32.
    static int32_t get_version();
    static int32_t versionNumber(const std::string& version);
    static void ExitGame();
    static void OpenURL(const std::string& url);

    // Milliseconds since the previous call (0 on the first).
    static double get_time();

    // --- texts
    static std::optional<std::string> Base64Encode(const std::string& input);
    static std::optional<std::string> Base64Decode(const std::string& input);
    // The text form of the compressed bytes is their Base64, so Decompress(Compress(s)) == s
    // for every s; the empty text stays empty. Decompress of anything else logs and gives none.
    static std::string Compress(const std::string& _str);
    static std::optional<std::string> Decompress(const std::string& _str);
    static std::vector<std::string> createArray(int32_t num);

    // --- UI toolkit
    // Sets the toolkit's default font when it differs.
    static void ChangeDefaultFont(const std::string& fontName);
    // `res` is a TextAsset holding a translation file: the toolkit loads it and every item
    // of every loaded UI package is translated again when next shown. None, a destroyed
    // asset or an empty text does nothing; a file the toolkit refuses is logged and changes
    // nothing. Throws std::invalid_argument for an object that is not a TextAsset.
    static void onLanguage(const std::shared_ptr<engine::Object>& res);

    // --- navigation
    // Rebuilds `nav` asynchronously; `done` runs when the rebuild completes.
    static void UpdateNavMesh(engine::NavMeshSurface* nav, std::function<void()> done);
    static glm::vec3 get_map_rand_pos();
    // Random numbers for get_map_rand_pos; fixed seeds make it repeatable (tests).
    static void seedRandom(uint32_t seed);

    // --- skill gizmos
    static void addSkillRadius(engine::GameObject* obj, const glm::vec3& radius1, const glm::vec3& radius2,
                               const glm::vec3& radius3);
    static void addSkillPath(engine::GameObject* obj, const glm::vec3& p, int32_t index);
    static void clearSkillPath(engine::GameObject* obj, int32_t index);

    // A slot the scripts read and write.
    static glm::vec3 cameraArea;

    // Back to start-up state: fresh buffers, clock, handler, random seed (tests).
    static void reset();
};

}  // namespace util
