// SPDX-License-Identifier: MIT
// Key scripts from a fresh calculator and the state they leave.
#include <gtest/gtest.h>

#include <set>

#include "morvel_test/calculator_fixture.h"
#include "morvel_test/key_script_rows.h"

namespace morvel::test {

// Every row of every table, reported as Table_row.
struct TableRow {
    // Both pointers refer into kScriptTables and own nothing, so copies of a TableRow stay cheap
    // and valid as long as the tables exist.
    const ScriptTable* table;
    const ScriptRow* row;
};

// GoogleTest finds this overload through the namespace of TableRow, so it must stay beside the
// type.
void PrintTo(const TableRow& r, std::ostream* os) { *os << r.table->name << "_" << r.row->name; }

namespace {

std::vector<TableRow> AllRows() {
    std::vector<TableRow> rows;
    // Both loops bind by reference because the addresses are kept; a copy made by the loop would
    // leave dangling pointers.
    for (const ScriptTable& t : kScriptTables) {
        for (const ScriptRow& r : t.rows) rows.push_back({&t, &r});
    }
    return rows;
}

class KeyScript : public testing::TestWithParam<TableRow> {
protected:
    ScopedNumberSettings settings_{kPointComma};
};

TEST_P(KeyScript, LeavesTheState) {
    const ScriptRow& r = *GetParam().row;
    ScriptedCalculator s;
    // Run reports only the last key's error, so a row that expects one must end with the key that
    // raises it.
    const auto error = s.Run(r.keys);
    EXPECT_EQ(s.State().InputVal1, r.InputVal1);
    EXPECT_EQ(s.State().InputVal2, r.InputVal2);
    EXPECT_EQ(s.State().LastResult, r.LastResult);
    EXPECT_EQ(s.State().CalcMode, r.CalcMode);
    EXPECT_EQ(s.display.calcSpace, r.CalcSpace);
    EXPECT_EQ(s.display.resultDisplay, r.ResultDisplay);
    // A row without an error class expects the last key to succeed, and there is no message to
    // compare.
    if (r.error == nullptr) {
        EXPECT_FALSE(error) << error->cls;
        return;
    }
    // Stops here if no error came, since the next lines read the optional's content.
    ASSERT_TRUE(error);
    EXPECT_EQ(error->cls, r.error);
    EXPECT_EQ(error->message, ExpectedMessage(r));
}

// The table name goes in front because GoogleTest needs unique names, and two tables may use the
// same row name.
INSTANTIATE_TEST_SUITE_P(Rows, KeyScript, testing::ValuesIn(AllRows()), [](const auto& info) {
    return std::string(info.param.table->name) + "_" + info.param.row->name;
});

TEST(Calculator, EachObjectHasItsOwnState) {
    ScopedNumberSettings s(kPointComma);
    ScriptedCalculator a;
    ScriptedCalculator b;
    a.Run(u"1 2 +");
    b.Run(u"7");
    // Read only after b has run, so state shared between the objects would show up as a changed
    // value.
    EXPECT_EQ(a.State().InputVal1, u"12");
    EXPECT_EQ(b.State().InputVal1, u"7");
    EXPECT_EQ(a.display.calcSpace, u"12 +");
    EXPECT_EQ(b.display.calcSpace, u"");
}

TEST(Calculator, FormCreateLeavesTheLinesAlone) {
    PlainDisplay d;
    d.calcSpace = u"x";
    d.resultDisplay = u"y";
    // Built directly, since ScriptedCalculator calls FormCreate in its constructor, before the
    // test could fill the lines.
    Calculator c(d);
    c.FormCreate();
    EXPECT_EQ(d.calcSpace, u"x");
    EXPECT_EQ(d.resultDisplay, u"y");
    // ModeSigns is indexed by the operator code, the same number that CalcResult takes as its
    // mode: 1 adds and 4 divides.
    EXPECT_EQ(c.State().ModeSigns[1], u"+");
    EXPECT_EQ(c.State().ModeSigns[4], u"/");
    EXPECT_EQ(c.State().DispFormat, u"#,0.####");
}

TEST(Calculator, CalcResultByMode) {
    ScopedNumberSettings s(kPointComma);
    ScriptedCalculator sc;
    // The count is in ten-thousandths: 12 + 3 = 15 gives 150000, and 12 / 3 = 4 gives 40000.
    EXPECT_EQ(sc.calc.CalcResult(u"12", 1, u"3").count, 150000);
    EXPECT_EQ(sc.calc.CalcResult(u"12", 2, u"3").count, 90000);
    EXPECT_EQ(sc.calc.CalcResult(u"12", 3, u"3").count, 360000);
    EXPECT_EQ(sc.calc.CalcResult(u"12", 4, u"3").count, 40000);
    // Neither operand is a number, so converting either would raise EConvertError instead of
    // returning 0.
    EXPECT_EQ(sc.calc.CalcResult(u"x", 0, u"y").count, 0);  // no conversion for other modes
    const auto quoted = [&](const char16_t* val1, const char16_t* val2) -> std::u16string {
        try {
            sc.calc.CalcResult(val1, 1, val2);
        } catch (const EConvertError& e) {
            return e.Message();
        }
        return u"no error";
    };
    // Both operands are bad here, so the one quoted in the message shows which is converted first.
    EXPECT_EQ(quoted(u"x", u"y"), u"'x' は浮動小数点数ではありません");  // val1 first, then val2
    EXPECT_EQ(quoted(u"1", u"y"), u"'y' は浮動小数点数ではありません");
}

TEST(KeyTable, NamesEveryKeyOnce) {
    std::set<std::u16string> captions;
    for (const KeyInfo& k : KeyTable()) captions.insert(std::u16string(k.caption));
    // The set merges equal captions, so a repeated one would make the size fall short of 22.
    EXPECT_EQ(captions.size(), 22u);
    EXPECT_EQ(InfoOf(Key::Equals).caption, u"=");
    EXPECT_EQ(InfoOf(Key::Digit7).entryText, u"7");
    EXPECT_EQ(InfoOf(Key::Divide).operatorCode, 4);
    EXPECT_EQ(KeyFromCaption(u"←"), Key::Backspace);
    EXPECT_EQ(KeyFromCaption(u"x"), std::nullopt);
}

}  // namespace
}  // namespace morvel::test
