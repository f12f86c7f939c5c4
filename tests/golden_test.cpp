// SPDX-License-Identifier: MIT
// The golden file (tests/data/golden.tsv, made on x86-64 by tools/golden/make-golden): products
// and quotients as the x87 unit computes them, conversions by exact rationals, renderings from
// digit strings. The same file is checked on every target, so every target gives the same
// results as the x87 unit there.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "currency.h"
#include "morvel_test/calculator_fixture.h"

namespace morvel::test {
namespace {

std::vector<std::vector<std::string>> GoldenLines(const std::string& kind) {
    std::ifstream in(MORVEL_GOLDEN_FILE, std::ios::binary);
    std::vector<std::vector<std::string>> rows;
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind(kind + '\t', 0) != 0) continue;
        std::vector<std::string> fields;
        std::size_t at = 0;
        for (;;) {
            const std::size_t tab = line.find('\t', at);
            fields.push_back(
                line.substr(at, tab == std::string::npos ? std::string::npos : tab - at));
            if (tab == std::string::npos) break;
            at = tab + 1;
        }
        rows.push_back(std::move(fields));
    }
    return rows;
}

std::int64_t Count(const std::string& s) { return std::strtoll(s.c_str(), nullptr, 10); }

char16_t Unit(const std::string& hex) {
    return static_cast<char16_t>(std::strtoul(hex.c_str(), nullptr, 16));
}

std::u16string Utf16(const std::string& s) {
    const auto t = FromUtf8(s);
    return t ? *t : u"(not UTF-8)";
}

// The count as text, or the class of the error the operation raised.
template <class F>
std::string Outcome(F f) {
    try {
        return std::to_string(f().count);
    } catch (const Exception& e) {
        return e.ClassName();
    }
}

struct GoldenKind {
    const char* name;
    const char* kind;    // the lines it checks
    std::size_t fewest;  // a file cut short must not pass
    // The outcome for a line's fields, and what the line expects.
    std::pair<std::string, std::string> (*check)(const std::vector<std::string>&);
};

void PrintTo(const GoldenKind& k, std::ostream* os) { *os << k.name; }

template <Currency (*Op)(Currency, Currency)>
std::pair<std::string, std::string> Arith(const std::vector<std::string>& f) {
    return {Outcome([&] { return Op(Currency{Count(f[1])}, Currency{Count(f[2])}); }), f[3]};
}

std::pair<std::string, std::string> Text(const std::vector<std::string>& f) {
    const NumberSettings s{Unit(f[1]), u','};
    return {Outcome([&] { return CurrFromText(Utf16(f[2]), s); }), f[3]};
}

std::pair<std::string, std::string> Plain(const std::vector<std::string>& f) {
    const Currency v{Count(f[2])};
    const NumberSettings s{Unit(f[1]), u','};
    const std::string plain = ToUtf8(CurrToPlainText(v, s));
    const std::string general = ToUtf8(CurrToGeneralText(v, s));
    return {plain == general ? plain : plain + " but general " + general, f[3]};
}

std::pair<std::string, std::string> Pattern(const std::vector<std::string>& f) {
    const NumberSettings s{Unit(f[1]), Unit(f[2])};
    return {ToUtf8(CurrToPatternText(kDisplayPattern, Currency{Count(f[3])}, s)), f[4]};
}

class Golden : public testing::TestWithParam<GoldenKind> {};

TEST_P(Golden, EveryLineGivesItsExpectedValue) {
    const GoldenKind& k = GetParam();
    const auto rows = GoldenLines(k.kind);
    ASSERT_GE(rows.size(), k.fewest)
        << "the golden file " MORVEL_GOLDEN_FILE " is missing or cut short";
    int mismatches = 0;
    for (const auto& fields : rows) {
        const auto [got, expected] = k.check(fields);
        if (got != expected && ++mismatches <= 10) {
            std::string line;
            for (const auto& f : fields) line += f + ' ';
            ADD_FAILURE() << line << "gives " << got;
        }
    }
    EXPECT_EQ(mismatches, 0);
}

const GoldenKind kGoldenKinds[] = {
    GoldenKind{"products", "mul", 30000, Arith<CurrMul>},
    GoldenKind{"quotients", "div", 30000, Arith<CurrDiv>},
    GoldenKind{"conversions", "text", 25000, Text},
    GoldenKind{"plain_renderings", "plain", 16000, Plain},
    GoldenKind{"pattern_renderings", "pattern", 20000, Pattern},
};

INSTANTIATE_TEST_SUITE_P(File, Golden, testing::ValuesIn(kGoldenKinds), RowName());

}  // namespace
}  // namespace morvel::test
