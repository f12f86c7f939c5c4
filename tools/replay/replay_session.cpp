// SPDX-License-Identifier: MIT
#include "replay_session.h"

#include <charconv>
#include <cstdint>
#include <new>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <vector>

#include "json_out.h"
#include "utf.h"

namespace morvel::replay {
namespace {

using nlohmann::json;

// A command the tool cannot carry out; becomes a BadCommand reply.
struct BadCommand : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// {"class": cls, "message": message}, written into one string: the message may quote a text
// of many megabytes.
std::string ErrorJson(std::string_view cls, std::u16string_view message,
                      std::string_view before = {}, std::string_view after = {}) {
    std::string out(before);
    out += "{\"class\": " + JsonString(cls) + ", \"message\": ";
    // Counted in UTF-16 units, so this is the exact need for plain ASCII only, and escapes or
    // longer UTF-8 sequences still let the string grow.
    out.reserve(out.size() + message.size() + after.size() + 4);
    AppendJsonString(out, message);
    out += '}';
    out += after;
    return out;
}

std::string ErrorReply(std::string_view cls, std::u16string_view message) {
    return ErrorJson(cls, message, "{\"error\": ", "}");
}

std::string ErrorReply(const Exception& e) { return ErrorReply(e.ClassName(), e.Message()); }

// Takes a JSON string as UTF-16. The name in what opens the error text, and the BadCommand thrown
// here is turned into a reply by Guarded.
std::u16string Text(const json& v, const char* what) {
    if (!v.is_string()) throw BadCommand(std::string(what) + " must be a string");
    auto text = FromUtf8(v.get_ref<const std::string&>());
    if (!text) throw BadCommand(std::string(what) + " is not valid UTF-8");
    return *text;
}

// Null and the empty string stay distinct: null gives no value, "" gives an empty text.
std::optional<std::u16string> TextOrNull(const json& v, const char* what) {
    if (v.is_null()) return std::nullopt;
    return Text(v, what);
}

// The whole string must be one decimal number in the signed 64-bit range. "12x" fails because
// from_chars stops before the end, "9223372036854775808" because it overflows, and "" or "+5"
// because of the first character.
Currency Count(const json& v, const char* what) {
    if (!v.is_string()) throw BadCommand(std::string(what) + " must be a count as a string");
    const auto& s = v.get_ref<const std::string&>();
    std::int64_t c = 0;
    const char* end = s.data() + s.size();
    const bool digitsOnly = !s.empty() && (s[0] == '-' || (s[0] >= '0' && s[0] <= '9'));
    const auto [ptr, ec] = std::from_chars(s.data(), end, c);
    if (!digitsOnly || ec != std::errc() || ptr != end) {
        throw BadCommand(std::string(what) + " is not a count of the range: " + s);
    }
    return Currency{c};
}

std::string CountReply(Currency c) {
    return JsonObject().Ascii("count", std::to_string(c.count)).Done();
}

std::string OneChar(char16_t c) { return JsonString(std::u16string_view(&c, 1)); }

// The function is chosen before the operands are read, so an unknown op is reported even when a or
// b is bad too. An EMathError from the arithmetic becomes an error reply here, while a BadCommand
// from Count passes on to Guarded.
std::string Operation(const json& op, const json& a, const json& b) {
    if (!op.is_string()) throw BadCommand("op must be add, sub, mul or div");
    const std::string& name = op.get_ref<const std::string&>();
    Currency (*fn)(Currency, Currency) = nullptr;
    if (name == "add") fn = CurrAdd;
    else if (name == "sub") fn = CurrSub;
    else if (name == "mul") fn = CurrMul;
    else if (name == "div") fn = CurrDiv;
    else throw BadCommand("unknown op: " + name);
    const Currency x = Count(a, "a");
    const Currency y = Count(b, "b");
    try {
        return CountReply(fn(x, y));
    } catch (const EMathError& e) {
        return ErrorReply(e);
    }
}

}  // namespace

ReplaySession::ReplaySession() { NewCalculator(); }

// Used by the constructor and by the "new" command. The display is put back to its plain state
// before the new calculator is built on it and FormCreate runs, so no text of the former session
// shows in the next StateReply.
void ReplaySession::NewCalculator() {
    display_ = PlainDisplay();
    calc_ = std::make_unique<Calculator>(display_);
    calc_->FormCreate();
}

// errorJson goes in unquoted, so it must be finished JSON: "null" after a key that worked, or the
// object ErrorJson builds.
std::string ReplaySession::StateReply(std::string_view errorJson) const {
    return JsonObject()
        .Text("InputVal1", calc_->State().InputVal1)
        .Text("InputVal2", calc_->State().InputVal2)
        .Text("LastResult", calc_->State().LastResult)
        .Raw("CalcMode", std::to_string(calc_->State().CalcMode))
        .Text("CalcSpace", display_.calcSpace)
        .Text("ResultDisplay", display_.resultDisplay)
        .Raw("error", errorJson)
        .Done();
}

std::string ReplaySession::ErrorLine(std::string_view cls, const std::string& message) {
    return ErrorReply(cls, FromUtf8(message).value_or(u"(message not in UTF-8)"));
}

// Runs parse and Dispatch under one set of handlers, so a failure in either still yields one reply
// line. The handlers must go from special to general: parse_error is a json::exception, and both,
// like BadCommand, are std::exceptions that the last handler would otherwise report as
// InternalError.
template <class Parse>
std::string ReplaySession::Guarded(Parse parse) {
    try {
        return Dispatch(parse());
    } catch (const BadCommand& e) {
        return ErrorLine("BadCommand", e.what());
    } catch (const json::parse_error& e) {
        // Our own words: the library's change from one release to the next.
        return ErrorLine("BadCommand",
                         "not a JSON text: the fault is at byte " + std::to_string(e.byte));
    } catch (const json::exception&) {
        return ErrorLine("BadCommand", "the command cannot be read");
    } catch (const std::bad_alloc&) {
        return ErrorLine("OutOfMemory", "not enough memory for this command");
    } catch (const std::exception& e) {
        return ErrorLine("InternalError", e.what());
    }
}

namespace {

// Parses one command: exactly JSON, no member twice in an object, nested no deeper than any
// command is. The parser itself would keep the last of two members and nest without bound.
json ParseCommand(std::string_view line) {
    if (line.find('\0') != std::string_view::npos) throw BadCommand("the line holds a NUL byte");
    // The outermost object starts at depth 0, its members are at 1, and the elements of calc's
    // array at 2.
    constexpr int kDeepest = 3;
    std::vector<std::vector<std::string>> keys;  // the members seen, per open object
    bool duplicate = false;
    json cmd = json::parse(line, [&](int depth, json::parse_event_t event, json& parsed) {
        if (depth > kDeepest) throw BadCommand("nested deeper than any command");
        if (event == json::parse_event_t::object_start) keys.emplace_back();
        if (event == json::parse_event_t::object_end) keys.pop_back();
        if (event == json::parse_event_t::key && !keys.empty()) {
            const std::string& key = parsed.get_ref<const std::string&>();
            // Only noted here and thrown after the parse, so a syntax error later in the line is
            // reported first.
            for (const std::string& k : keys.back()) duplicate |= k == key;
            keys.back().push_back(key);
        }
        // True keeps the value; false would make the parser drop it from the result.
        return true;
    });
    if (duplicate) throw BadCommand("a member is given twice");
    return cmd;
}

}  // namespace

std::string ReplaySession::Handle(std::string_view line) {
    return Guarded([&] { return ParseCommand(line); });
}

// For a caller that gives its line up: the buffer is freed between parsing and Dispatch, so a long
// text is not held both as the line and as the parsed value. The swap releases the memory, where
// clear() could keep the capacity. If the parse throws, the line keeps its text.
std::string ReplaySession::Handle(std::string&& line) {
    return Guarded([&] {
        json cmd = ParseCommand(line);
        std::string().swap(line);
        return cmd;
    });
}

// Takes the command by value so that a branch can release it early. "op" is looked for first
// because it has three members; any other command is an object with a single member, whose name
// selects the branch and whose value is the argument.
std::string ReplaySession::Dispatch(json cmd) {
    if (!cmd.is_object()) throw BadCommand("expected a JSON object");
    if (cmd.contains("op")) {
        if (cmd.size() != 3 || !cmd.contains("a") || !cmd.contains("b")) {
            throw BadCommand("op takes {\"op\": ..., \"a\": count, \"b\": count}");
        }
        return Operation(cmd["op"], cmd["a"], cmd["b"]);
    }
    if (cmd.size() != 1) throw BadCommand("expected an object with one command");
    const std::string name = cmd.begin().key();
    // Refers into cmd, so it must not be used once cmd is reassigned; name is a copy and stays
    // valid.
    const json& arg = cmd.begin().value();

    if (name == "regional") {
        if (!arg.is_object() || arg.size() != 2 || !arg.contains("decimal") ||
            !arg.contains("group")) {
            throw BadCommand("regional takes {\"decimal\": s|null, \"group\": s|null}");
        }
        // Both texts are converted before the settings are loaded, so a bad one leaves the
        // settings as they were. The reply gives the separators then in force, not the ones sent.
        const RegionalSeparators raw{TextOrNull(arg["decimal"], "decimal"),
                                     TextOrNull(arg["group"], "group")};
        LoadNumberSettings(raw);
        const NumberSettings& s = CurrentNumberSettings();
        return JsonObject()
            .Raw("DecimalSeparator", OneChar(s.DecimalSeparator))
            .Raw("ThousandSeparator", OneChar(s.ThousandSeparator))
            .Done();
    }
    if (name == "fromText") {
        std::u16string text = Text(arg, "fromText");
        cmd = nullptr;  // arg with it: a long text is not held twice
        try {
            return CountReply(CurrFromText(text));
        } catch (const EConvertError& e) {
            std::u16string().swap(text);  // the message quotes it already
            return ErrorReply(e);
        }
    }
    if (name == "render") {
        const Currency v = Count(arg, "render");
        return JsonObject()
            .Text("plain", CurrToPlainText(v))
            .Text("general", CurrToGeneralText(v))
            .Text("pattern", CurrToPatternText(kDisplayPattern, v))
            .Done();
    }
    if (name == "new") {
        // False is refused as well, and the running calculator is then left alone.
        if (!arg.is_boolean() || !arg.get<bool>()) throw BadCommand("new takes true");
        NewCalculator();
        return JsonObject().Raw("ok", "true").Done();
    }
    if (name == "key") {
        const auto key = KeyFromCaption(Text(arg, "key"));
        // The test for no key must come first, since InfoOf needs a key to look up. Keys whose
        // action is StayOnTop or None are answered like unknown ones.
        if (!key || InfoOf(*key).action == KeyAction::StayOnTop ||
            InfoOf(*key).action == KeyAction::None) {
            throw BadCommand("unknown key: " + arg.dump());
        }
        try {
            calc_->Press(*key);
            return StateReply("null");
        } catch (const Exception& e) {
            // A failed key press still reports the full state, as Press left it, with the error in
            // its own member.
            return StateReply(ErrorJson(e.ClassName(), e.Message()));
        }
    }
    if (name == "calc") {
        // An integer is required for the mode: 2 passes, 2.0 does not.
        if (!arg.is_array() || arg.size() != 3 || !arg[1].is_number_integer()) {
            throw BadCommand("calc takes [val1, mode, val2]");
        }
        const std::u16string val1 = Text(arg[0], "val1");
        const std::u16string val2 = Text(arg[2], "val2");
        // An unsigned JSON number beyond 2^63 would wrap when read as signed.
        const bool fits = arg[1].is_number_unsigned() ? arg[1].get<std::uint64_t>() <= INT32_MAX
                                                      : arg[1].get<std::int64_t>() >= INT32_MIN &&
                                                            arg[1].get<std::int64_t>() <= INT32_MAX;
        // Past this check the cast to int cannot change the value: 2147483647 passes, 2147483648
        // is refused. On success or failure, calc replies with a count or an error alone, without
        // the state that key reports.
        if (!fits) throw BadCommand("mode is out of the 32-bit range");
        const auto mode = arg[1].get<std::int64_t>();
        try {
            return CountReply(calc_->CalcResult(val1, static_cast<int>(mode), val2));
        } catch (const Exception& e) {
            return ErrorReply(e);
        }
    }
    throw BadCommand("unknown command: " + name);
}

}  // namespace morvel::replay
