// levelkit dump and write: between object streams and their JSON form.
#include "levelkit/LevelKitData.h"

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <iostream>
#include <iterator>
#include <limits>
#include <memory>
#include <nlohmann/json.hpp>

#include "base/ParseFloat.h"
#include "editor/LevelFolder.h"
#include "levelkit/LevelKit.h"
#include "rules/LevelCheck.h"
#include "storage/JsonDocument.h"

namespace dogbed::levelkit {
namespace {

using nlohmann::json;

// ---------------------------------------------------------------- to JSON

std::string Quote(std::string_view text) {
    // Compact output with UTF-8 left as it is. The replace handler puts U+FFFD in place of invalid
    // UTF-8, where the default handler would throw in the middle of a dump.
    return json(std::string(text)).dump(-1, ' ', false, json::error_handler_t::replace);
}

// Returns a finished piece of JSON, so the values without a JSON number already carry their
// quotes. ToFloat reads back every form written here; change the two together.
std::string FloatText(float value) {
    if (std::isinf(value)) return value > 0 ? "\"Infinity\"" : "\"-Infinity\"";
    if (std::isnan(value)) {
        // NaNs differ in their bits, so those are written out to keep the file's exact value:
        // 0x7FC00001 becomes "NaN(0x7fc00001)". The plain "NaN" stands for the one pattern that
        // ToFloat gives back for it.
        const auto bits = std::bit_cast<uint32_t>(value);
        if (bits == 0x7FC00000u) return "\"NaN\"";
        char text[24];
        std::snprintf(text, sizeof text, "\"NaN(0x%08x)\"", bits);
        return text;
    }
    // "-0" would read back as the integer 0.
    if (value == 0 && std::signbit(value)) return "-0.0";
    char text[32];
    // Without a precision, to_chars writes the shortest text that reads back to the same float:
    // 0.1f gives 0.1, not 0.100000001. A whole value such as 2 gives "2", which the parser stores
    // as an integer; ToFloat therefore takes any JSON number. The text has no terminating zero,
    // hence the explicit end.
    const auto end = std::to_chars(text, text + sizeof text, value).ptr;
    return std::string(text, end);
}

}  // namespace

// The four keys must stay those that ToBlock accepts, since it refuses both a missing and an
// unknown one.
std::string BlockJson(const Block& block) {
    return "{\"type\":" + std::to_string(block.type) + ",\"xPos\":" + FloatText(block.xPos) +
           ",\"yPos\":" + FloatText(block.yPos) + ",\"rotation\":" + std::to_string(block.rotation) + "}";
}

namespace {

std::string ToJson(const std::vector<int32_t>& values) {
    std::string out = "{\"kind\":\"ints\",\"values\":[";
    for (size_t i = 0; i < values.size(); ++i) out.append(i ? "," : "").append(std::to_string(values[i]));
    return out + "]}\n";
}

// One entry per line keeps level files readable and their differences small.
template <class Entries, class Text>
std::string EntriesJson(std::string_view kind, std::string_view key, const Entries& entries, Text text) {
    // `kind` and `key` go in unescaped, so pass plain words. They must match what Convert looks up
    // for the same graph.
    std::string out = "{\"kind\":\"" + std::string(kind) + "\",\"" + std::string(key) + "\":[";
    for (size_t i = 0; i < entries.size(); ++i) {
        // The comma belongs to the entry after it, so nothing trails the last one. Entries "a" and
        // null come out as [, "a",, null and ]} on four lines, while an empty list stays on one
        // line as []}.
        out += i ? ",\n" : "\n";
        // An empty entry is written as null rather than skipped: an entry's position is its level
        // number, and skipping one would shift all that follow.
        out += entries[i] ? text(*entries[i]) : "null";
    }
    return out + (entries.empty() ? "]}\n" : "\n]}\n");
}

std::string ToJson(const GridList& entries) {
    return EntriesJson("grids", "entries", entries, [](const std::string& s) { return Quote(s); });
}

std::string ToJson(const BlockList& sets) {
    // Null can occur at two depths: a whole set may be missing, which EntriesJson writes, or a
    // single record within a set, which is written here.
    return EntriesJson("blocks", "sets", sets, [](const PieceSet& set) {
        std::string out = "[";
        for (size_t i = 0; i < set.size(); ++i) {
            if (i) out += ',';
            out += set[i] ? BlockJson(*set[i]) : "null";
        }
        return out + "]";
    });
}

// ---------------------------------------------------------------- from JSON

// Builds the document like nlohmann's own parser, except that a number with a fraction or exponent is
// read straight to the nearest 32-bit float: going through a double first could round twice.
class FloatSax {
  public:
    // The `true` lets the DOM builder throw on a syntax error, which carries the position and
    // reason that GraphFromJson puts in its message. The builder fills `root` by reference, so
    // `root` must outlive this object.
    explicit FloatSax(json& root) : dom_(root, true) {}

