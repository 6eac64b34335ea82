// Reading a translation file with expat. The whole file is handed over at once; the
// handlers check the format as they go and stop the parser at the first fault, so a bad
// file costs no more than the bytes before its fault.
//
// Debian's expat is built with DTD support; XML_DTD declares the entity expansion limits
// that come with it (checked when they are set).
#ifndef XML_DTD
#define XML_DTD 1
#endif
#include <expat.h>

#include <memory>
#include <string>

#include "engine/ui/Translations.h"

namespace engine::ui {
namespace {

// Entities in a translation file name a game title or a symbol: their expansion stays far
// below ten times the file. Past 1 MiB of expanded text, expat refuses more than that.
constexpr float kMaxAmplification = 10.0f;
constexpr unsigned long long kAmplificationThreshold = 1ull << 20;

struct ParseState {
    XML_Parser parser = nullptr;
    Translations table;
    int depth = 0;  // 0 outside the root, 1 inside <resources>, 2 inside a <string>
    std::string key;
    std::string text;
    size_t keptBytes = 0;
    std::optional<TranslationError> fault;  // a rule of the format that the file broke
};

ParseState& stateOf(void* data) { return *static_cast<ParseState*>(data); }

// Names and keys in messages are cut short, at a character boundary (a hostile file can
// make them megabytes long), and keep to one line (a key may hold &#10;).
std::string shown(std::string_view text) {
    constexpr size_t kLongest = 64;
    size_t end = text.size();
    if (end > kLongest) {
        end = kLongest;
        while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    }
    std::string out(text.substr(0, end));
    for (char& c : out)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
    return end < text.size() ? out + "..." : out;
}

void record(ParseState& s, std::string message) {
    if (s.fault) return;
    s.fault = TranslationError{std::move(message), XML_GetCurrentLineNumber(s.parser),
                               XML_GetCurrentColumnNumber(s.parser) + 1};
}

void fail(ParseState& s, std::string message) {
    if (s.fault) return;
    record(s, std::move(message));
    XML_StopParser(s.parser, XML_FALSE);
}

bool isXmlSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

void onStart(void* data, const XML_Char* name, const XML_Char** attributes) {
    auto& s = stateOf(data);
    if (s.fault) return;  // expat may deliver a call after a stop
    const std::string_view element(name);
    if (s.depth == 0) {
        if (element != "resources") return fail(s, "the root element is <" + shown(element) + ">, expected <resources>");
    } else if (s.depth == 1) {
        if (element != "string")
            return fail(s, "unexpected element <" + shown(element) + "> in <resources>, expected <string>");
        const XML_Char* key = nullptr;
        for (const XML_Char** a = attributes; *a; a += 2)
            if (std::string_view(a[0]) == "name") key = a[1];
        if (!key || !*key) return fail(s, "a <string> without a name");
        s.key = key;
        s.text.clear();
        if (s.keptBytes + s.key.size() > kMaxTranslationTextBytes)
            return fail(s, "the texts exceed " + std::to_string(kMaxTranslationTextBytes) + " bytes");
    } else {
        return fail(s, "element <" + shown(element) + "> inside <string name=\"" + shown(s.key) +
                           "\">: a text holds no markup (write &lt; for <)");
    }
    ++s.depth;
}

void onEnd(void* data, const XML_Char*) {
    auto& s = stateOf(data);
    if (s.fault) return;
    if (s.depth == 2) {
        s.keptBytes += s.key.size() + s.text.size();
        const std::string key = s.key;
        if (!s.table.add(std::move(s.key), std::move(s.text)))
            return fail(s, "a second <string name=\"" + shown(key) + "\">");
        s.key.clear();
        s.text.clear();
    }
    --s.depth;
}

void onText(void* data, const XML_Char* chars, int length) {
    auto& s = stateOf(data);
    if (s.fault) return;
    const std::string_view piece(chars, static_cast<size_t>(length));
    if (s.depth == 2) {
        if (s.keptBytes + s.key.size() + s.text.size() + piece.size() > kMaxTranslationTextBytes)
            return fail(s, "the texts exceed " + std::to_string(kMaxTranslationTextBytes) + " bytes");
        s.text.append(piece);
    } else {
        for (char c : piece)
            if (!isXmlSpace(c)) return fail(s, "text outside a <string>");
    }
}

// An entity that no declaration defines (possible when the file names an outside DTD,
// which is never read).
void onSkippedEntity(void* data, const XML_Char* name, int) {
    fail(stateOf(data), "undefined entity &" + shown(name) + ";");
}

// A translation file is read alone: nothing it names outside itself is fetched.
int onExternalEntity(XML_Parser parser, const XML_Char*, const XML_Char*, const XML_Char* systemId, const XML_Char*) {
    record(stateOf(XML_GetUserData(parser)),
           "external entity \"" + shown(systemId ? systemId : "") + "\": a translation file names nothing outside itself");
    return XML_STATUS_ERROR;
}

struct ParserFree {
    void operator()(XML_ParserStruct* parser) const { XML_ParserFree(parser); }
};

}  // namespace

std::optional<Translations> parseTranslations(std::string_view xml, TranslationError& error) {
    if (xml.size() > kMaxTranslationFileBytes) {
        error = {"the file is " + std::to_string(xml.size()) + " bytes, more than the " +
                     std::to_string(kMaxTranslationFileBytes) + " accepted",
                 0, 0};
        return std::nullopt;
    }
    // UTF-8 whatever the file declares: a file in another encoding fails on its first
    // byte that is not UTF-8.
    std::unique_ptr<XML_ParserStruct, ParserFree> owner(XML_ParserCreate("UTF-8"));
    if (!owner) {
        error = {"out of memory", 0, 0};
        return std::nullopt;
    }
    XML_Parser parser = owner.get();
    ParseState state;
    state.parser = parser;
    XML_SetUserData(parser, &state);
    XML_SetElementHandler(parser, onStart, onEnd);
    XML_SetCharacterDataHandler(parser, onText);
    XML_SetSkippedEntityHandler(parser, onSkippedEntity);
    XML_SetExternalEntityRefHandler(parser, onExternalEntity);
    XML_SetParamEntityParsing(parser, XML_PARAM_ENTITY_PARSING_NEVER);
    if (!XML_SetBillionLaughsAttackProtectionMaximumAmplification(parser, kMaxAmplification) ||
        !XML_SetBillionLaughsAttackProtectionActivationThreshold(parser, kAmplificationThreshold)) {
        error = {"the XML parser has no entity expansion limits", 0, 0};
        return std::nullopt;
    }

    const XML_Status status = XML_Parse(parser, xml.data(), static_cast<int>(xml.size()), XML_TRUE);
    if (state.fault) {
        error = *state.fault;
        return std::nullopt;
    }
    if (status != XML_STATUS_OK) {
        error = {XML_ErrorString(XML_GetErrorCode(parser)), XML_GetCurrentLineNumber(parser),
                 XML_GetCurrentColumnNumber(parser) + 1};
        return std::nullopt;
    }
    return std::move(state.table);
}

}  // namespace engine::ui
