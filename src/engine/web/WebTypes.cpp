/*
 * Gives the fixed spelling of a web outcome, as literals the caller never frees.
 */
#include "engine/web/WebTypes.h"

namespace engine {

const char* webResultName(WebResult result) {
    switch (result) {
        case WebResult::InProgress: return "InProgress";
        case WebResult::Success: return "Success";
        case WebResult::NetworkError: return "NetworkError";
        case WebResult::HttpError: return "HttpError";
        case WebResult::DataError: return "DataError";
        case WebResult::Aborted: return "Aborted";
        case WebResult::TooLarge: return "TooLarge";
    }
    // Reached only by a value outside the enumerators, such as a cast integer.
    return "Unknown";
}

}  // namespace engine