    bool null() { return dom_.null(); }
    bool boolean(bool v) { return dom_.boolean(v); }
    bool number_integer(json::number_integer_t v) { return dom_.number_integer(v); }
    bool number_unsigned(json::number_unsigned_t v) { return dom_.number_unsigned(v); }
    bool number_float(json::number_float_t v, const std::string& text) {
        // A float widens to double exactly, so the narrowing in ToFloat later returns this very
        // float. If ParseFloat yields nothing, the parser's own double stays and ToFloat judges
        // its range.
        if (const auto f = ParseFloat(text)) v = *f;
        return dom_.number_float(v, text);
    }
    bool string(std::string& v) { return dom_.string(v); }
    bool binary(json::binary_t& v) { return dom_.binary(v); }
    bool start_object(size_t n) { return dom_.start_object(n); }
    bool key(std::string& v) { return dom_.key(v); }
    bool end_object() { return dom_.end_object(); }
    bool start_array(size_t n) { return dom_.start_array(n); }
    bool end_array() { return dom_.end_array(); }
    bool parse_error(size_t position, const std::string& token, const nlohmann::detail::exception& e) {
        return dom_.parse_error(position, token, e);
    }

  private:
    nlohmann::detail::json_sax_dom_parser<json> dom_;
};

// Thrown inside the conversion with the path of the bad value; caught at its edge.
struct ShapeError {
    std::string message;
};

[[noreturn]] void Bad(const std::string& path, const std::string& what) {
    throw ShapeError{path + ": " + what};
}

int32_t ToInt32(const json& value, const std::string& path) {
    // Accepts signed and unsigned storage alike, but not 1.0 or 1e2, which the parser stores as
    // floats.
    if (!value.is_number_integer()) Bad(path, "expected an integer");
    // Unsigned values are compared as uint64_t first: 18446744073709551615 read as int64_t would
    // turn into -1 and pass for a valid number.
    if (value.is_number_unsigned() ? value.get<uint64_t>() > INT32_MAX
                                   : value.get<int64_t>() < INT32_MIN || value.get<int64_t>() > INT32_MAX) {
        Bad(path, "outside the 32-bit integer range");
    }
    return static_cast<int32_t>(value.get<int64_t>());
}

float NanFromText(const std::string& text, const std::string& path) {
    uint32_t bits = 0;
    // The caller has matched the six-character prefix; the digits run from here up to the closing
    // bracket at `last`.
    const char* begin = text.data() + 6;  // after "NaN(0x"
    const char* last = text.data() + text.size() - 1;
    const auto [end, error] = std::from_chars(begin, last, bits, 16);
    const float value = std::bit_cast<float>(bits);
    // The digits must fill the whole space up to the bracket, fit in 32 bits and form a NaN.
    // "NaN(0x3f800000)" is refused because those bits are 1.0.
    if (error != std::errc() || end != last || *last != ')' || !std::isnan(value)) Bad(path, "not a NaN");
    return value;
}

float ToFloat(const json& value, const std::string& path) {
    if (value.is_string()) {
        const auto& text = value.get_ref<const std::string&>();
        if (text == "Infinity") return std::numeric_limits<float>::infinity();
        if (text == "-Infinity") return -std::numeric_limits<float>::infinity();
        if (text == "NaN") return std::bit_cast<float>(0x7FC00000u);
        if (text.starts_with("NaN(0x")) return NanFromText(text, path);
        Bad(path, "expected a number");
    }
    if (!value.is_number()) Bad(path, "expected a number");
    const double number = value.get<double>();
    const auto result = static_cast<float>(number);
    // Refuses values that narrowing would change beyond rounding: a double of 1e39 becomes
    // infinity, and one of 1e-60 becomes 0. A real 0 passes because `number` is 0 as well.
    if (std::isinf(result) || (result == 0 && number != 0)) Bad(path, "outside the 32-bit float range");
    return result;
}

// The result refers into `object`, which must outlive it. `path` names the object, not the key,
// because a missing value has no path of its own.
const json& Key(const json& object, const char* key, const std::string& path) {
    const auto found = object.find(key);
    if (found == object.end()) Bad(path, std::string("missing \"") + key + "\"");
    return *found;
}

// Unknown keys are errors so that a misspelt key is reported instead of silently dropped from the
// encoded file.
void OnlyKeys(const json& object, std::initializer_list<std::string_view> keys, const std::string& path) {
    for (const auto& [key, value] : object.items()) {
        if (std::find(keys.begin(), keys.end(), key) == keys.end()) Bad(path, "unknown key \"" + key + "\"");
    }
}

// Hands back its argument by reference, so a range-for can loop over the call directly: the
// elements live in the document, not in a temporary.
const json& Array(const json& value, const std::string& path) {
    if (!value.is_array()) Bad(path, "expected an array");
    if (value.size() > INT32_MAX) Bad(path, "too many entries");
    return value;
}

Block ToBlock(const json& value, const std::string& path) {
    if (!value.is_object()) Bad(path, "expected a Block object or null");
    OnlyKeys(value, {"type", "xPos", "yPos", "rotation"}, path);
    // Braced initialisers are evaluated left to right, so with several bad fields the first in
    // this order is the one reported.
    return Block{ToInt32(Key(value, "type", path), path + ".type"),
                 ToFloat(Key(value, "xPos", path), path + ".xPos"),
                 ToFloat(Key(value, "yPos", path), path + ".yPos"),
                 ToInt32(Key(value, "rotation", path), path + ".rotation")};
}

// `kind` must be one of the three names, as GraphFromJson ensures: whatever is neither ints nor
// grids is taken as blocks. Errors leave as ShapeError, so a partly filled list is discarded.
AnyGraph Convert(std::string_view kind, const json& doc) {
    if (!doc.is_object()) Bad("document", "expected an object");
    const json& kindValue = Key(doc, "kind", "document");
    // The type is tested first because get<std::string> throws the library's own error on a
    // number, without the path that Bad gives.
    if (!kindValue.is_string() || kindValue.get<std::string>() != kind) {
        Bad("kind", "expected \"" + std::string(kind) + "\", found " + kindValue.dump());
    }
    if (kind == "ints") {
        OnlyKeys(doc, {"kind", "values"}, "document");
        std::vector<int32_t> values;
        for (const json& v : Array(Key(doc, "values", "document"), "values")) {
            // The size before the push is the index of the element being read, so the third value
            // is reported as values[2].
            values.push_back(ToInt32(v, "values[" + std::to_string(values.size()) + "]"));
        }
        return values;
    }
    if (kind == "grids") {
        OnlyKeys(doc, {"kind", "entries"}, "document");
        GridList entries;
        for (const json& v : Array(Key(doc, "entries", "document"), "entries")) {
            const std::string path = "entries[" + std::to_string(entries.size()) + "]";
            if (v.is_null()) {
                entries.emplace_back();
            } else if (v.is_string()) {
                entries.emplace_back(v.get<std::string>());
            } else {
                Bad(path, "expected a string or null");
            }
        }
        return entries;
    }
    OnlyKeys(doc, {"kind", "sets"}, "document");
    BlockList sets;
    for (const json& set : Array(Key(doc, "sets", "document"), "sets")) {
        const std::string path = "sets[" + std::to_string(sets.size()) + "]";
        if (set.is_null()) {
            // A null set is a missing one; it is not the same as [], which adds a set that is
            // present and holds no records.
            sets.emplace_back();
            continue;
        }
        PieceSet blocks;
        for (const json& b : Array(set, path)) {
            const std::string blockPath = path + "[" + std::to_string(blocks.size()) + "]";
            if (b.is_null()) {
                blocks.emplace_back();
            } else {
                blocks.emplace_back(ToBlock(b, blockPath));
            }
        }
        sets.emplace_back(std::move(blocks));
    }
    return sets;
}

// Stream buffer iterators take every character, white space included, which formatted reading with
// >> would skip.
std::string ReadAll(std::istream& in) {
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

std::string GraphToJson(const AnyGraph& graph) {
    // The visit picks a ToJson overload by the type held. A further graph type needs an overload
    // here and one in Encoder, or the visits do not compile.
    return std::visit([](const auto& value) { return ToJson(value); }, graph);
}

Result<AnyGraph> GraphFromJson(std::string_view kind, std::string_view text) {
    if (kind != "ints" && kind != "grids" && kind != "blocks") {
        return Damaged("unknown kind \"" + std::string(kind) + "\"");
    }
    // Only the depth is limited here: a set's lists are as long as the set is.
    const auto* textBytes = reinterpret_cast<const uint8_t*>(text.data());
    // Comes before the parser, so a document refused here is not built in memory first.
    if (Status shape = CheckJsonShape({textBytes, text.size()}, text.size()); !shape) return shape.error();
    json doc;
    FloatSax sax(doc);
    try {
        if (!json::sax_parse(text, &sax)) return Damaged("not valid JSON");
    } catch (const json::exception& e) {
        return Damaged(std::string("not valid JSON: ") + e.what());
    }
    try {
        // The two catches are both needed: ShapeError does not derive from json::exception, which
        // covers what the library's own accessors throw.
        return Convert(kind, doc);
    } catch (const ShapeError& e) {
        return Damaged(e.message);
    } catch (const json::exception& e) {
        return Damaged(e.what());
    }
}

std::vector<uint8_t> EncodeGraph(const AnyGraph& graph) {
    struct Encoder {
        std::vector<uint8_t> operator()(const std::vector<int32_t>& v) const {
            return ObjectStream::WriteInt32Array(v);
        }
        std::vector<uint8_t> operator()(const GridList& v) const { return ObjectStream::WriteGridList(v); }
        std::vector<uint8_t> operator()(const BlockList& v) const { return ObjectStream::WriteBlockList(v); }
    };
    return std::visit(Encoder{}, graph);
}

namespace {

int Dump(const std::string& path, Streams& io) {
    // The file is read and decoded in full before the first output, so a damaged one leaves stdout
    // empty.
    const Result<Bytes> bytes = ReadLevelFile(path);
    if (!bytes) return Fail(io, bytes.error().About(path).message);
    const auto graph = ObjectStream::ReadAny(*bytes);
    if (!graph) return Fail(io, path + ": " + graph.error().message);
    io.out << GraphToJson(*graph);
    io.out.flush();
    // The flush has to come first: output is buffered, and a full disk or closed pipe may show in
    // the stream's state only once the buffer is written.
    return io.out ? kOk : Fail(io, "cannot write the output");
}

int Write(const std::string& kind, Streams& io) {
    const auto graph = GraphFromJson(kind, ReadAll(io.in));
    if (!graph) return Fail(io, "stdin: " + graph.error().message);
    const auto bytes = EncodeGraph(*graph);
    io.out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    io.out.flush();
    return io.out ? kOk : Fail(io, "cannot write the output");
}

}  // namespace

Runner DeclareDump(CLI::App& command) {
    // CLI11 keeps a reference to the string and fills it when it parses, after this function has
    // returned. The lambda shares ownership, so the Runner must be kept alive through parsing. A
    // shared_ptr also keeps the lambda copyable, as std::function requires.
    auto path = std::make_shared<std::string>();
    command.add_option("FILE", *path, "a level or progress file")->required();
    return [path](Streams& io) { return Dump(*path, io); };
}

Runner DeclareWrite(CLI::App& command) {
    auto kind = std::make_shared<std::string>();
    command.add_option("KIND", *kind, "what the JSON holds")
        ->required()
        ->check(CLI::IsMember({"ints", "grids", "blocks"}))
        ->type_name("ints|grids|blocks");
    return [kind](Streams& io) { return Write(*kind, io); };
}

}  // namespace dogbed::levelkit
