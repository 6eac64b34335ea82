#pragma once
// Checks downloaded catalogue files against their detached signatures: for each file it
// fetches the file's URL + ".sig" (past every cache, as the update information is, at most
// a few kilobytes within the update information's deadline) and
// checks the file's exact bytes with PublisherTrust. A signature that is missing (any
// failed answer), malformed (a truncated one too) or by another key refuses the file.
//
//   SignatureCheck check;
//   check.add(url, bytes);
//   check.send();
//   ... once per frame: if (check.isDone()) error = check.finish();
//
// Main thread only; dropping the check aborts its fetches.
#include <memory>
#include <string>
#include <vector>

#include "engine/web/WebRequest.h"

namespace content::trust {

class SignatureCheck {
public:
    void add(std::string url, std::string bytes);
    void send();
    bool isDone() const;
    // Once done, and once: empty when every file carries a publisher's signature; otherwise
    // the text of the first refusal ("Refused {url}: {why}").
    std::string finish();
    bool empty() const { return files_.empty(); }

    static std::string signatureURL(const std::string& url);

private:
    struct File {
        std::string url;
        std::string bytes;
        std::shared_ptr<engine::WebRequest> signature;
    };
    std::vector<File> files_;
};

}  // namespace content::trust
